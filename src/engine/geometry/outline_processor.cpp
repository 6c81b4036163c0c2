#include "engine/geometry/outline_processor.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <set>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

struct Bucket {
    int32_t from;
    int32_t skipped;
    int32_t score;
};

int32_t clamp_score(double v) {
    const double s = std::trunc(v);
    return static_cast<int32_t>(std::clamp(s, -2147483648.0, 2147483647.0));
}

// Whether vertex k may lie between the ends of chord a -> b, and its margin.
bool chord_admits(const outline_processor_t& p, point_t a, point_t b, point_t k, bool is_new, double& margin) {
    const int64_t dx = diff32(b.x, a.x), dy = diff32(b.y, a.y);
    const int64_t cross = dx * diff32(k.y, a.y) - dy * diff32(k.x, a.x);
    if (cross == 0) {
        margin = 0;
        return true;
    }
    double distance;
    if (dx == 0)
        distance = std::fabs(double(k.x) - a.x);
    else if (dy == 0)
        distance = std::fabs(double(k.y) - a.y);
    else
        distance = std::fabs(static_cast<double>(cross)) / std::sqrt(double(dx) * dx + double(dy) * dy);
    if (cross < 0) {  // inner side: the chord bridges a dent
        margin = p.t2 - distance;
        return distance <= p.t2;
    }
    margin = distance;
    const double limit = (!p.new_vertex_flags || is_new) ? p.t1 : p.t1 - p.t2;
    return distance <= limit;
}

void collect_global(outline_processor_t& p) {
    const point_list_t& l = p.work;
    const int n = l.count();
    const bool closed = p.closed != 0;
    const int last_start = closed ? n - 1 : n - 3;
    for (int i = 0; i <= last_start; ++i) {
        int rejecting = -1;
        int last_end = closed ? i - 1 + n : n - 1;
        if (!closed && i == 0 && l[0] == l[n - 1])
            last_end = n - 2;
        for (int jj = i + 2; jj <= last_end; ++jj) {
            const int j = jj % n;
            if (p.same_edge && i < j && (*p.same_edge)[static_cast<size_t>(i)] == (*p.same_edge)[static_cast<size_t>(j)]) {
                p.shortcuts.push_back({i, jj, clamp_score(p.t2 * 1000)});
                continue;
            }
            const point_t a = l[i], b = l[j];
            double margin = 0;
            if (rejecting > i && rejecting < jj &&
                !chord_admits(p, a, b, l[rejecting % n], p.is_new[static_cast<size_t>(rejecting % n)] != 0, margin))
                continue;
            double sum = 0, least = 1e300;
            bool ok = true;
            for (int kk = i + 1; kk < jj; ++kk) {
                const int k = kk % n;
                if (!chord_admits(p, a, b, l[k], p.is_new[static_cast<size_t>(k)] != 0, margin)) {
                    rejecting = kk;
                    ok = false;
                    break;
                }
                sum += margin;
                least = std::min(least, margin);
            }
            if (!ok)
                continue;
            const double score = p.score_mode == 2 ? least : sum;
            p.shortcuts.push_back({i, jj, clamp_score(score * 1000)});
        }
    }
}

bool triple_ok(const outline_processor_t& p, point_t a, point_t b, point_t c) {
    constexpr double pi = std::numbers::pi;
    const double t1_2 = p.t1 * p.t1, t2_2 = p.t2 * p.t2;
    if (static_cast<double>(distance2(a, c)) > t1_2)
        return false;
    const int64_t cross = int64_t{diff32(b.x, a.x)} * diff32(c.y, a.y) - int64_t{diff32(b.y, a.y)} * diff32(c.x, a.x);
    if (cross <= 0)
        return false;
    double angle = direction_angle(b, a) - direction_angle(b, c);
    if (angle < 0)
        angle += 2 * pi;
    if (angle > 2 * pi / 3)
        return false;
    segment_t s;
    init_segment_with_length(s, a, c);
    return static_cast<double>(point_segment_distance2(s, b)) <= t2_2;
}

