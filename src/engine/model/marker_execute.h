#pragma once
// The marker-side steps of execute: validation, layers and their relation
// texts, the rotation option and the result rows of the executed marker.
#include <string>

#include "engine/geometry/outline_scanner.h"
#include "engine/model/marker.h"
#include "engine/model/run_context.h"

namespace qlk {

// 0 or the first marker error code (2-5, 11-17) of validation level 1, then
// the references the search would follow: 8 a fabric construction's shape,
// 16 a group's fabric, 20 a bind member.
int validate_marker(const marker_t& m);
int check_references(const marker_t& m);
// Trims the containers, validates at the marker's level (the error code is
// kept in the marker), merges single value groups, builds the layer matrix,
// expands the binds into bind stencils and applies the rotation option.
// 0 or a status; a failure names its step in `failed_step` ("valid",
// "layers" or "bind"), the note that closes the timing event.
int before_execute(marker_t& m, outline_scanner_t& scanner, const char** failed_step = nullptr);
// Layer numbers of the instance shapes and the (L+1) x (L+1) relation texts.
int build_layer_matrix(marker_t& m);
// The relation text of a cell from the keys of its row and column layers
// (a key is a layer's construction count less one; 0 for the fabric column).
std::string layer_relation_text(int row_key, int column_key);
// What the problem set-up reports for the buffer scaling: rows of the
// search state, entry records of the evaluation state and the average of
// the part entries' largest member sizes.
struct problem_size_t {
    int32_t rows = 0;
    int32_t entries = 0;
    int32_t member_size = 0;
};
// Scales the three buffer levels once for a small problem (the adjust flag
// is cleared either way); 1 when they changed, else 0.
int adjust_buffer_levels(marker_t& m, const problem_size_t& size);

// One row per stencil with its first record fresh; 0, 2 or 3.
int build_result_rows(const marker_t& m, run_context_t& rows);

}  // namespace qlk
