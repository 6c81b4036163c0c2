// Feeds outlines to the convex decomposition: any points (or, in star mode,
// one radius per vertex round the origin, which gives mostly simple
// outlines), and either the outline's own reflex vertices or an arbitrary
// vertex list. Every input must end without a crash; a simple clockwise
// outline with its true reflex vertices must come back as convex pieces
// whose areas add up exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/geometry/convex_decomposition.h"

namespace {

constexpr size_t max_points = 255;

int16_t take16(const uint8_t*& data, size_t& size) {
    if (size < 2) {
        size = 0;
        return 0;
    }
    const auto v = static_cast<int16_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const bool own_reflex = (data[0] & 1) == 0;
    const bool star = (data[0] & 2) != 0;
    const size_t count = std::min<size_t>(data[1], max_points);
    data += 2;
    size -= 2;
    qlk::point_list_t outline;
    for (size_t i = 0; i < count && size >= 2; ++i) {
        if (star) {
            const double r = 1000.0 + 40.0 * (take16(data, size) & 0x7fff);
            const double a = -2 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(count);
            outline.points.push_back({static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a)))});
        } else if (size >= 4) {
            const int32_t x = take16(data, size) * 50;
            const int32_t y = take16(data, size) * 50;
            outline.points.push_back({x, y});
        }
    }
    if (outline.points.empty())
        return 0;
    qlk::compute_bounds(outline);
    const int n = outline.count();
    std::vector<int32_t> listed;
    if (own_reflex) {
        for (int i = 0; i < n; ++i) {
            if (qlk::orientation_sign(outline[(i + n - 1) % n], outline[i], outline[(i + 1) % n]) == qlk::side_left)
                listed.push_back(i);
        }
    } else {
        while (size >= 2)
            listed.push_back(take16(data, size));
    }
    const bool checkable = own_reflex && n >= 3 && qlk::outline_self_intersects(outline.points, 1) == 0 &&
                           qlk::shoelace_sum(outline.points) < 0;
    std::vector<int32_t> second = listed;
    qlk::convex_decomposer_t d;
    std::vector<qlk::piece_t> pieces;
    qlk::convex_decompose(d, pieces, outline, listed, second);
    if (!checkable)
        return 0;
    int64_t sum = 0;
    for (const qlk::piece_t& p : pieces) {
        qlk::point_list_t l;
        for (const qlk::piece_record_t& r : p.records)
            l.points.push_back({r.x, r.y});
        if (l.count() < 3 || !qlk::is_convex_clockwise(l))
            std::abort();
        sum += qlk::shoelace_sum(l.points);
    }
    if (sum != qlk::shoelace_sum(outline.points))
        std::abort();
    return 0;
}