void collect_local(outline_processor_t& p) {
    const point_list_t& l = p.work;
    const int n = l.count();
    const bool closed = p.closed != 0;
    const int last = closed ? n - 1 : n - 3;
    for (int a = 0; a <= last; ++a) {
        const int b = a + 1, c = a + 2, e = a + 3;
        if (!triple_ok(p, l[a], l[b % n], l[c % n]))
            continue;
        p.shortcuts.push_back({a, c, 0});
        const bool has_e = closed ? a != n - 1 : e <= n - 1;
        if (has_e && triple_ok(p, l[a], l[b % n], l[e % n]) && triple_ok(p, l[a], l[c % n], l[e % n]))
            p.shortcuts.push_back({a, e, 0});
    }
}

// Drops the candidates that pass over the start vertex and files the rest
// by their end vertex; -1 when nothing is left.
int build_buckets(outline_processor_t& p, std::vector<std::vector<Bucket>>& buckets) {
    const int n = p.work.count();
    std::vector<int32_t> coverage(static_cast<size_t>(n), 0);
    for (const shortcut_t& s : p.shortcuts)
        for (int k = s.from + 1; k < s.to; ++k)
            ++coverage[static_cast<size_t>(k % n)];
    int start = -1;
    for (int v = 0; v < n && start < 0; ++v)
        if (coverage[static_cast<size_t>(v)] == 0)
            start = v;
    if (start < 0)
        start = static_cast<int>(std::min_element(coverage.begin(), coverage.end()) - coverage.begin());
    buckets.assign(static_cast<size_t>(n), {});
    bool any = false;
    for (const shortcut_t& s : p.shortcuts) {
        bool over = false;
        for (int k = s.from + 1; k < s.to && !over; ++k)
            over = k % n == start;
        if (over)
            continue;
        buckets[static_cast<size_t>(s.to % n)].push_back({s.from, s.to - s.from - 1, s.score});
        any = true;
    }
    return any ? start : -1;
}

// Dynamic programming once around from the start vertex. Returns the
// skipped total; kept receives the kept vertices in outline order.
int choose_kept(const outline_processor_t& p, const std::vector<std::vector<Bucket>>& buckets, int s,
                std::vector<int>& kept) {
    const int n = p.work.count();
    const bool closed = p.closed != 0;
    const int end_pos = closed ? n : n - 1;
    std::vector<int64_t> best(static_cast<size_t>(end_pos + 1), 0), score(static_cast<size_t>(end_pos + 1), 0);
    std::vector<int> pred(static_cast<size_t>(end_pos + 1), -1);
    auto pos_of = [&](int v) { return (v - s + n) % n; };
    score[0] = p.score_mode == 2 ? static_cast<int64_t>(p.t2 * 1000) : 0;
    auto combine = [&](int64_t a, int64_t b) { return p.score_mode == 2 ? std::min(a, b) : a + b; };
    for (int pos = 1; pos <= end_pos; ++pos) {
        const int v = (s + pos) % n;
        const bool closing = closed && pos == n;
        best[static_cast<size_t>(pos)] = best[static_cast<size_t>(pos - 1)];
        score[static_cast<size_t>(pos)] = score[static_cast<size_t>(pos - 1)];
        pred[static_cast<size_t>(pos)] = pos - 1;
        for (const Bucket& b : buckets[static_cast<size_t>(v)]) {
            const int wpos = pos_of(b.from);
            if (wpos >= pos)
                continue;
            const int64_t value = best[static_cast<size_t>(wpos)] + b.skipped;
            const int64_t sc = combine(score[static_cast<size_t>(wpos)], b.score);
            const bool larger = value > best[static_cast<size_t>(pos)];
            const bool better_tie = closing && value == best[static_cast<size_t>(pos)] && p.score_mode != 0 &&
                                    sc > score[static_cast<size_t>(pos)];
            if (larger || better_tie) {
                best[static_cast<size_t>(pos)] = value;
                score[static_cast<size_t>(pos)] = sc;
                pred[static_cast<size_t>(pos)] = wpos;
            }
        }
    }
    const int total = static_cast<int>(best[static_cast<size_t>(end_pos)]);
    kept.clear();
    if (total == 0 || total >= (closed ? n - 2 : n - 1))
        return total;
    for (int pos = closed ? pred[static_cast<size_t>(end_pos)] : end_pos; pos >= 0; pos = pred[static_cast<size_t>(pos)]) {
        kept.push_back((s + pos) % n);
        if (pos == 0)
            break;
    }
    std::sort(kept.begin(), kept.end());
    return total;
}

