#include "engine/geometry/hull_pockets.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/edge_list_ops.h"
#include "engine/geometry/overlap.h"

namespace qlk {

std::unique_ptr<pocket_extractor_t> pocket_extractor_create() {
    auto e = std::make_unique<pocket_extractor_t>();
    e->polyline.reserve(64);
    return e;
}

void pocket_extractor_free(std::unique_ptr<pocket_extractor_t>& extractor) { extractor.reset(); }

void pocket_extract(pocket_extractor_t& e) {
    if (!e.output)
        return;
    pocket_summary_t& out = *e.output;
    out = pocket_summary_t{};
    const int n = static_cast<int>(e.outline.size());
    const int h = static_cast<int>(e.hull.size());
    if (n < 3 || h < 2)
        return;
    const double a = static_cast<double>(e.reference_area2);
    const int64_t v = static_cast<int64_t>(a * e.min_area_percent / 100);
    const int64_t u = static_cast<int64_t>(a * e.important_area_percent / 100);
    for (int k = 0; k < h; ++k) {
        const int32_t c = e.hull[static_cast<size_t>(k)];
        const int32_t g = e.hull[static_cast<size_t>((k + 1) % h)];
        if (c < 0 || g < 0 || c >= n || g >= n)
            continue;
        e.polyline.clear();
        if (c < g) {
            if (g - c < 2)
                continue;
            e.polyline.assign(e.outline.begin() + c, e.outline.begin() + g + 1);
        } else {
            if (g + n - c + 1 <= 2)
                continue;
            e.polyline.assign(e.outline.begin() + c, e.outline.end());
            e.polyline.insert(e.polyline.end(), e.outline.begin(), e.outline.begin() + g + 1);
        }
        hull_pocket_t p;
        p.area = std::llabs(shoelace_sum(e.polyline));
        p.min_x = p.max_x = e.polyline[0].x;
        p.min_y = p.max_y = e.polyline[0].y;
        for (const point_t q : e.polyline)
            widen_box(p, q);
        p.width = diff32(p.max_x, p.min_x);
        p.height = diff32(p.max_y, p.min_y);
        p.start = c;
        p.length = static_cast<int32_t>(e.polyline.size()) - 1;
        p.important = p.area >= u ? 1 : 0;
        if (p.important)
            out.any_important = 1;
        const bool rejected = p.area <= v || (e.accept && !e.accept(e.key, p, e.problem));
        if (rejected) {
            if (!p.important)
                continue;
            p.accepted = 0;
        } else {
            p.accepted = 1;
            out.any_accepted = 1;
        }
        out.pockets.push_back(p);
    }
}

int32_t node_mark(int32_t flags, int32_t pocket, int32_t vertex) {
    const uint32_t kept = static_cast<uint32_t>(flags) & 0x80000000u;
    const uint32_t v = (static_cast<uint32_t>(vertex) & node_mark_vertex_mask) << node_mark_vertex_shift;
    const uint32_t k = static_cast<uint32_t>(2 * pocket + 1) & node_mark_pocket_bits;
    return static_cast<int32_t>(kept | v | k);
}

int pocket_mark_nodes(std::span<const point_t> outline, const pocket_summary_t& pockets,
                      std::vector<piece_t>& pieces) {
    const int n = static_cast<int>(outline.size());
    if (n < 2)
        return 0;
    // The pocket of every outline edge (chains do not overlap; the first wins).
    std::vector<int32_t> edge_pocket(static_cast<size_t>(n), -1);
    for (size_t k = 0; k < pockets.pockets.size(); ++k) {
        const hull_pocket_t& p = pockets.pockets[k];
        for (int s = 0; s < p.length; ++s) {
            int32_t& slot = edge_pocket[static_cast<size_t>((p.start + s) % n)];
            if (slot < 0)
                slot = static_cast<int32_t>(k);
        }
    }
    std::vector<int32_t> by_point(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        by_point[static_cast<size_t>(i)] = i;
    auto less = [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    auto at = [&](int32_t i) { return outline[static_cast<size_t>(i)]; };
    std::sort(by_point.begin(), by_point.end(), [&](int32_t a, int32_t b) { return less(at(a), at(b)); });
    int marked = 0;
    for (piece_t& piece : pieces) {
        for (piece_record_t& r : piece.records) {
            r.flags &= ~1;
            const point_t s{r.x, r.y}, e{r.x + r.dx, r.y + r.dy};
            auto it = std::lower_bound(by_point.begin(), by_point.end(), s,
                                       [&](int32_t i, point_t p) { return less(at(i), p); });
            for (; it != by_point.end() && at(*it) == s; ++it) {
                const int32_t k = edge_pocket[static_cast<size_t>(*it)];
                if (k < 0 || !(at((*it + 1) % n) == e))
                    continue;
                r.flags = node_mark(r.flags, k, *it);
                marked = 1;
                break;
            }
        }
    }
    return marked;
}

namespace {

bool boxes_meet(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, const pocket_region_t& q) {
    return ax0 <= q.x1 && q.x0 <= ax1 && ay0 <= q.y1 && q.y0 <= ay1;
}

double aspect(const pocket_match_part_t& p) {
    const double lo = std::min(p.width, p.height), hi = std::max(p.width, p.height);
    return hi > 0 ? lo / hi : 1.0;
}

// The copy of `mover`'s polygon stands at `placed`; moves it to `to`.
void move_copy(edge_list_t& copy, point_t& placed, point_t to) {
    translate_edge_list(copy, to.x - placed.x, to.y - placed.y);
    placed = to;
}

// Matches of the mover's primary copy, moved to offset o, against the
// holder's pocket regions with the base weight c.
void match_side(edge_list_t& copy, point_t& placed, const pocket_match_part_t& mover,
                const pocket_match_part_t& holder, std::vector<double>& best, std::vector<pocket_match_t>& out,
                int32_t vertex, point_t o, int c) {
    const std::vector<pocket_region_t>& regions = *holder.regions;
    const int32_t x0 = copy.min_x + (o.x - placed.x), y0 = copy.min_y + (o.y - placed.y);
    const int32_t x1 = copy.max_x + (o.x - placed.x), y1 = copy.max_y + (o.y - placed.y);
    bool any = false;
    for (const pocket_region_t& q : regions)
        if (boxes_meet(x0, y0, x1, y1, q)) {
            any = true;
            break;
        }
    if (!any)
        return;
    move_copy(copy, placed, o);
    for (size_t k = 0; k < regions.size(); ++k) {
        const pocket_region_t& q = regions[k];
        if (!boxes_meet(copy.min_x, copy.min_y, copy.max_x, copy.max_y, q))
            continue;
        const int am = c + (q.ratio > 1.2 ? 1 : 0);
        if (am <= 0 || q.polygon.first_linked < 0)
            continue;
        const double denominator = static_cast<double>(std::min(mover.area2, q.area2));
        if (denominator <= 0)
            continue;
        const double z = static_cast<double>(edge_lists_overlap_area2(copy, q.polygon)) / denominator;
        if (z > 0.5 && am + (z > 0.7 ? 1 : 0) >= 2 && z > best[k] - 0.02)
            out.push_back({vertex, z, o.x, o.y, static_cast<int32_t>(k)});
        best[k] = std::max(best[k], z);
    }
}

// Picks, per pocket region of the holder, the match whose secondary
// polygon of the mover covers most of the holder's primary polygon.
void choose(pocket_matcher_t& m, const pocket_match_part_t& mover, const pocket_match_part_t& holder,
            const std::vector<double>& best, const std::vector<pocket_match_t>& matches, int sign) {
    if (!mover.secondary || mover.secondary->first_linked < 0 || !holder.primary ||
        holder.primary->first_linked < 0)
        return;
    edge_list_t& copy = sign > 0 ? m.work_a : m.work_b;
    copy = *mover.secondary;
    point_t placed{0, 0};
    for (size_t j = 0; j < best.size(); ++j) {
        int32_t chosen = -1;
        int64_t largest = -1;
        for (const pocket_match_t& t : matches) {
            if (t.pocket != static_cast<int32_t>(j) || !(t.score > best[j] - 0.02))
                continue;
            move_copy(copy, placed, {sign * t.ox, sign * t.oy});
            const int64_t area = edge_lists_overlap_area2(copy, *holder.primary);
            if (area >= largest) {
                largest = area;
                chosen = t.vertex;
            }
        }
        if (chosen >= 0)
            m.preferred.push_back(chosen);
    }
}

bool has_regions(const pocket_match_part_t& p) { return p.regions && !p.regions->empty(); }

}  // namespace

void match_pockets(pocket_matcher_t& m) {
    m.preferred.clear();
    m.matches_a.clear();
    m.matches_b.clear();
    const pocket_match_part_t& a = m.a;
    const pocket_match_part_t& b = m.b;
    const int n = static_cast<int>(m.loop.size());
    if (!a.has_box || !b.has_box || (!has_regions(a) && !has_regions(b)) || n < 3 || !a.primary || !b.primary)
        return;
    m.best_a.assign(has_regions(a) ? a.regions->size() : 0, 0.0);
    m.best_b.assign(has_regions(b) ? b.regions->size() : 0, 0.0);
    m.work_a = *a.primary;
    m.work_b = *b.primary;
    point_t placed_a{0, 0}, placed_b{0, 0};
    int32_t lx = m.loop[0].x, ly = m.loop[0].y, hx = lx, hy = ly;
    for (const point_t p : m.loop) {
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    const double E = static_cast<double>(hx) - lx, F = static_cast<double>(hy) - ly;
    const double wa = a.width, ha = a.height, wb = b.width, hb = b.height;
    const double area_a = static_cast<double>(a.area2), area_b = static_cast<double>(b.area2);
    const double waste = static_cast<double>(int64_t{a.width} * a.height + int64_t{b.width} * b.height -
                                             a.area2 - b.area2);
    const bool similar = std::max(a.diameter, b.diameter) < 1.3 * std::min(a.diameter, b.diameter);
    const double min_aspect = std::min(aspect(a), aspect(b));
    for (int i = 0; i < n; ++i) {
        const point_t g = m.loop[static_cast<size_t>((i + n - 1) % n)];
        const point_t hv = m.loop[static_cast<size_t>(i)];
        const point_t nx = m.loop[static_cast<size_t>((i + 1) % n)];
        // Clockwise loop: its convex vertices turn right.
        if (orientation_sign(g, hv, nx) != side_right)
            continue;
        const double x = static_cast<double>(hv.x) - lx, y = static_cast<double>(hv.y) - ly;
        const double S = std::max(ha + y, F) - std::min(y, F - hb);
        const double V = std::max(wa + x, E) - std::min(x, E - wb);
        const double ratio = waste / (S * V + 1 - area_a - area_b);
        const double shape = (S > V ? V / S : S / V) / min_aspect;
        const int X = (ratio > 1.25 ? 1 : 0) + (similar && shape > 1.5 ? 1 : 0);
        if (!(ratio > 1.1))
            continue;
        const point_t o{static_cast<int32_t>(std::llround(x + b.x0 - a.x0 - (E - wb))),
                        static_cast<int32_t>(std::llround(y + b.y0 - a.y0 - (F - hb)))};
        auto weight = [&](const pocket_match_part_t& holder, int& c) {
            if (similar) {
                c = X;
                return true;
            }
            const double d = holder.diameter * holder.diameter;
            if (d <= 0)
                return false;
            const double Y = ((S - holder.height) * (S - holder.height) + (V - holder.width) * (V - holder.width)) / d;
            if (!(Y < 0.0225))
                return false;
            c = X + (Y < 0.0025 ? 1 : 0);
            return true;
        };
        int c = 0;
        if (has_regions(b) && !(similar && shape <= 0.8) && weight(b, c))
            match_side(m.work_a, placed_a, a, b, m.best_b, m.matches_b, i, o, c);
        if (has_regions(a) && !(similar && shape <= 0.8) && weight(a, c))
            match_side(m.work_b, placed_b, b, a, m.best_a, m.matches_a, i, {-o.x, -o.y}, c);
    }
    choose(m, a, b, m.best_b, m.matches_b, 1);
    choose(m, b, a, m.best_a, m.matches_a, -1);
    m.matches_a.clear();
    m.matches_b.clear();
}

}  // namespace qlk
