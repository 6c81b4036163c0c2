#include "engine/geometry/separation.h"

#include <algorithm>
#include <cmath>

#include "engine/search/region_test.h"

namespace qlk {

namespace {

constexpr double value_tie = 0.001;
constexpr double chain_start_value = 2147483647.0;
constexpr double no_distance = 1e30;

using wide_t = __int128;

double cross_wide(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return static_cast<double>(static_cast<wide_t>(ax) * by - static_cast<wide_t>(ay) * bx);
}

const interval_list_set_t* chains_of(const chain_source_t& source, const nfp_t& record, int32_t loop) {
    return source.chains ? source.chains(source.user, record, loop) : published_loop_chains(nullptr, record, loop);
}

// The chains of one loop, computed when missing; null when they cannot be.
const interval_list_set_t* ready_chains(const chain_source_t& source, const nfp_t& record, int32_t loop,
                                        int32_t mode) {
    const interval_list_set_t* set = chains_of(source, record, loop);
    if (set && !set->lists.empty())
        return set;
    if (!source.compute || source.compute(source.user, record, loop, mode) != 1)
        return nullptr;
    set = chains_of(source, record, loop);
    return set && !set->lists.empty() ? set : nullptr;
}

// The pair's flag is `built`: every result the builder makes covers its
// record by pockets. Only a result made by hand without it is covered whole
// (mode 1), whose closed convex pieces of the forbidden loop give no room
// by the chain value rule.
int32_t single_pair_mode(const pair_result_t& pair) { return pair.built ? 0 : 1; }

point_t candidate_point(const separation_node_t& root, const separation_candidate_t& c) {
    return {root.offset.x + c.off_x, root.offset.y + c.off_y};
}

// Every edge of a chain: edge k runs from vertex k to k + 1 (wrapping) for
// every vertex k in the chain's ranges.
template <class Fn>
void for_each_chain_edge(const separation_candidate_t& c, Fn fn) {
    if (!c.chain || !c.loop)
        return;
    const std::vector<point_t>& pts = c.loop->points;
    const auto n = static_cast<int32_t>(pts.size());
    if (n < 2)
        return;
    for (const index_range_t& r : c.chain->ranges)
        for (int32_t k = std::max(r.lo, 0); k <= r.hi && k < n; ++k)
            fn(pts[static_cast<size_t>(k)], pts[static_cast<size_t>(k + 1 == n ? 0 : k + 1)]);
}

double box_value(separation_candidate_t& c, point_t p) {
    const int64_t x = p.x, y = p.y;
    const bool in_x = c.box_x0 <= x && x <= c.box_x1;
    const bool in_y = c.box_y0 <= y && y <= c.box_y1;
    if (in_x && in_y) {
        c.box_outside = 0;
        return static_cast<double>(std::min({x - c.box_x0, c.box_x1 - x, c.box_y1 - y, y - c.box_y0}));
    }
    if (in_y)
        return static_cast<double>(x < c.box_x0 ? x - c.box_x0 : c.box_x1 - x);
    if (in_x)
        return static_cast<double>(y < c.box_y0 ? y - c.box_y0 : c.box_y1 - y);
    // Beyond a corner: outside is negative on the sides, so it is here too.
    const double dx = static_cast<double>(x < c.box_x0 ? c.box_x0 - x : x - c.box_x1);
    const double dy = static_cast<double>(y < c.box_y0 ? c.box_y0 - y : y - c.box_y1);
    return -std::hypot(dx, dy);
}

double chain_value(const separation_node_t& root, const separation_candidate_t& c, point_t p) {
    const double margin = root.options ? root.options->margin : 0;
    double best = chain_start_value;
    for_each_chain_edge(c, [&](point_t a, point_t b) {
        const int64_t ex = int64_t{b.x} - a.x, ey = int64_t{b.y} - a.y;
        const int64_t px = int64_t{p.x} - a.x, py = int64_t{p.y} - a.y;
        const double len = std::hypot(static_cast<double>(ex), static_cast<double>(ey));
        if (len == 0)
            return;
        double d = cross_wide(ex, ey, px, py) / len;
        if (root.signed_mode && d > margin) {
            const double t = (static_cast<double>(px) * ex + static_cast<double>(py) * ey) / (len * len);
            if (t < 0 || t > 1) {
                const double qx = static_cast<double>(int64_t{p.x} - b.x), qy = static_cast<double>(int64_t{p.y} - b.y);
                d = std::min(std::hypot(static_cast<double>(px), static_cast<double>(py)), std::hypot(qx, qy));
            }
        }
        best = std::min(best, d);
    });
    return best;
}

// -1 when the values tie (signed mode), else 1 when y beats x.
int value_rule(const separation_node_t& root, double x, double y) {
    if (root.signed_mode) {
        if (std::fabs(x - y) < value_tie)
            return -1;
        const double m = root.options ? root.options->margin : 0;
        if (y > m)
            return x <= m || std::fabs(x) > std::fabs(y) ? 1 : 0;
        return x <= m && y > x ? 1 : 0;
    }
    return y > x ? 1 : 0;
}

int32_t chain_vertex_count(const separation_candidate_t& c) {
    int32_t n = 0;
    if (c.chain)
        for (const index_range_t& r : c.chain->ranges)
            n += r.hi - r.lo + 1;
    return n;
}

int32_t chain_range_count(const separation_candidate_t& c) {
    return c.chain ? static_cast<int32_t>(c.chain->ranges.size()) : 0;
}

// Step 5 of the tie-break: per edge, the turn of the edge's midpoint seen
// from P against the chain's vertex nearest to P.
std::vector<double> edge_measures(const separation_candidate_t& c, point_t p) {
    std::vector<double> out;
    if (!c.chain || !c.loop || c.loop->points.empty())
        return out;
    const std::vector<point_t>& pts = c.loop->points;
    const auto n = static_cast<int32_t>(pts.size());
    bool found = false;
    wide_t best = 0;
    point_t v{0, 0};
    for (const index_range_t& r : c.chain->ranges)
        for (int32_t k = std::max(r.lo, 0); k <= r.hi && k < n; ++k) {
            const point_t q = pts[static_cast<size_t>(k)];
            const wide_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
            const wide_t d2 = dx * dx + dy * dy;
            if (!found || d2 < best) {
                found = true;
                best = d2;
                v = q;
            }
        }
    const double vd2 = static_cast<double>(best);
    for_each_chain_edge(c, [&](point_t a, point_t b) {
        const int64_t mx = (int64_t{a.x} + b.x) >> 1, my = (int64_t{a.y} + b.y) >> 1;
        const double cr = cross_wide(int64_t{v.x} - p.x, int64_t{v.y} - p.y, mx - p.x, my - p.y);
        out.push_back(vd2 > 0 ? (cr < 0 ? -1.0 : 1.0) * cr * cr / vd2 : 0.0);
    });
    return out;
}

separation_candidate_t* best_candidate_of(separation_node_t& root, std::vector<separation_candidate_t>& cs) {
    separation_candidate_t* best = nullptr;
    for (separation_candidate_t& c : cs)
        if (!best || separation_candidate_wins(root, *best, c))
            best = &c;
    return best;
}

candidate_list_t& new_list(separation_node_t& node) {
    if (node.lists.size() == node.lists.capacity())
        node.lists.reserve(node.lists.empty() ? 2 : node.lists.size() * 2);
    return node.lists.emplace_back();
}

void push_candidate(candidate_list_t& list, const separation_candidate_t& c) {
    if (list.candidates.size() == list.candidates.capacity())
        list.candidates.reserve(list.candidates.empty() ? 2 : list.candidates.size() * 2);
    list.candidates.push_back(c);
}

// The edges near P of one loop.
double nearby_edges(const separation_node_t& root, const slab_outline_t& outline, point_t p,
                    std::vector<int32_t>& edges) {
    const auto n = static_cast<int32_t>(outline.points.size());
    double d = no_distance;
    if (n < 2)
        return d;
    if (root.conflict) {
        if (root.dir_x != 0 || root.dir_y != 0) {
            const int horizontal = std::abs(int64_t{root.dir_x}) >= std::abs(int64_t{root.dir_y}) ? 1 : 0;
            const int e = outline_axis_distance(outline, p, d, horizontal);
            if (e >= 0)
                edges.push_back(e);
        } else {
            const int e = outline_nearest_edge(outline, p, d);
            if (e >= 0) {
                edges.push_back(e);
                edges.push_back(e == 0 ? n - 1 : e - 1);
                edges.push_back(e == n - 1 ? 0 : e + 1);
            }
        }
        return d;
    }
    const point_t low = root.reach_low ? *root.reach_low : point_t{0, 0};
    const point_t high = root.reach_high ? *root.reach_high : point_t{0, 0};
    outline_edges_in_box(outline, {p.x - low.x, p.y - low.y}, {p.x + high.x, p.y + high.y}, edges);
    return d;
}

void loop_candidates(separation_node_t& root, separation_node_t& node, const nfp_t& record, point_t o, int32_t mode) {
    const chain_source_t& source = root.options->chains;
    const point_t p{root.offset.x + o.x, root.offset.y + o.y};
    std::vector<int32_t> edges;
    for (int32_t l = 0; l <= record.holes_count(); ++l) {
        candidate_list_t& list = new_list(node);
        const slab_outline_t& outline = *record_loop_outline(record, l);
        const int32_t loop_mode = l == 0 ? mode : 1 - mode;
        edges.clear();
        const double d = nearby_edges(root, outline, p, edges);
        if (edges.empty())
            continue;
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        const interval_list_set_t* chains = ready_chains(source, record, l, loop_mode);
        if (!chains) {
            root.ambiguous = 1;
            continue;
        }
        // Chains are sorted by their first vertex, empty ones last: only
        // those starting at or below the largest edge can hold one.
        const std::vector<interval_list_t>& all = chains->lists;
        const auto end = std::partition_point(all.begin(), all.end(), [&](const interval_list_t& c) {
            return !c.ranges.empty() && c.ranges.front().lo <= edges.back();
        });
        for (auto it = all.begin(); it != end; ++it) {
            const bool holds = std::any_of(edges.begin(), edges.end(),
                                           [&](int32_t e) { return interval_list_contains(*it, e) != 0; });
            if (!holds)
                continue;
            separation_candidate_t c;
            c.chain = &*it;
            c.loop = &outline;
            c.kind = loop_mode == 0 ? separation_kind_chain_pocket : separation_kind_chain_whole;
            c.off_x = o.x;
            c.off_y = o.y;
            c.overlap = root.conflict ? 1 : 0;
            c.value = root.conflict ? -d : 0;
            c.loop_index = l;
            push_candidate(list, c);
        }
    }
}

double squared_segment_distance(point_t p, point_t a, point_t b) {
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    const double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? (px * ex + py * ey) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = px - t * ex, qy = py - t * ey;
    return qx * qx + qy * qy;
}

// Distance from p along the line of the direction to the lane's segment;
// negative when the line misses it.
double distance_along(point_t p, int32_t dir_x, int32_t dir_y, point_t a, point_t b) {
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double den = double(dir_x) * ey - double(dir_y) * ex;
    if (den == 0)
        return -1;
    const double ax = double(a.x) - p.x, ay = double(a.y) - p.y;
    const double s = (ax * ey - ay * ex) / den;  // along the direction
    const double u = (ax * dir_y - ay * dir_x) / den;  // along the segment
    if (u < 0 || u > 1)
        return -1;
    return std::fabs(s) * std::hypot(double(dir_x), double(dir_y));
}

void lane_candidate(separation_node_t& root, separation_node_t& node, const lane_set_t& set, point_t o) {
    const point_t p{root.offset.x + o.x, root.offset.y + o.y};
    const bool along = root.conflict && (root.dir_x != 0 || root.dir_y != 0);
    const int32_t tol = root.test ? root.test->t : 0;
    double best = no_distance;
    const lane_t* nearest = nullptr;
    auto consider = [&](const std::vector<lane_t>& lanes) {
        for (const lane_t& lane : lanes) {
            const point_t b{lane.left.x + lane.dx, lane.left.y + lane.dy};
            double d2;
            if (!along) {
                d2 = squared_segment_distance(p, lane.left, b);
            } else if (point_in_lane_band(lane, p.x, p.y, tol)) {
                d2 = 0;
            } else {
                const double d = distance_along(p, root.dir_x, root.dir_y, lane.left, b);
                if (d < 0)
                    continue;
                d2 = d * d;
            }
            if (d2 < best) {
                best = d2;
                nearest = &lane;
            }
        }
    };
    consider(set.lanes);
    for (const std::vector<lane_t>& h : set.holes)
        consider(h);
    if (!nearest)
        return;
    separation_candidate_t c;
    c.kind = separation_kind_lane;
    c.fixed = 1;
    c.value = -std::sqrt(best);
    c.lane = nearest;
    c.off_x = o.x;
    c.off_y = o.y;
    c.overlap = root.conflict ? 1 : 0;
    push_candidate(new_list(node), c);
}

const lane_set_t* lanes_of_entry(const pair_result_t& pair, int32_t entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= pair.lanes.size())
        return nullptr;
    return pair.lanes[static_cast<size_t>(entry)].get();
}

// Keeps the best candidate of every list, each list's value being its
// best candidate's.
void reduce_lists(separation_node_t& root, separation_node_t& node) {
    for (candidate_list_t& list : node.lists) {
        for (separation_candidate_t& c : list.candidates)
            separation_candidate_value(root, c);
        separation_candidate_t* best = best_candidate_of(root, list.candidates);
        if (!best)
            continue;
        const separation_candidate_t kept = *best;
        list.candidates.assign(1, kept);
        list.value = kept.value;
    }
}

// One list holding every candidate of the given lists; its value is the
// smallest of theirs.
candidate_list_t join_lists(const std::vector<const candidate_list_t*>& lists) {
    candidate_list_t out;
    bool any = false;
    for (const candidate_list_t* l : lists) {
        if (l->candidates.empty())
            continue;
        out.candidates.insert(out.candidates.end(), l->candidates.begin(), l->candidates.end());
        out.value = any ? std::min(out.value, l->value) : l->value;
        any = true;
    }
    return out;
}

int prepare_record_chains(const chain_source_t& source, const nfp_t& record, int32_t mode) {
    int ready = 1;
    for (int32_t l = 0; l <= record.holes_count(); ++l)
        if (!ready_chains(source, record, l, l == 0 ? mode : 1 - mode))
            ready = 0;
    return ready;
}

int prepare_node_chains(const chain_source_t& source, const pair_result_t& pair, const relation_node_t& node) {
    switch (node.kind) {
        case pair_node_box:
        case pair_node_never:
            return 1;
        case pair_node_all:
        case pair_node_any: {
            int ready = 1;
            for (const relation_node_t& child : node.children)
                if (child.kind != pair_node_never && !prepare_node_chains(source, pair, child))
                    ready = 0;
            return ready;
        }
        case pair_node_nfp: {
            if (!pair.header || node.entry < 0 || static_cast<size_t>(node.entry) >= pair.header->entries.size())
                return 1;
            const pair_entry_t& e = pair.header->entries[static_cast<size_t>(node.entry)];
            return e.record ? prepare_record_chains(source, *e.record, 0) : 1;
        }
        default:
            return 1;
    }
}

}  // namespace