// Open polylines: the kept vertices next to the ends move so that the
// pieces near both ends come out alike.
void balance_open_ends(const outline_processor_t& p, std::vector<int>& kept) {
    std::set<std::pair<int, int>> chords;
    for (const shortcut_t& s : p.shortcuts)
        chords.insert({s.from, s.to});
    auto chord = [&](int a, int b) { return a < b && (b == a + 1 || chords.count({a, b}) != 0); };
    const int e = static_cast<int>(kept.size());
    const int start = kept.front(), end = kept.back();
    if (e >= 5) {
        for (int b = kept[2] - 1; b > start; --b) {
            if (chord(start, b) && chord(b, kept[2])) {
                kept[1] = b;
                break;
            }
        }
        for (int b = kept[static_cast<size_t>(e - 3)] + 1; b < end; ++b) {
            if (chord(kept[static_cast<size_t>(e - 3)], b) && chord(b, end)) {
                kept[static_cast<size_t>(e - 2)] = b;
                break;
            }
        }
    } else if (e == 4) {
        const int m = (start + end) / 2, q1 = (start + m) / 2, q3 = (end + m) / 2;
        double best = 1e300;
        int bx = -1, by = -1;
        for (int y = std::max(q3 - 10, m - 1); y < std::min(q3 + 5, end - 1); ++y) {
            if (!chord(y, end))
                continue;
            for (int x = std::max(q1 - 5, start + 1); x <= std::min(q1 + 10, m - 1); ++x) {
                if (!chord(start, x) || !chord(x, y))
                    continue;
                const double h = std::abs(x - q1) + 1, g = std::abs(y - q3) + 1;
                const double score = h / g * 0.25 + (h + g) * 0.75;
                if (score < best) {
                    best = score;
                    bx = x;
                    by = y;
                }
            }
        }
        if (bx >= 0) {
            kept[1] = bx;
            kept[2] = by;
        }
    } else if (e == 3) {
        const int m = (start + end) / 2;
        for (int k = 0; k < end - start; ++k) {
            // m, m + 1, m - 1, m + 2, ...
            const int v = k % 2 == 0 ? m - k / 2 : m + (k + 1) / 2;
            if (v > start && v < end && chord(start, v) && chord(v, end)) {
                kept[1] = v;
                break;
            }
        }
    }
}

void loop_clean_up(outline_processor_t& p) {
    loop_removal_options_t o;
    o.closed = p.closed;
    o.mode = 2;
    if (remove_loops(*p.remover, p.result, o) && !p.remover->work.points.empty()) {
        p.result.points = p.remover->work.points;
        scan_outline(*p.scanner, p.result, p.closed);
        if (!p.result.points.empty())
            compute_bounds(p.result);
    }
}

void copy_to_result(outline_processor_t& p, const point_list_t& l) {
    copy_outline(p.result, l);
    if (l.points.empty())
        p.result.points.clear();
}

}  // namespace

void outline_processor_init(outline_processor_t& p, outline_scanner_t& scanner, loop_remover_t& remover,
                            outline_offsetter_t& offsetter, outline_resampler_t& resampler) {
    p = outline_processor_t{};
    p.scanner = &scanner;
    p.remover = &remover;
    p.offsetter = &offsetter;
    p.resampler = &resampler;
    p.result.points.reserve(128);
    p.shortcuts.reserve(512);
}

bool accept_simplified(outline_processor_t& p, const point_list_t& source) {
    bool ok = p.result.count() <= source.count();
    if (ok && p.closed) {
        const double area = static_cast<double>(outline_area2(p.result.points));
        const double source_area = static_cast<double>(outline_area2(source.points));
        ok = p.result.count() > 2 && source_area > 0 && area / source_area >= 0.7;
    }
    if (!ok)
        copy_to_result(p, source);
    return ok;
}

