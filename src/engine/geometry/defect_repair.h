#pragma once
// Outline defects and their repair, as the outline preparation uses them: a
// defect is a crossing of the outline with itself (found by loop removal)
// or a vertex the scanner would drop (a repeated point or a collinear
// vertex). A repair step removes loops, then the dropped vertices; it
// succeeds while the defect count falls.
#include <cstdint>

#include "engine/geometry/loop_removal.h"
#include "engine/geometry/outline_scanner.h"

namespace qlk {

struct defect_repair_t {
    int32_t parameters[4] = {100, 10000, 0, 101};
    loop_remover_t* remover = nullptr;     // not owned
    outline_scanner_t* scanner = nullptr;  // not owned
    point_list_t outline;                  // the outline being repaired
    int32_t defects = 0;
};

// Counts the defects of a closed outline into r.defects and copies it.
int32_t analyse_defects(defect_repair_t& r, const point_list_t& outline);
// One repair step on r.outline; true when the defect count fell.
bool repair_step(defect_repair_t& r);

}  // namespace qlk
