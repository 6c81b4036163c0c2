#pragma once
// Stripes and checks that are not straight: a line family is one polyline
// per stripe, all with the same number of points. A part matched to the
// pattern keeps its point at the same relative place between two stripes,
// so the family through a point is the family of curves interpolated at
// that place. Line constraints carry these curves, or the straight
// periodic lines, on a placement step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

struct family_line_t {
    std::vector<point_t> points;  // ordered along the line
    int32_t offset_x = 0, offset_y = 0;  // where the points are read
};

struct line_family_t {
    std::vector<family_line_t> lines;  // ordered across the stripes
};

// One curve as a prepared outline: points relative to its offset, their
// box and the margin pair of the candidate tests. A curve has no holes.
struct curve_outline_t {
    std::vector<point_t> points;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int32_t margin_low = 0, margin_high = 0;
    int32_t offset_x = 0, offset_y = 0;
};

struct outline_list_t {
    std::vector<curve_outline_t> outlines;
    int32_t processed = 0;
};

// Lines of the same source: a periodic definition (lines at base + first +
// k repeat) or a curve family.
struct line_source_t {
    int32_t periodic = 1;
    int32_t first = 0;
    int32_t repeat = 0;
    const line_family_t* family = nullptr;
};

struct line_state_t {
    int32_t base = 0;   // periodic
    int32_t limit = 0;  // periodic: the last line already covered
    outline_list_t curves;  // curve
};

struct line_constraint_t {
    const line_source_t* source = nullptr;
    std::unique_ptr<line_state_t> state;
    int32_t periodic = 0;
    int32_t crossing = 0;
};

struct line_constraint_list_t {
    std::vector<line_constraint_t> items;
    int32_t count = 0;
    int32_t processed = 0;
};

// 2 lines or more, each with the first line's point count (2 or more).
// A family whose lines differ in length is refused by every operation.
bool line_family_usable(const line_family_t& family);

// The curves of the family through `point` (family coordinates: point less
// origin) into `out`; 1 when built, 0 when the point lies in no cell or the
// family is not usable (out untouched). Lines run along y when along_y is
// set. Inverted, the curves take the mirrored place 1 - t between their two
// lines, as a mirrored part sees the stripes; a point on a line stays on
// the lines.
int line_family_through_point(outline_list_t& out, const line_family_t& family, point_t point, point_t origin,
                              bool along_y, int32_t margin, bool inverted = false);
// Relative place t of p between line row and row + 1 in the cell of
// column; -1 when it cannot be found.
double line_family_parameter(const line_family_t& family, point_t p, int32_t row, int32_t column);
int32_t line_family_spacing_y(const line_family_t& family);
int32_t line_family_spacing_x(const line_family_t& family);
void line_family_free(line_family_t& family);
// Moves a line, or every line, (points and offset) by (dx, dy); coordinates
// stop at the int32 range.
void family_line_translate(family_line_t& line, int32_t dx, int32_t dy);
void line_family_translate(line_family_t& family, int32_t dx, int32_t dy);

void curve_outlines_from_family(outline_list_t& out, const line_family_t& family, int32_t margin);
// Points relative to their least corner, which becomes the offset.
void curve_outline_from_points(curve_outline_t& outline, const std::vector<point_t>& points, int32_t margin);
void outline_list_copy(outline_list_t& target, const outline_list_t& source);
void outline_list_free(outline_list_t& list);

void line_constraint_prepare(line_constraint_t& constraint);
void line_constraints_free(line_constraint_list_t& list);
void line_constraints_resize(line_constraint_list_t& list, int32_t n);
// From index first on: curves start over, periodic limits go back one
// repeat before the first line.
void line_constraints_rebase(line_constraint_list_t& list, int32_t first, int32_t flag);

}  // namespace qlk