int simplify_outline(outline_processor_t& p, const point_list_t& outline, int closed, int mode, double t1, double t2) {
    p.closed = closed;
    p.mode = mode;
    p.t1 = t1;
    p.t2 = t2;
    copy_outline(p.work, outline);
    if (p.pre_clean) {
        scan_outline(*p.scanner, p.work, closed);
        if (!p.work.points.empty())
            compute_bounds(p.work);
    }
    const int n = p.work.count();
    p.is_new.assign(static_cast<size_t>(n), 0);
    if (p.new_vertex_flags && p.reference) {
        for (int k = 0; k < n; ++k) {
            const point_t v = p.work[k];
            const bool near = std::any_of(p.reference->points.begin(), p.reference->points.end(), [&](point_t r) {
                return std::llabs(int64_t{r.x} - v.x) <= 2 && std::llabs(int64_t{r.y} - v.y) <= 2;
            });
            p.is_new[static_cast<size_t>(k)] = near ? 0 : 1;
        }
    }
    copy_to_result(p, p.work);
    if (n <= 3)
        return 0;
    p.shortcuts.clear();
    if (mode == 1)
        collect_local(p);
    else
        collect_global(p);
    if (p.shortcuts.empty())
        return 0;
    std::vector<std::vector<Bucket>> buckets;
    const int start = build_buckets(p, buckets);
    if (start < 0)
        return 0;
    std::vector<int> kept;
    const int total = choose_kept(p, buckets, start, kept);
    if (total == 0)
        return 0;
    if (!closed && kept.size() >= 3)
        balance_open_ends(p, kept);
    if (kept.empty()) {
        if (n <= 10)
            return 0;
        // Too few vertices would remain: a triangle spread along the perimeter.
        const double perimeter = outline_perimeter(p.work.points);
        p.result.points = {p.work[0], point_at_arc_length(perimeter / 3, p.work),
                           point_at_arc_length(2 * perimeter / 3, p.work)};
    } else {
        p.result.points.clear();
        for (const int k : kept)
            p.result.points.push_back(p.work[k]);
    }
    compute_bounds(p.result);
    if (closed || p.result.count() > 2)
        loop_clean_up(p);
    if (p.accept_check && !accept_simplified(p, p.work))
        return 0;
    return 1;
}

bool refine_toward_source(outline_processor_t& p, const point_list_t& source) {
    point_list_t& r = p.result;
    const int m = r.count(), n = source.count();
    if (m < 3 || n < 3)
        return false;
    const int64_t limit = static_cast<int64_t>((p.t2) * (p.t2));
    std::vector<int> nearest(static_cast<size_t>(m));
    std::vector<int64_t> dist(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        int best = 0;
        int64_t bd = distance2(r[i], source[0]);
        for (int k = 1; k < n; ++k) {
            const int64_t d = distance2(r[i], source[k]);
            if (d < bd) {
                bd = d;
                best = k;
            }
        }
        nearest[static_cast<size_t>(i)] = best;
        dist[static_cast<size_t>(i)] = bd;
    }
    std::deque<int> queue;
    std::vector<char> queued(static_cast<size_t>(m), 0);
    auto enqueue = [&](int i) {
        if (!queued[static_cast<size_t>(i)]) {
            queued[static_cast<size_t>(i)] = 1;
            queue.push_back(i);
        }
    };
    for (int i = 0; i < m; ++i) {
        const point_t v = r[i];
        if (v.x < source.min_x || v.x > source.max_x || v.y < source.min_y || v.y > source.max_y)
            enqueue(i);
    }
    for (int i = 0; i < m; ++i) {
        if (dist[static_cast<size_t>(i)] != 0 && dist[static_cast<size_t>(i)] <= limit)
            enqueue(i);
    }
    // The source vertices strictly between two nearest vertices stay within
    // the tolerances of the chord between the two result points.
    auto chord_keeps = [&](point_t a, point_t b, int from, int to) {
        double margin;
        for (int k = (from + 1) % n; k != to; k = (k + 1) % n) {
            if (!chord_admits(p, a, b, source[k], true, margin))
                return false;
        }
        return true;
    };
    bool moved = false;
    const double fractions[] = {0, 0.25, 0.5, 0.75};
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        queued[static_cast<size_t>(i)] = 0;
        const int prev = (i + m - 1) % m, next = (i + 1) % m;
        if (dist[static_cast<size_t>(i)] > limit || dist[static_cast<size_t>(prev)] > limit ||
            dist[static_cast<size_t>(next)] > limit)
            continue;
        const point_t v = r[i], o = source[nearest[static_cast<size_t>(i)]];
        if (std::llabs(int64_t{v.x} - o.x) <= 1 && std::llabs(int64_t{v.y} - o.y) <= 1)
            continue;
        for (const double f : fractions) {
            const point_t cand{round_half_away(o.x + f * (double(v.x) - o.x)), round_half_away(o.y + f * (double(v.y) - o.y))};
            const int64_t d = distance2(cand, o);
            if (d >= dist[static_cast<size_t>(i)])
                continue;
            if (!chord_keeps(r[prev], cand, nearest[static_cast<size_t>(prev)], nearest[static_cast<size_t>(i)]) ||
                !chord_keeps(cand, r[next], nearest[static_cast<size_t>(i)], nearest[static_cast<size_t>(next)]))
                continue;
            r[i] = cand;
            dist[static_cast<size_t>(i)] = d;
            moved = true;
            if (dist[static_cast<size_t>(prev)] != 0)
                enqueue(prev);
            if (dist[static_cast<size_t>(next)] != 0)
                enqueue(next);
            break;
        }
    }
    if (moved) {
        compute_bounds(r);
        loop_clean_up(p);
    }
    return moved;
}

