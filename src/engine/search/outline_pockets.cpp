#include "engine/search/outline_pockets.h"

#include <cmath>
#include <cstdlib>

namespace qlk {

namespace {

bool has_slanted_edge(std::span<const point_t> points) {
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
        if (points[i].y != points[(i + 1) % n].y)
            return true;
    return false;
}

}  // namespace

void outline_pockets(std::vector<outline_pocket_t>& out, const outline_pocket_input_t& in) {
    out.clear();
    if (!in.outline)
        return;
    const point_list_t& outline = *in.outline;
    const int32_t n = outline.count();
    const int32_t m = static_cast<int32_t>(in.hull.size());
    if (n < 3 || m < 1)
        return;
    auto valid = [n](int32_t v) { return v >= 0 && v < n; };
    int32_t possible = 0;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t f = in.hull[static_cast<size_t>(i)], t = in.hull[static_cast<size_t>((i + 1) % m)];
        if (valid(f) && valid(t) && (f + 1) % n != t)
            ++possible;
    }
    out.reserve(static_cast<size_t>(possible));
    // Without a scale nothing can be measured against the part.
    if (!(in.area_scale != 0) || !(in.depth_scale != 0))
        return;
    std::vector<point_t> chain;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t f = in.hull[static_cast<size_t>(i)], t = in.hull[static_cast<size_t>((i + 1) % m)];
        if (!valid(f) || !valid(t) || (f + 1) % n == t)
            continue;
        const int32_t k = f == t ? n : (t > f ? t - f : t - f + n);
        int64_t area = 0;
        double depth = 0;
        if (f == t) {
            area = static_cast<int64_t>(outline_area2(outline.points));  // plain area
        } else {
            int64_t s = 0;
            for (int32_t e = 0; e <= k; ++e) {
                // The closed chain f .. t and back to f.
                const point_t a = outline[(f + e) % n];
                const point_t b = e == k ? outline[f] : outline[(f + e + 1) % n];
                s += (int64_t{a.x} - b.x) * (int64_t{b.y} + a.y);
            }
            area = s > 0 ? s / 2 : s / -2;
            const point_t pf = outline[f], pt = outline[t];
            const double dxh = static_cast<double>(int64_t{pf.x} - pt.x);
            const double dyh = static_cast<double>(int64_t{pt.y} - pf.y);
            const double l = std::sqrt(dxh * dxh + dyh * dyh);
            if (!(l > 0))
                continue;
            const double c = (dyh / l) * pf.x + (dxh / l) * pf.y;
            double largest = 0;
            for (int32_t e = 0; e <= k; ++e) {
                const point_t p = outline[(f + e) % n];
                const double d = (dxh / l) * p.y + (dyh / l) * p.x - c;
                if (d > largest)
                    largest = d;
            }
            depth = static_cast<double>(std::llabs(static_cast<long long>(largest)));
        }
        const double significance =
            (static_cast<double>(area) / in.area_scale + 1) * (depth / in.depth_scale + 1);
        if (!(significance >= outline_pocket_threshold))
            continue;
        chain.clear();
        for (int32_t e = k; e >= 0; --e)
            chain.push_back(outline[(f + e) % n]);
        if (f == t)
            chain.pop_back();  // the whole outline: its start once
        if (!has_slanted_edge(chain))
            continue;
        outline_pocket_t pocket;
        pocket.significance = significance;
        pocket.depth = static_cast<int64_t>(depth);
        pocket.area = area;
        copy_polygon(pocket.polygon, chain);
        polygon_prepare(pocket.polygon);
        polygon_area2(pocket.polygon);
        out.push_back(std::move(pocket));
    }
    out.shrink_to_fit();
}

}  // namespace qlk