double separation_chain_distance(const separation_candidate_t& c, point_t p) {
    if (c.fixed)
        return c.value;
    bool any = false;
    double m = 0;
    for_each_chain_edge(c, [&](point_t a, point_t b) {
        const int64_t ex = int64_t{b.x} - a.x, ey = int64_t{b.y} - a.y;
        const double len2 = static_cast<double>(ex) * ex + static_cast<double>(ey) * ey;
        if (len2 == 0)
            return;
        const double cr = cross_wide(ex, ey, int64_t{p.x} - a.x, int64_t{p.y} - a.y);
        const double v = (cr < 0 ? -1.0 : 1.0) * cr * cr / len2;
        m = any ? std::min(m, v) : v;
        any = true;
    });
    if (!any)
        return no_distance;
    return m < 0 ? -std::sqrt(-m) : std::sqrt(m);
}

double separation_candidate_value(const separation_node_t& root, separation_candidate_t& c) {
    if (c.fixed)
        return c.value;
    const point_t p = candidate_point(root, c);
    c.value = c.kind == separation_kind_box ? box_value(c, p) : chain_value(root, c, p);
    return c.value;
}

int separation_tie_break(separation_node_t& root, const separation_candidate_t& inc,
                         const separation_candidate_t& ch) {
    if (ch.kind != inc.kind)
        return ch.kind > inc.kind ? 1 : 0;
    if (ch.fixed != inc.fixed)
        return ch.fixed > inc.fixed ? 1 : 0;
    const double dc = separation_chain_distance(ch, candidate_point(root, ch));
    const double di = separation_chain_distance(inc, candidate_point(root, inc));
    if (dc < di - value_tie)
        return 1;
    if (dc > di + value_tie)
        return 0;
    if (ch.kind != separation_kind_chain_whole && ch.kind != separation_kind_chain_pocket) {
        root.ambiguous = 1;
        return 1;
    }
    const int32_t rc = chain_range_count(ch), ri = chain_range_count(inc);
    if (rc != ri)
        return rc < ri ? 1 : 0;
    const int32_t vc = chain_vertex_count(ch), vi = chain_vertex_count(inc);
    if (vc != vi)
        return vc < vi ? 1 : 0;
    const std::vector<double> mc = edge_measures(ch, candidate_point(root, ch));
    const std::vector<double> mi = edge_measures(inc, candidate_point(root, inc));
    const size_t n = std::min(mc.size(), mi.size());
    for (size_t k = 0; k < n; ++k)
        if (std::fabs(mc[k] - mi[k]) >= value_tie)
            return mc[k] < mi[k] ? 1 : 0;
    return 1;
}

