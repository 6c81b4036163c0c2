#include "views/core/draw_output.h"

namespace views {

void DrawOutput::polyline(const CPoint* points, size_t count) {
    if (count == 0)
        return;
    move_to(points[0]);
    for (size_t i = 1; i < count; ++i)
        line_to(points[i]);
}

void DrawOutput::polygon(const CPoint* points, size_t count) {
    if (count == 0)
        return;
    move_to(points[count - 1]);
    for (size_t i = 0; i < count; ++i)
        line_to(points[i]);
}

void DrawOutput::pixel_polyline(const CPoint* points, size_t count, bool closed) {
    for (size_t i = 1; i < count; ++i)
        pixel_line(points[i - 1], points[i]);
    if (closed && count > 2)
        pixel_line(points[count - 1], points[0]);
}

}  // namespace views
