#include "engine/model/overlap_parameters.h"

#include <algorithm>
#include <cmath>

namespace qlk {

namespace {

int32_t rounded_root(double square) {
    return static_cast<int32_t>(std::sqrt(square) + 0.5);
}

}  // namespace

void overlap_parameters_derive(overlap_parameters_t& op) {
    const int32_t v = op.v;
    op.v_plus_1 = static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
    op.minus_v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    op.two_v = static_cast<int32_t>(static_cast<uint32_t>(v) * 2u);
    op.minus_v_minus_1 = ~v;
    op.v_squared = static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v));
    const double square = static_cast<double>(op.v_squared);
    op.diag_half = rounded_root(square * 0.5);
    op.diag_eighth = rounded_root(square * 0.125);
}

void overlap_parameters_defaults(overlap_parameters_t& op) {
    op = overlap_parameters_t{};
    op.v = overlap_default_v;
    op.simplif_convex[0] = 85;
    op.simplif_convex[1] = 85;
    op.simplif_convex[2] = std::clamp((200 - op.v) >> 1, 5, 10000);
    for (int32_t& c : op.simplif_concave)
        c = 1000;
    overlap_parameters_derive(op);
}

void overlap_parameters_from_marker(overlap_parameters_t& op, const marker_t& m) {
    op.v = m.overlap_base;
    const int32_t overlap[3] = {m.overlap_0, m.overlap_1, m.overlap_2};
    const int32_t buffer[3] = {m.buffer_0, m.buffer_1, m.buffer_2};
    for (int k = 0; k < 3; ++k) {
        op.simplif_convex[k] = std::clamp(overlap[k], 5, 10000);
        op.simplif_concave[k] = std::clamp(buffer[k], 50, 10000);
    }
    overlap_parameters_derive(op);
}

void overlap_parameters_io(overlap_parameters_t& op, param_store_t& store) {
    param_section_t& s = store_add_section(store, overlap_section_name);
    for (int k = 0; k < 3; ++k) {
        const std::string index = "[" + std::to_string(k) + "]";
        section_add_entry(s, &op.simplif_convex[k], "op->simplif_convex" + index);
        section_add_entry(s, &op.simplif_concave[k], "op->simplif_concave" + index);
    }
}

}  // namespace qlk