int separation_candidate_wins(separation_node_t& root, const separation_candidate_t& incumbent,
                              const separation_candidate_t& challenger) {
    const int r = value_rule(root, incumbent.value, challenger.value);
    return r < 0 ? separation_tie_break(root, incumbent, challenger) : r;
}

int separation_list_wins(separation_node_t& root, const candidate_list_t& incumbent,
                         const candidate_list_t& challenger) {
    if (challenger.candidates.empty())
        return 0;
    if (incumbent.candidates.empty())
        return 1;
    const int r = value_rule(root, incumbent.value, challenger.value);
    if (r >= 0)
        return r;
    const double v = challenger.value;
    const separation_candidate_t* best = nullptr;
    for (const separation_candidate_t& c : challenger.candidates)
        if (std::fabs(c.value - v) < value_tie && (!best || separation_tie_break(root, *best, c)))
            best = &c;
    if (!best)
        return 1;
    for (const separation_candidate_t& c : incumbent.candidates)
        if (std::fabs(c.value - v) < value_tie && separation_tie_break(root, *best, c))
            return 0;
    return 1;
}

void separation_build(separation_node_t& root, separation_node_t& node, const relation_node_t* rel) {
    const pair_result_t& pair = *root.pair;
    node.pair = &pair;
    node.children.clear();
    node.lists.clear();
    const point_t ref{root.ref_x, root.ref_y};
    if (!rel) {
        node.type = separation_loop_leaf;
        if (!pair.primary)
            return;
        loop_candidates(root, node, *pair.primary, ref, single_pair_mode(pair));
        if (const lane_set_t* lanes = lanes_of_entry(pair, 0))
            lane_candidate(root, node, *lanes, ref);
        return;
    }
    const pair_entry_t* entry = nullptr;
    if ((rel->kind == pair_node_box || rel->kind == pair_node_nfp) && pair.header && rel->entry >= 0 &&
        static_cast<size_t>(rel->entry) < pair.header->entries.size())
        entry = &pair.header->entries[static_cast<size_t>(rel->entry)];
    switch (rel->kind) {
        case pair_node_all:
        case pair_node_any: {
            node.type = rel->kind == pair_node_all ? separation_all_of : separation_any_of;
            size_t kept = 0;
            for (const relation_node_t& child : rel->children)
                kept += child.kind != pair_node_never ? 1 : 0;
            node.children.reserve(std::max<size_t>(2, kept));
            for (const relation_node_t& child : rel->children) {
                if (child.kind == pair_node_never)
                    continue;
                separation_build(root, node.children.emplace_back(), &child);
            }
            return;
        }
        case pair_node_box: {
            node.type = separation_box_leaf;
            if (!entry || !entry->record)
                return;
            const int32_t margin = root.options->margin;
            separation_candidate_t c;
            c.kind = separation_kind_box;
            c.box_outside = 1;
            c.box_x0 = margin;
            c.box_y0 = margin;
            c.box_x1 = entry->record->width();
            c.box_y1 = entry->record->height();
            c.off_x = ref.x - entry->dx;
            c.off_y = ref.y - entry->dy;
            push_candidate(new_list(node), c);
            return;
        }
        case pair_node_nfp: {
            node.type = separation_loop_leaf;
            if (!entry || !entry->record)
                return;
            const point_t o{ref.x - entry->dx, ref.y - entry->dy};
            loop_candidates(root, node, *entry->record, o, 0);
            if (const lane_set_t* lanes = lanes_of_entry(pair, rel->entry))
                lane_candidate(root, node, *lanes, o);
            return;
        }
        default:
            // Kinds the builder never makes constrain nothing.
            node.type = separation_all_of;
            return;
    }
}

