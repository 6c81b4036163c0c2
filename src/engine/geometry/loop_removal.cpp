#include "engine/geometry/loop_removal.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/geometry/intersection.h"
#include "engine/geometry/planar_split.h"

namespace qlk {

namespace {

constexpr int max_iterations = 12;
constexpr int pull_apart_iterations = 7;

int clean(loop_remover_t& r, point_list_t& list) {
    const int before = list.count();
    outline_scanner_t& s = r.scanner;
    s.list = &list;
    s.closed = r.options.closed;
    if (scanner_mark_short_edges(s, 0))
        scanner_compact(s);
    if (r.options.remove_collinear)
        scan_outline(s, list, r.options.closed);
    return list.count() != before ? 1 : 0;
}

std::vector<point_t> largest_clockwise_loop(const std::vector<point_t>& pts, int mode) {
    std::vector<point_t> best;
    int64_t best_sum = 0;
    arrangement_t arrangement;
    build_arrangement(arrangement, pts);
    // At a node where the region touches itself, mode 2 joins the passes
    // across the outside (one loop touching itself), mode 1 keeps them apart.
    for (auto& loop : region_boundary_loops(arrangement, [](int64_t w) { return w < 0; }, mode != 1)) {
        const int64_t sum = shoelace_sum(loop);
        if (sum < best_sum) {
            best_sum = sum;
            best = std::move(loop);
        }
    }
    return best;
}

// Chronological loop erasure: a simple path from the first to the last point.
std::vector<point_t> erase_loops(const std::vector<point_t>& pts) {
    std::vector<point_t> path;
    std::unordered_map<uint64_t, size_t> at;
    for (const point_t p : pts) {
        const auto it = at.find(point_key(p));
        if (it != at.end()) {
            for (size_t k = it->second + 1; k < path.size(); ++k)
                at.erase(point_key(path[k]));
            path.resize(it->second + 1);
            continue;
        }
        at.emplace(point_key(p), path.size());
        path.push_back(p);
    }
    return path;
}

// Splits a loop at its repeated vertices and keeps the clockwise piece of
// largest area.
std::vector<point_t> largest_simple_piece(const std::vector<point_t>& loop) {
    std::vector<point_t> best;
    int64_t best_sum = 0;
    std::vector<std::vector<point_t>> pending{loop};
    while (!pending.empty()) {
        std::vector<point_t> piece = std::move(pending.back());
        pending.pop_back();
        std::unordered_map<uint64_t, size_t> at;
        bool split = false;
        for (size_t j = 0; j < piece.size() && !split; ++j) {
            const auto [it, inserted] = at.try_emplace(point_key(piece[j]), j);
            if (inserted)
                continue;
            const size_t i = it->second;
            std::vector<point_t> inner(piece.begin() + static_cast<std::ptrdiff_t>(i),
                                       piece.begin() + static_cast<std::ptrdiff_t>(j));
            std::vector<point_t> outer(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(i));
            outer.insert(outer.end(), piece.begin() + static_cast<std::ptrdiff_t>(j), piece.end());
            pending.push_back(std::move(inner));
            pending.push_back(std::move(outer));
            split = true;
        }
        if (split || piece.size() < 3)
            continue;
        const int64_t sum = shoelace_sum(piece);
        if (sum < best_sum) {
            best_sum = sum;
            best = std::move(piece);
        }
    }
    return best;
}

}  // namespace

void loop_remover_init(loop_remover_t& remover) {
    remover = loop_remover_t{};
    scanner_init(remover.scanner);
    remover.work.points.reserve(256);
}

int remove_loops(loop_remover_t& r, const point_list_t& list, const loop_removal_options_t& options) {
    r.options = options;
    r.iterations = 0;
    r.changed = 0;
    copy_outline(r.work, list);
    const bool closed = options.closed != 0;
    r.changed |= clean(r, r.work);
    while (r.iterations < max_iterations) {
        ++r.iterations;
        std::vector<point_t>& pts = r.work.points;
        if (pts.size() < (closed ? 3u : 2u))
            break;
        if (!split_at_crossings(pts, closed))
            break;
        r.changed = 1;
        if (!closed) {
            pts = erase_loops(pts);
            clean(r, r.work);
            continue;
        }
        std::vector<point_t> loop = largest_clockwise_loop(pts, options.mode);
        if (has_repeated_vertex(loop)) {
            if (r.iterations <= pull_apart_iterations)
                pull_apart_touching(loop);
            else
                loop = largest_simple_piece(loop);
        }
        pts = std::move(loop);
        if (pts.empty())
            break;
        clean(r, r.work);
    }
    if (!r.work.points.empty())
        compute_bounds(r.work);
    return r.changed;
}

}  // namespace qlk
