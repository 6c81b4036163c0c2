#include "engine/geometry/resampler.h"

#include <cmath>

namespace qlk {

namespace {

// The edges of a run, from its first vertex to its last, cyclically; a run
// whose first vertex is its last goes once around a closed outline.
template <class F>
void for_each_edge(const outline_resampler_t& r, const resample_run_t& run, F f) {
    const int n = r.work.count();
    int v = run.first_vertex;
    do {
        const int next = (v + 1) % n;
        f(v, next);
        v = next;
    } while (v != run.last_vertex);
}

double edge_length(const point_list_t& l, int a, int b) { return std::sqrt(static_cast<double>(distance2(l[a], l[b]))); }

int pieces(double length, int32_t step) { return static_cast<int>(static_cast<int64_t>(length + 0.5) / step); }

}  // namespace

void resampler_build_runs(outline_resampler_t& r) {
    r.runs.clear();
    const int n = r.work.count();
    if (r.run_mode < 0) {
        r.runs.push_back({0, r.closed ? 0 : n - 1, 0, 0, 0});
        return;
    }
    if (r.run_mode == 0) {
        for (int i = 0; i < n - (r.closed ? 0 : 1); ++i)
            r.runs.push_back({i, (i + 1) % n, 1, 0, 0});
        return;
    }
    if (n < 2)
        return;
    const int64_t a2 = int64_t{r.run_mode} * r.run_mode;
    resample_run_t current{0, 0, 0, 0, 0};
    bool current_has_edges = false;
    int v = 0;
    do {
        const int next = (v + 1) % n;
        if (distance2(r.work[v], r.work[next]) < a2) {
            current.last_vertex = next;
            current_has_edges = true;
        } else {
            if (current_has_edges)
                r.runs.push_back(current);
            r.runs.push_back({v, next, 1, 0, 0});
            current = {next, next, 0, 0, 0};
            current_has_edges = false;
        }
        v = next;
    } while (v != 0 && (r.closed || v != n - 1));
    if (current_has_edges)
        r.runs.push_back(current);
    if (r.runs.size() > 1 && !r.runs.back().long_run && !r.runs.front().long_run) {
        r.runs.front().first_vertex = r.runs.back().first_vertex;
        r.runs.pop_back();
    }
}

int resample_outline(outline_resampler_t& r) {
    copy_outline(r.work, *r.source);
    scan_outline_with_tolerance(r.closed, r.tolerance2, 0, r.angle_tolerance, *r.scanner, r.work);
    resampler_build_runs(r);
    r.points.clear();
    r.sources.clear();
    r.edge_starts.clear();
    r.edge_lengths.clear();
    if (r.runs.empty() || r.work.count() < 2)
        return 0;
    int32_t step = r.step > 0 ? r.step : 1;
    int64_t counted = 0;
    double sum = 0;
    for (const resample_run_t& run : r.runs) {
        for_each_edge(r, run, [&](int a, int b) {
            const double u = edge_length(r.work, a, b);
            counted += std::max(pieces(u, step), 1);
            sum += u;
        });
    }
    if (r.target_count > 0 && r.target_count < counted) {
        step = static_cast<int32_t>(sum / (r.closed ? r.target_count : r.target_count - 1));
        if (step == 0)
            step = 1;
    }
    for (resample_run_t& run : r.runs) {
        run.first_output = static_cast<int32_t>(r.points.size());
        for_each_edge(r, run, [&](int a, int b) {
            const double u = edge_length(r.work, a, b);
            r.edge_lengths.push_back(u);
            r.edge_starts.push_back(static_cast<int32_t>(r.points.size()));
            const point_t p = r.work[a], q = r.work[b];
            r.points.push_back(p);
            r.sources.push_back(a);
            const int k = pieces(u, step);
            if (k > 1) {
                r.edge_lengths.push_back(u / k);
                double f = 0;
                for (int j = 1; j < k; ++j) {
                    f += 1.0 / k;
                    r.points.push_back({round_half_away(p.x + (double(q.x) - p.x) * f),
                                        round_half_away(p.y + (double(q.y) - p.y) * f)});
                    r.sources.push_back(a);
                }
            }
        });
        run.end_output = static_cast<int32_t>(r.points.size());
    }
    if (r.closed) {
        r.runs.back().end_output = 0;
    } else {
        r.edge_starts.push_back(static_cast<int32_t>(r.points.size()));
        const int last = r.runs.back().last_vertex;
        r.points.push_back(r.work[last]);
        r.sources.push_back(last > 0 ? last - 1 : 0);
    }
    r.min_x = r.work.min_x;
    r.min_y = r.work.min_y;
    r.max_x = r.work.max_x;
    r.max_y = r.work.max_y;
    r.step = step;
    return 1;
}

}  // namespace qlk
