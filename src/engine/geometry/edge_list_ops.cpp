#include "engine/geometry/edge_list_ops.h"

#include <algorithm>
#include <utility>

namespace qlk {

void translate_edge_list(edge_list_t& list, int32_t dx, int32_t dy) {
    for (edge_t& e : list.edges) {
        e.x1 += dx;
        e.y1 += dy;
        e.x2 += dx;
        e.y2 += dy;
        e.min_x += dx;
        e.min_y += dy;
        e.max_x += dx;
        e.max_y += dy;
    }
    list.min_x += dx;
    list.min_y += dy;
    list.max_x += dx;
    list.max_y += dy;
}

void mirror_edge_points(edge_list_t& list, const orientation_t& o) {
    std::vector<edge_t>& e = list.edges;
    const size_t n = e.size();
    switch (o.mirror_mode) {
    case 1:
    case 2:
        for (size_t i = 0, j = n; i < j--; ++i) {
            std::swap(e[i].x1, e[j].x1);
            std::swap(e[i].y1, e[j].y1);
        }
        for (edge_t& r : e) {
            if (o.mirror_mode == 1)
                r.x1 = o.twice_pivot_x - r.x1;
            else
                r.y1 = o.twice_pivot_y - r.y1;
        }
        break;
    case 3:
        for (edge_t& r : e) {
            r.x1 = o.twice_pivot_x - r.x1;
            r.y1 = o.twice_pivot_y - r.y1;
        }
        break;
    default:
        break;
    }
}

void transform_edge_points(edge_list_t& list, const orientation_t& o) {
    mirror_edge_points(list, o);
    if (o.rotation == 0 && o.cos == 1 && o.sin == 0 && o.tx == 0 && o.ty == 0)
        return;
    for (edge_t& r : list.edges) {
        const double x = r.x1, y = r.y1;
        r.x1 = round_half_away(x * o.cos - y * o.sin + o.tx);
        r.y1 = round_half_away(x * o.sin + y * o.cos + o.ty);
    }
}

void edge_points_bounds(edge_list_t& list) {
    if (list.edges.empty())
        return;
    list.min_x = list.max_x = list.edges[0].x1;
    list.min_y = list.max_y = list.edges[0].y1;
    for (const edge_t& r : list.edges) {
        list.min_x = std::min(list.min_x, r.x1);
        list.max_x = std::max(list.max_x, r.x1);
        list.min_y = std::min(list.min_y, r.y1);
        list.max_y = std::max(list.max_y, r.y1);
    }
}

bool fix_edge_links(edge_list_t& copy, const edge_list_t& source) {
    if (copy.edges.size() != source.edges.size())
        return false;
    copy.first_linked = source.first_linked;
    for (size_t i = 0; i < copy.edges.size(); ++i)
        copy.edges[i].link = source.edges[i].link;
    return true;
}

void intersect_interval_lists(std::vector<interval_t>& out, const std::vector<interval_t>& a,
                              const std::vector<interval_t>& b) {
    out.clear();
    for (const interval_t& s : a) {
        for (const interval_t& t : b) {
            const interval_t c{std::max(s.low, t.low), std::min(s.high, t.high)};
            if (c.high < c.low)
                continue;
            out.push_back(c);
            if (c == s)
                break;
        }
    }
}

void segment_line_parameter(point_t p, point_t q, point_t r, point_t s, int64_t& num, int64_t& den) {
    const int64_t ly = int64_t{p.y} - q.y, lx = int64_t{p.x} - q.x;
    den = (int64_t{s.x} - r.x) * ly - (int64_t{s.y} - r.y) * lx;
    num = (int64_t{p.x} - r.x) * ly - (int64_t{p.y} - r.y) * lx;
    if (den < 0) {
        den = -den;
        num = -num;
    }
}

}  // namespace qlk
