#pragma once
// The overlap tolerance of the engine and the simplification distances of
// the three overlap levels (stencil shapes, fabric shapes, type-7 fabric
// shapes), and the outline-preparation fields of the geometry parameters.
// Lengths are engine units.
#include <cstdint>

#include "engine/model/engine_params.h"
#include "engine/model/marker.h"
#include "engine/support/param_store.h"

namespace qlk {

// v is the amount by which two outlines may overlap, or two measurements
// differ, and still count as equal. Fields v_plus_1 .. diag_eighth always
// follow v: set v, then call overlap_parameters_derive.
struct overlap_parameters_t {
    int32_t v = 0;
    int32_t v_plus_1 = 0;
    int32_t minus_v = 0;
    int32_t minus_v_minus_1 = 0;  // ~v
    int32_t v_squared = 0;        // 32-bit
    int32_t two_v = 0;
    int32_t diag_half = 0;    // round(sqrt(v^2 / 2)): closed-outline vertex tolerance
    int32_t diag_eighth = 0;  // round(sqrt(v^2 / 8)): open-outline vertex tolerance
    int32_t simplif_convex[3] = {};
    int32_t simplif_concave[3] = {};
};

inline constexpr int32_t overlap_default_v = 30;
inline constexpr const char* overlap_section_name = "overlap_parameters_t";

// v = 30; convex 85, 85 and (200 - v) >> 1 clamped to [5, 10000]; concave 1000.
void overlap_parameters_defaults(overlap_parameters_t& op);
void overlap_parameters_derive(overlap_parameters_t& op);
// v from the marker's base value; convex[k] from its overlap level k clamped
// to [5, 10000], concave[k] from its buffer level k clamped to [50, 10000].
void overlap_parameters_from_marker(overlap_parameters_t& op, const marker_t& m);
// Adds the section "overlap_parameters_t" with its six keys (v is not one)
// to a parameter store, so that store_load and store_save read and write
// the record's simplification values.
void overlap_parameters_io(overlap_parameters_t& op, param_store_t& store);

}  // namespace qlk