int process_outline_entry(outline_processor_t& p, const outline_entry_t& e) {
    point_list_t& outline = *e.outline;
    p.new_vertex_flags = 0;
    p.reference = nullptr;
    p.same_edge = nullptr;
    auto resample = [&](const point_list_t& l, point_list_t& out) {
        outline_resampler_t& r = *p.resampler;
        r.source = &l;
        r.closed = e.closed;
        r.step = e.resampling_step;
        r.target_count = e.resampling_target;
        r.tolerance2 = e.resampling_tolerance2;
        r.angle_tolerance = e.resampling_angle;
        r.run_mode = -1;
        resample_outline(r);
        out.points = r.points;
        if (!out.points.empty())
            compute_bounds(out);
        p.same_edge = &r.sources;
    };
    switch (e.kind) {
    case 0: {
        p.pre_clean = 1;
        p.accept_check = 1;
        p.score_mode = e.keep ? 0 : e.score_mode;
        if (!e.keep && e.resampling_step > 0) {
            point_list_t resampled;
            resample(outline, resampled);
            p.pre_clean = 0;
            if (resampled.count() >= 3) {
                const int r = simplify_outline(p, resampled, e.closed, 0, e.convex_tolerance, e.concave_tolerance);
                // The check and the fall-back copy refer to the outline itself.
                if (!r || !accept_simplified(p, outline)) {
                    copy_to_result(p, outline);
                    return 0;
                }
                return 1;
            }
        }
        return simplify_outline(p, outline, e.closed, 0, e.convex_tolerance, e.concave_tolerance);
    }
    case 3:
        p.pre_clean = 1;
        p.accept_check = 1;
        p.score_mode = 0;
        return simplify_outline(p, outline, e.closed, 1, e.convex_tolerance, e.concave_tolerance);
    case 1: {
        point_list_t source = outline;
        point_list_t offset_source = outline;
        offset_partial(*p.offsetter, offset_source, e.concave_tolerance, e.closed);
        point_list_t grown = p.offsetter->result;
        if (grown.count() < 3) {
            copy_to_result(p, source);
            return 0;
        }
        p.accept_check = 0;
        p.new_vertex_flags = 1;
        p.reference = &source;
        p.score_mode = e.score_mode;
        p.pre_clean = 1;
        point_list_t input = grown;
        if (e.resampling_step > 0) {
            resample(grown, input);
            p.pre_clean = 0;
            if (input.count() < 3) {
                input = grown;
                p.same_edge = nullptr;
                p.pre_clean = 1;
            }
        }
        const double convex = e.convex_tolerance, concave = e.concave_tolerance;
        const int r = simplify_outline(p, input, e.closed, 0, concave + convex, concave);
        p.accept_check = 1;
        p.new_vertex_flags = 0;
        p.same_edge = nullptr;
        if (!r) {
            copy_to_result(p, source);
            return 0;
        }
        if (!accept_simplified(p, source))
            return 0;
        p.t1 = convex + 10;
        p.t2 = concave + 10;
        if (!refine_toward_source(p, source))
            return 1;
        return accept_simplified(p, source) ? 1 : 0;
    }
    default:
        return 0;
    }
}

}  // namespace qlk
