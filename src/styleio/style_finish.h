#pragma once
// The steps run on the pieces of a style after its file has been read: the
// distribution over fabric records, notch cutting, grain-line alignment and
// the finishing of every row. Internal to the library; CutNotchesIntoOutlines
// and StampFileTime are public (style_reader.h).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/style.h"
#include "styleio/read_context.h"

namespace styleio::detail {

struct FabricRecord {
    std::string name;
    std::vector<int32_t> counts;       // per garment, by size
    std::vector<int32_t> left_counts;  // left pieces, by size; empty when not carried
};

// Turns one piece into a piece per fabric record (and a mirrored right piece
// for an unbalanced pair). Files before version 117 use the old rule.
void DistributeOverFabrics(ReadContext& ctx, CPttn* piece, const std::vector<FabricRecord>& records);

// Turns every size row about the origin so that the grain line points along
// +x. `graded_outlines` (grading files) are the pieces' outlines of all sizes,
// turned with them. Every element of a piece gets a presence flag of 1 in
// every row it has no flag for.
void AlignRowsToGrain(CStyle& style, const std::map<const CPttn*, CPttnElement*>& graded_outlines = {});

// For every piece: its index, then per row the move to the origin, loop
// removal and counter-clockwise winding (y up); then the companion geometry:
// refreshed in place (`fresh_companion` false) or built anew.
void FinishPieces(CStyle& style, bool fresh_companion);

// Reverses the row's outline when, at its first point of smallest x, the line
// to the preceding distinct point is not steeper than the line to the
// following one (winding 1: counter-clockwise with y up); winding 0 the reverse.
void SelectOutlineStart(CPttn& piece, int row, int winding);

}  // namespace styleio::detail