void separation_evaluate(separation_node_t& root, separation_node_t& node) {
    switch (node.type) {
        case separation_all_of: {
            std::vector<const candidate_list_t*> lists;
            for (separation_node_t& child : node.children) {
                separation_evaluate(root, child);
                lists.push_back(&child.lists[0]);
            }
            candidate_list_t joined = join_lists(lists);
            node.lists.assign(1, std::move(joined));
            return;
        }
        case separation_any_of: {
            const candidate_list_t* best = nullptr;
            for (separation_node_t& child : node.children) {
                separation_evaluate(root, child);
                if (!best || separation_list_wins(root, *best, child.lists[0]))
                    best = &child.lists[0];
            }
            candidate_list_t kept = best ? *best : candidate_list_t{};
            node.lists.assign(1, std::move(kept));
            return;
        }
        case separation_box_leaf: {
            reduce_lists(root, node);
            std::vector<const candidate_list_t*> lists;
            for (const candidate_list_t& l : node.lists)
                lists.push_back(&l);
            candidate_list_t joined = join_lists(lists);
            node.lists.assign(1, std::move(joined));
            return;
        }
        default: {
            reduce_lists(root, node);
            const candidate_list_t* best = nullptr;
            for (const candidate_list_t& l : node.lists)
                if (!best || separation_list_wins(root, *best, l))
                    best = &l;
            candidate_list_t kept = best ? *best : candidate_list_t{};
            node.lists.assign(1, std::move(kept));
            return;
        }
    }
}

