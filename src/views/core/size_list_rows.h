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

}  // namespace views
