#pragma once
// The equal-part transformer: a part whose shape equals an earlier part's
// in another orientation is filled from that base part instead of being
// prepared again. The base's outlines, index lists and metrics are copied,
// mirrored and turned by the packed orientation that maps the base onto
// the target, and moved so that they lie over the target's own shape entry.
// The same transform carries a base's two complement outlines over to its
// equal copies. Also the release of the problem's part array.
#include <cstdint>
#include <vector>

#include "engine/geometry/loop_removal.h"
#include "engine/geometry/outline_scanner.h"
#include "engine/search/nesting_problem.h"

namespace qlk {

struct part_transformer_t {
    problem_part_t* target = nullptr;
    const problem_part_t* base = nullptr;
    const equal_part_link_t* link = nullptr;  // the base's link to the target
    // The base's shape entry outline under the link's orientation: where the
    // copied outlines lie before they are moved over the target's entry.
    point_list_t entry_copy;
    nesting_problem_t* problem = nullptr;
    loop_remover_t* cleanup = nullptr;     // the main context's
    outline_scanner_t* scanner = nullptr;  // the main context's
    orientation_t orientation;             // pivot (0, 0)
};

// The main preparation context's clean-up and scanner.
void part_transformer_init(part_transformer_t& t, nesting_problem_t& problem);
// Points the transformer at a target part and its base; false when the
// base has no link to the target.
bool part_transformer_set(part_transformer_t& t, int32_t target, int32_t base);

void transfer_copy(part_transformer_t& t, bool with_index_lists);
void transfer_recentre(part_transformer_t& t);
// No rounding: mirrors and quarter turns.
void transfer_exact(part_transformer_t& t);
// Any angle, rounded half away from zero, index lists kept.
void transfer_rotate(part_transformer_t& t);
// Any angle, then cleaned and straightened; index lists built anew.
void transfer_general(part_transformer_t& t);
// The transform the preparation chooses for the current link.
void transfer_part(part_transformer_t& t);
void transfer_complements(part_transformer_t& t);

// Releases every part's arrays and the array itself.
void problem_parts_free(std::vector<problem_part_t>& parts);

}  // namespace qlk
