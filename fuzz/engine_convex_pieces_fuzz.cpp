// Feeds outlines to the convex decomposition: any points, and either the
// outline's own reflex vertices or an arbitrary vertex list. Every input must
// end without a crash; a simple clockwise outline with its true reflex
// vertices must come back as convex pieces whose areas add up exactly.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/geometry/convex_decomposition.h"

namespace {

constexpr size_t max_points = 400;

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
    if (size < 1)
        return 0;
    const bool own_reflex = (data[0] & 1) == 0;
    const size_t count = data[0] >> 1;  // 0..127 points
    ++data;
    --size;
    qlk::point_list_t outline;
    for (size_t i = 0; i < count && i < max_points && size >= 4; ++i) {
        const int32_t x = take16(data, size) * 50;
        const int32_t y = take16(data, size) * 50;
        outline.points.push_back({x, y});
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
