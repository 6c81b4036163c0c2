#include "engine/search/row_block_register.h"

namespace qlk {

void row_block_register(const stencil_row_t& block, int32_t flag, nesting_problem_t& p, int32_t column) {
    if (!block.lists)
        return;
    instance_row_t group;
    for (const orientation_list_t& list : *block.lists)
        for (const shape_variants_t& shape : list.shapes)
            for (const variant_record_t& v : shape.variants) {
                group.orientation = v.orientation;
                group.constructions.clear();
                for (size_t c = 0; c < v.placements.size(); ++c) {
                    const construction_record_t* rec = c < shape.constructions.size() ? &shape.constructions[c] : nullptr;
                    group.constructions.push_back(
                        {v.placements[c].entry, rec ? rec->second_copy : 0, rec ? rec->spacing : 0});
                }
                mark_instance_parts(p, group, column, flag != 0);
            }
}

}  // namespace qlk
