#include "engine/geometry/segment_projection.h"

namespace qlk {

rational_t project_point_on_segment(const segment_t& edge, point_t p) {
    const int64_t ox = diff32(p.x, edge.x1);
    const int64_t oy = diff32(p.y, edge.y1);
    const int64_t dx = edge.dx;
    const int64_t dy = edge.dy;
    if (dx == 0)
        return {oy, dy};
    if (dy == 0)
        return {ox, dx};
    return {oy * dy + dx * ox, dy * dy + dx * dx};
}

}  // namespace qlk
