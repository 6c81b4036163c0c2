#pragma once
// What the size list under a piece-box cell shows and where it goes, apart
// from the widget: one row per shown size row with the size name and the
// number still to place.
#include <optional>
#include <string>
#include <vector>

#include "geometry/rect.h"

class CPttn;

namespace views {

// A hidden piece's size list is moved this far right instead of being hidden.
inline constexpr int32_t kHiddenSizeListShift = 100000;

// The piece's size rows in list order: all of them with `show_zero`, else
// those with remaining + placed not 0.
std::vector<int> SizeListRowMap(const CPttn& piece, bool show_zero);
// The visible position of size row n: the shown rows among 0..n, minus 1.
int VisibleSizeRow(const CPttn& piece, int row, bool show_zero);
// The row texts. With `name_at_head` the size name padded to the longest
// name + 2, then the remaining count; otherwise the count padded to the
// longest count + 2, then the name. Names are the style's for the row's size.
std::vector<std::string> SizeListTexts(const CPttn& piece, const std::vector<int>& row_map, bool name_at_head);

// Where the piece's size list goes (CPttn::PlaceSizeListWindow): the piece's
// size-list rectangle, or for a hidden piece that rectangle moved
// kHiddenSizeListShift right. While the box scrolls a list that exists moves
// only when the rectangle comes into `client`, and none is created; nothing
// (nullopt) means leave it where it is.
std::optional<CRect> PlaceSizeListRect(const CPttn& piece, bool exists, bool scrolling, const CRect& client);

// The drag rectangle over the size lists, kept by the piece box for all its
// lists: pieces by their index among the shown pieces, rows by visible
// position less the list's top row. Both corners are inside.
struct SizeRangeDrag {
    bool on = false;     // a drag is running
    bool ctrl = false;   // held when the selection started
    bool shift = false;
    int anchor_piece = 0;
    int anchor_row = 0;
    int current_piece = 0;
    int current_row = 0;

    bool Contains(int piece_index, int row) const;
    // What a row shows: inside a running drag on with Ctrl and Shift, the
    // opposite of its mark with Ctrl alone, on otherwise; else its mark.
    bool Highlight(bool inside, bool mark) const;
    // The mouse at (x, y) of the anchor's list: whole cells from the anchor
    // piece (the quotient toward zero, one less left of the list), rows of
    // `row_height` (row 0 above the list).
    void MoveTo(int x, int y, int cell_width, int row_height);
};

// A shown size row of the piece at `piece_index` whose visible position less
// `top_row` lies in the running drag's rectangle.
bool IsRowInSelection(const SizeRangeDrag& drag, const CPttn& piece, int piece_index, int size_row, int top_row,
                      bool show_zero);
// Writes the rectangle into the size marks of the shown pieces (`top_rows`
// parallel to them): inverted with Ctrl alone, set otherwise.
void ApplyRangeSelection(const SizeRangeDrag& drag, const std::vector<CPttn*>& shown, const std::vector<int>& top_rows,
                         bool show_zero);
// Clears every size mark of the pieces.
void ClearSizeSelection(const std::vector<CPttn*>& pieces);

}  // namespace views
