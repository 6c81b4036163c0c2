#pragma once
// Turns the binds of a marker into stencils before execute: one bind stencil
// per bind holding copies of its members' outlines in the bind's frame, and
// an orientation model that reconciles the rotation and mirror options of
// the bound members. Angles in the model are degrees; a "unit" is 15
// degrees (24 make a turn) and mirror states count 0 or 12 units.
#include <cstdint>
#include <vector>

#include "engine/geometry/outline_scanner.h"
#include "engine/model/marker.h"

namespace qlk {

// Orientation sets by their step in units: none, free, or every step units.
inline constexpr int set_none = -1;
inline constexpr int set_free = 0;

int combine_sets(int a, int b);
int rotation_set_for_class(int rotation_class);
int mirror_set_x(int mirror_value);
int mirror_set_y(int mirror_value);
int rotation_class_of(int set);
// Within 0.1 degree of a multiple of 15 whose unit count the step divides;
// other angles only in the free set.
bool angle_allowed(int set, double degrees);

struct bind_outline_t {
    std::vector<point_t> points;
};

// The outlines of one member's constructions in the bind's frame.
std::vector<bind_outline_t> bind_member_geometry(const marker_t& m, const bind_member_t& member);

// 0, or 3 when a bind's members cannot agree on an orientation, or the
// status of a container or table that could not grow. Nothing happens
// without binds.
int bind_expand(marker_t& m, outline_scanner_t& scanner);

}  // namespace qlk
