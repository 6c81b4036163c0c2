#include "engine/search/marker_search_state.h"

#include "engine/search/nesting_problem.h"

namespace qlk {

namespace {

int32_t slot_entry(const nesting_problem_t& p, int32_t shape, int32_t variant) {
    if (shape < 0 || static_cast<size_t>(shape) >= p.shape_slots.size())
        return -1;
    return p.shape_slots[static_cast<size_t>(shape)].entry[variant];
}

}  // namespace

void search_state_clear(marker_search_state_t& state) {
    state = marker_search_state_t{};
}

void build_identity_search_state(marker_search_state_t& state, const marker_t& m, const nesting_problem_t& p) {
    search_state_clear(state);
    for (int32_t s = 0; s < m.stencils.count && m.stencils.records; ++s) {
        const stencil_t& st = m.stencils.records[s];
        search_stencil_row_t& row = state.stencil_rows.emplace_back();
        row.column = s;
        for (int32_t i = 0; i < st.instance_count && st.instances; ++i) {
            const instance_t& in = st.instances[i];
            instance_row_t& ir = row.instances.emplace_back();
            for (int32_t k = 0; k < in.shape_count && in.shapes; ++k) {
                const instance_shape_t& is = in.shapes[k];
                for (int32_t c = 0; c < is.construction_count && is.constructions; ++c)
                    ir.constructions.push_back({slot_entry(p, is.constructions[c].shape_id, variant_stencil), 0,
                                                is.spacing[0]});
            }
        }
    }
    state.column_count = m.stencils.count;
    state.relations.assign(static_cast<size_t>(state.column_count) * static_cast<size_t>(state.column_count), {});
    for (int32_t f = 0; f < m.fabrics.fabrics.count; ++f) {
        const fabric_t& fab = m.fabrics.fabrics.items[f];
        if (fab.type < 0 || fab.type > 5)
            continue;  // type 6 lists special fabrics; type 7 has no row
        fabric_row_t& row = state.fabric_rows.emplace_back();
        row.fabric = f;
        instance_row_t& ir = row.instances.emplace_back();
        const int32_t variant = variant_fabric;
        for (int32_t c = 0; c < fab.constructions.count; ++c)
            ir.constructions.push_back({slot_entry(p, fab.constructions.items[c].shape_id, variant), 0, 0});
    }
}

}  // namespace qlk
