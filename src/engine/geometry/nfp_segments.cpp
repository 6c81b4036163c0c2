#include "engine/geometry/nfp_segments.h"

#include <algorithm>
#include <cmath>

namespace qlk {

namespace {

int64_t cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

pair_edge_t& push_segment(segment_set_t& set, segment_tag_t tag) {
    set.segments.edges.emplace_back();
    set.tags.push_back(tag);
    return set.segments.edges.back();
}

void count_run(run_stats_t* stats, const run_t& r, int32_t long_run, int sign) {
    if (!stats)
        return;
    if (r.length == 1) {
        stats->singles += sign;
    } else if (r.length >= long_run) {
        stats->long_runs += sign;
        stats->long_total += sign * r.length;
    }
}

bool segment_less(const pair_edge_t* a, const pair_edge_t* b) {
    return a->min_x != b->min_x ? a->min_x < b->min_x : a->min_y > b->min_y;
}

// One pass of the run method: for each convex vertex of vertex_outline, the
// edges of edge_outline in index order.
template <class Add>
void run_pass(segment_set_t& set, const pair_outline_t& vertex_outline, const pair_outline_t& edge_outline,
              Add add) {
    const int32_t n = edge_outline.count();
    for (int32_t s : vertex_outline.convex_list) {
        const size_t r0 = set.runs.size();
        bool open = false;
        int32_t first_tag = -1;
        for (int32_t q = 0; q < n; ++q) {
            if (!wedge_contains(vertex_outline, s, edge_outline.edges[static_cast<size_t>(q)])) {
                if (open)
                    count_run(set.stats, set.runs.back(), set.long_run, 1);
                open = false;
                continue;
            }
            add(s, q);
            const int32_t idx = set.segments.count() - 1;
            if (open) {
                set.runs.back().last = idx;
                ++set.runs.back().length;
            } else {
                set.runs.push_back({idx, idx, 1});
                open = true;
                if (first_tag == -1)
                    first_tag = q;
            }
        }
        if (open)
            count_run(set.stats, set.runs.back(), set.long_run, 1);
        if (first_tag != 0 || set.runs.size() - r0 < 2 || set.tags.back().source != n - 1)
            continue;
        // The vertex's first run (from edge 0) continues its last run (to the
        // last edge): move its segments behind the last one and merge.
        const run_t first = set.runs[r0];
        const run_t last = set.runs.back();
        count_run(set.stats, first, set.long_run, -1);
        count_run(set.stats, last, set.long_run, -1);
        auto& edges = set.segments.edges;
        std::rotate(edges.begin() + first.first, edges.begin() + first.first + first.length, edges.end());
        std::rotate(set.tags.begin() + first.first, set.tags.begin() + first.first + first.length, set.tags.end());
        set.runs.erase(set.runs.begin() + static_cast<std::ptrdiff_t>(r0));
        for (size_t k = r0; k < set.runs.size(); ++k) {
            set.runs[k].first -= first.length;
            set.runs[k].last -= first.length;
        }
        run_t& merged = set.runs.back();
        merged.last = set.segments.count() - 1;
        merged.length = last.length + first.length;
        count_run(set.stats, merged, set.long_run, 1);
    }
}

void grow(index_box_t& b, const pair_edge_t& s) { widen_box_by_box(b, s); }

template <class Box>
index_box_t box_of(const Box& b) {
    return {b.min_x, b.min_y, b.max_x, b.max_y};
}

template <class Box>
void set_box(Box& b, const index_box_t& v) {
    b.min_x = v.min_x;
    b.min_y = v.min_y;
    b.max_x = v.max_x;
    b.max_y = v.max_y;
}

void bucket_insert(index_bucket_t& b, const pair_edge_t* s, int32_t item, bool placed) {
    if (!placed && !b.sorted) {
        b.entries.push_back({s, item});
    } else {
        if (!b.sorted)
            bucket_sort(b);
        auto it = std::lower_bound(b.entries.begin(), b.entries.end(), s,
                                   [](const bucket_entry_t& e, const pair_edge_t* v) { return segment_less(e.segment, v); });
        b.entries.insert(it, {s, item});
    }
    widen_box_by_box(b, *s);
}

void bucket_erase(index_bucket_t& b, int32_t item) {
    for (size_t k = 0; k < b.entries.size(); ++k)
        if (b.entries[k].item == item) {
            b.entries.erase(b.entries.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
}

void bucket_renumber(index_bucket_t& b, int32_t removed) {
    for (bucket_entry_t& e : b.entries)
        if (e.item > removed)
            --e.item;
}

}  // namespace

void segment_set_reset(segment_set_t& set) {
    outline_clear(set.segments, pair_kind_segments);
    set.segments.flags = pair_flag_derived;
    set.tags.clear();
    set.runs.clear();
}

void add_fixed_edge_segment(segment_set_t& set, const pair_edge_t& q, int32_t q_index, point_t v) {
    pair_edge_t& e = push_segment(set, {tag_fixed, q_index});
    e.start = {diff32(q.start.x, v.x), diff32(q.start.y, v.y)};
    e.end = {diff32(q.end.x, v.x), diff32(q.end.y, v.y)};
    e.dx = q.dx;
    e.dy = q.dy;
    e.min_x = diff32(q.min_x, v.x);
    e.min_y = diff32(q.min_y, v.y);
    e.max_x = diff32(q.max_x, v.x);
    e.max_y = diff32(q.max_y, v.y);
    e.length = q.length;
    e.direction = q.direction;
    e.reversed = q.reversed;
    e.pocket = q.pocket;
    widen_box_by_box(set.segments, e);
}

void add_moving_edge_segment(segment_set_t& set, const pair_edge_t& s, int32_t s_index, point_t w) {
    pair_edge_t& e = push_segment(set, {tag_moving, s_index});
    e.start = {diff32(w.x, s.start.x), diff32(w.y, s.start.y)};
    e.end = {diff32(w.x, s.end.x), diff32(w.y, s.end.y)};
    e.dx = -s.dx;
    e.dy = -s.dy;
    e.min_x = diff32(w.x, s.max_x);
    e.min_y = diff32(w.y, s.max_y);
    e.max_x = diff32(w.x, s.min_x);
    e.max_y = diff32(w.y, s.min_y);
    e.length = s.length;
    e.direction = s.reversed;
    e.reversed = s.direction;
    e.pocket = s.pocket;
    widen_box_by_box(set.segments, e);
}

bool wedge_contains(const pair_outline_t& outline, int32_t s_index, const pair_edge_t& q) {
    const pair_edge_t& s = outline.edges[static_cast<size_t>(s_index)];
    const int32_t prev = s.previous >= 0 ? s.previous : (s_index == 0 ? outline.count() - 1 : s_index - 1);
    const pair_edge_t& p = outline.edges[static_cast<size_t>(prev)];
    const int64_t ux = -int64_t{q.dx}, uy = -int64_t{q.dy};
    if (cross(s.dx, s.dy, ux, uy) < 0)
        return false;
    return cross(ux, uy, p.dx, p.dy) >= 0;
}

void convolve_direct(segment_set_t& set, const pair_outline_t& m, const pair_outline_t& f) {
    for (int32_t s : m.convex_list) {
        const pair_edge_t& se = m.edges[static_cast<size_t>(s)];
        for (int32_t q : f.convex_list) {
            const pair_edge_t& qe = f.edges[static_cast<size_t>(q)];
            if (wedge_contains(m, s, qe))
                add_fixed_edge_segment(set, qe, q, se.start);
            if (wedge_contains(f, q, se))
                add_moving_edge_segment(set, se, s, qe.start);
        }
        for (int32_t q : f.marked_list) {
            const pair_edge_t& qe = f.edges[static_cast<size_t>(q)];
            if (wedge_contains(m, s, qe))
                add_fixed_edge_segment(set, qe, q, se.start);
        }
    }
    for (int32_t s : m.marked_list) {
        const pair_edge_t& se = m.edges[static_cast<size_t>(s)];
        for (int32_t q : f.convex_list)
            if (wedge_contains(f, q, se))
                add_moving_edge_segment(set, se, s, f.edges[static_cast<size_t>(q)].start);
    }
}

void convolve_moving_pass(segment_set_t& set, const pair_outline_t& m, const pair_outline_t& f) {
    run_pass(set, m, f, [&](int32_t s, int32_t q) {
        add_fixed_edge_segment(set, f.edges[static_cast<size_t>(q)], q, m.edges[static_cast<size_t>(s)].start);
    });
}

void convolve_fixed_pass(segment_set_t& set, const pair_outline_t& m, const pair_outline_t& f) {
    run_pass(set, f, m, [&](int32_t s, int32_t q) {
        add_moving_edge_segment(set, m.edges[static_cast<size_t>(q)], q, f.edges[static_cast<size_t>(s)].start);
    });
}

void bucket_sort(index_bucket_t& b) {
    std::sort(b.entries.begin(), b.entries.end(),
              [](const bucket_entry_t& x, const bucket_entry_t& y) { return segment_less(x.segment, y.segment); });
    b.sorted = true;
}

void index_clear(segment_index_t& index) {
    index.columns = index.rows = 0;
    index.cell_width = index.cell_height = 0;
    index.list = index_bucket_t{};
    index.min_x_columns.clear();
    index.max_x_columns.clear();
    index.items.clear();
}

bool index_build(segment_index_t& index, const index_params_t& params, const index_box_t& box) {
    index_clear(index);
    index.min_x = box.min_x;
    index.min_y = box.min_y;
    index.max_x = box.max_x;
    index.max_y = box.max_y;
    const int32_t n = params.count;
    if (n < params.grid_min || box.min_x > box.max_x || box.min_y > box.max_y)
        return false;
    const int64_t cells = n / params.per_cell;
    const int64_t width = int64_t{box.max_x} - box.min_x;
    const int64_t height = int64_t{box.max_y} - box.min_y;
    const double r = static_cast<double>(width) / static_cast<double>(height);
    const double e = std::sqrt(static_cast<double>(cells) / r);
    if (!std::isfinite(r) || r <= 0 || !std::isfinite(e))
        return false;
    struct shape_t {
        int64_t c, k;
        double score;
    };
    std::vector<shape_t> shapes;
    double best = INFINITY;
    const int64_t k_floor = static_cast<int64_t>(std::floor(e));
    const int64_t k_next = static_cast<int64_t>(e) + 1;
    for (int64_t k : {k_floor, k_next}) {
        if (k == k_next && k == k_floor)
            continue;
        if (k < params.min_cells)
            continue;
        const int64_t c = cells / k;
        auto consider = [&](int64_t cc) {
            const double score = std::fabs(static_cast<double>(cc) / static_cast<double>(k) - r) / r;
            shapes.push_back({cc, k, score});
            best = std::min(best, score);
        };
        if (c >= params.min_cells)
            consider(c);
        if (cells % k != 0 && c + 1 >= params.min_cells)
            consider(c + 1);
    }
    if (shapes.empty())
        return false;
    shape_t pick = shapes.front();
    if (shapes.size() > 1) {
        double nearest = INFINITY;
        for (const shape_t& s : shapes) {
            if (!(s.score < best + 0.05))
                continue;
            const double d = std::fabs(static_cast<double>(n) / static_cast<double>(s.c * s.k) - params.per_cell);
            if (d < nearest) {
                nearest = d;
                pick = s;
            }
        }
    }
    auto cell = [](int64_t extent, int64_t count) {
        int64_t w = extent / count;
        if (extent % count != 0 || extent == 0)
            ++w;
        return static_cast<int32_t>(w);
    };
    index.columns = static_cast<int32_t>(pick.c);
    index.rows = static_cast<int32_t>(pick.k);
    index.cell_width = cell(width, pick.c);
    index.cell_height = cell(height, pick.k);
    index_column_t column;
    column.by_min_y.resize(static_cast<size_t>(index.rows));
    column.by_max_y.resize(static_cast<size_t>(index.rows));
    index.min_x_columns.assign(static_cast<size_t>(index.columns), column);
    index.max_x_columns.assign(static_cast<size_t>(index.columns), column);
    return true;
}

int32_t index_column_of(const segment_index_t& index, int32_t x) {
    if (x <= index.min_x)
        return 0;
    if (x < index.max_x)
        return static_cast<int32_t>(std::min<int64_t>((int64_t{x} - index.min_x) / index.cell_width, index.columns - 1));
    return index.columns - 1;
}

int32_t index_row_of(const segment_index_t& index, int32_t y) {
    if (y <= index.min_y)
        return 0;
    if (y < index.max_y)
        return static_cast<int32_t>(std::min<int64_t>((int64_t{y} - index.min_y) / index.cell_height, index.rows - 1));
    return index.rows - 1;
}

int32_t index_insert(segment_index_t& index, const pair_edge_t* s, int32_t tag_kind, int32_t tag_value,
                     index_place_t* place) {
    const int32_t item = static_cast<int32_t>(index.items.size());
    index.items.push_back({s, tag_kind, tag_value, 0});
    if (place) {
        place->item = item;
        place->copies = 0;
    }
    if (index.columns == 0) {
        if (place)
            place->copy[place->copies++] = {0, 0, 0, box_of(index.list), {}};
        bucket_insert(index.list, s, item, place != nullptr);
        return item;
    }
    const int32_t cols[2] = {index_column_of(index, s->min_x), index_column_of(index, s->max_x)};
    const int32_t rows[2] = {index_row_of(index, s->min_y), index_row_of(index, s->max_y)};
    for (int side = 0; side < 2; ++side) {
        index_column_t& col = (side == 0 ? index.min_x_columns : index.max_x_columns)[static_cast<size_t>(cols[side])];
        const index_box_t column_box = box_of(col);
        for (int ry = 0; ry < 2; ++ry) {
            index_bucket_t& b = (ry == 0 ? col.by_min_y : col.by_max_y)[static_cast<size_t>(rows[ry])];
            if (place)
                place->copy[place->copies++] = {side | (ry << 1), cols[side], rows[ry], box_of(b), column_box};
            bucket_insert(b, s, item, place != nullptr);
        }
        ++col.count;
        widen_box_by_box(col, *s);
    }
    return item;
}

void index_remove(segment_index_t& index, const index_place_t& place) {
    if (place.item < 0 || place.item >= static_cast<int32_t>(index.items.size()))
        return;
    const bool last = place.item + 1 == static_cast<int32_t>(index.items.size());
    index.items.erase(index.items.begin() + place.item);
    if (index.columns == 0) {
        bucket_erase(index.list, place.item);
        set_box(index.list, place.copy[0].bucket_box);
        if (!last)
            bucket_renumber(index.list, place.item);
        return;
    }
    for (int k = place.copies - 1; k >= 0; --k) {
        const index_place_t::copy_t& c = place.copy[k];
        index_column_t& col =
            ((c.side & 1) ? index.max_x_columns : index.min_x_columns)[static_cast<size_t>(c.column)];
        index_bucket_t& b = ((c.side & 2) ? col.by_max_y : col.by_min_y)[static_cast<size_t>(c.row)];
        bucket_erase(b, place.item);
        set_box(b, c.bucket_box);
        if ((c.side & 2) == 0) {
            --col.count;
            set_box(col, c.column_box);
        }
    }
    if (!last)
        for (auto* cols : {&index.min_x_columns, &index.max_x_columns})
            for (index_column_t& col : *cols)
                for (auto* rows : {&col.by_min_y, &col.by_max_y})
                    for (index_bucket_t& b : *rows)
                        bucket_renumber(b, place.item);
}

void index_set_build(index_set_t& is, segment_set_t& segments, const index_params_t& params, const run_stats_t& stats,
                     bool runs, int32_t long_run, double long_share) {
    is.set = &segments;
    is.count = segments.segments.count();
    is.chains.clear();
    is.chains_box = index_box_t{};
    const auto& edges = segments.segments.edges;
    const bool use_chains = runs && stats.long_total > 0 && is.count > 0 &&
                            static_cast<double>(stats.long_total) / is.count >= long_share;
    index_params_t p = params;
    if (use_chains) {
        index_box_t main_box;
        for (const run_t& r : segments.runs) {
            if (r.length < long_run) {
                for (int32_t k = r.first; k <= r.last; ++k)
                    grow(main_box, edges[static_cast<size_t>(k)]);
                continue;
            }
            chain_t& c = is.chains.emplace_back();
            c.first = r.first;
            c.last = r.last;
            c.length = r.length;
            for (int32_t k = r.first; k <= r.last; ++k)
                grow(c.box, edges[static_cast<size_t>(k)]);
            p.count = r.length;
            index_build(c.index, p, c.box);
            for (int32_t k = r.first; k <= r.last; ++k) {
                const segment_tag_t& t = segments.tags[static_cast<size_t>(k)];
                index_insert(c.index, &edges[static_cast<size_t>(k)], t.kind, t.source);
            }
            if (c.index.columns == 0)
                bucket_sort(c.index.list);
            widen_box_by_box(is.chains_box, c.box);
        }
        std::sort(is.chains.begin(), is.chains.end(), [](const chain_t& a, const chain_t& b) {
            return a.index.min_x != b.index.min_x ? a.index.min_x < b.index.min_x : a.index.min_y > b.index.min_y;
        });
        p.count = is.count - stats.long_total;
        index_build(is.main, p, main_box);
        for (const run_t& r : segments.runs)
            if (r.length < long_run)
                for (int32_t k = r.first; k <= r.last; ++k) {
                    const segment_tag_t& t = segments.tags[static_cast<size_t>(k)];
                    index_insert(is.main, &edges[static_cast<size_t>(k)], t.kind, t.source);
                }
    } else {
        p.count = is.count;
        index_build(is.main, p, box_of(segments.segments));
        for (int32_t k = 0; k < is.count; ++k) {
            const segment_tag_t& t = segments.tags[static_cast<size_t>(k)];
            index_insert(is.main, &edges[static_cast<size_t>(k)], t.kind, t.source);
        }
    }
    if (is.main.columns == 0)
        bucket_sort(is.main.list);
}

}  // namespace qlk