int separation_test(const separation_options_t& options, separation_node_t& root, const pair_result_t& pair,
                    point_t a_pos, point_t b_pos, point_t a_ref, const void* part_a, const void* part_b,
                    const separation_anchors_t& anchors) {
    root.ambiguous = 0;
    root.conflict = 0;
    root.children.clear();
    root.lists.clear();
    if (pair.entry_count == 0)
        return 0;
    root.offset = {b_pos.x - a_pos.x, b_pos.y - a_pos.y};
    root.pair = &pair;
    root.pair_ref = &pair;
    root.options = &options;
    root.part_a = part_a;
    root.part_b = part_b;
    root.reach_low = &anchors.reach_low;
    root.reach_high = &anchors.reach_high;
    root.dir_x = anchors.dir_x;
    root.dir_y = anchors.dir_y;
    root.signed_mode = anchors.signed_mode;
    int64_t w = 0, h = 0;
    pair_result_frame_extent(pair, w, h);
    root.ref_x = static_cast<int32_t>(w + a_pos.x - a_ref.x);
    root.ref_y = static_cast<int32_t>(h + a_pos.y - a_ref.y);
    const int32_t px = root.ref_x + root.offset.x, py = root.ref_y + root.offset.y;
    if (pair.never) {
        // No position of the pair is allowed.
        root.conflict = 1;
        return 1;
    }
    position_test_t& test = *root.test;
    if (pair.single) {
        root.conflict = pair.primary && position_in_region(test, *pair.primary, lanes_of_entry(pair, 0), px, py) ? 1 : 0;
        separation_build(root, root, nullptr);
    } else if (pair.header) {
        test.result = &pair;
        const relation_node_t& rel = pair.header->root;
        const int holds = rel.kind == pair_node_all ? relation_all_hold(test, rel, px, py)
                                                    : relation_any_holds(test, rel, px, py);
        root.conflict = holds ? 0 : 1;
        separation_build(root, root, &rel);
    }
    separation_evaluate(root, root);
    if (root.conflict)
        return 1;
    const candidate_list_t& list = root.lists[0];
    return !list.candidates.empty() && list.value >= options.distance_threshold ? 1 : 0;
}

int prepare_pair_chains(const chain_source_t& context, const pair_result_t& pair) {
    if (pair.single)
        return pair.primary ? prepare_record_chains(context, *pair.primary, single_pair_mode(pair)) : 1;
    return pair.header ? prepare_node_chains(context, pair, pair.header->root) : 1;
}

chain_source_t make_cover_chain_source(relation_work_store_t* store) {
    chain_source_t source;
    source.user = store;
    return source;
}

int32_t contact_kind(const separation_candidate_t& c) {
    switch (c.kind) {
        case separation_kind_box:
            return contact_box_range;
        case separation_kind_lane:
            return contact_lane_segment;
        default:
            return c.loop_index == 0 ? contact_outer_chain : contact_hole_chain;
    }
}

}  // namespace qlk
