#pragma once
// Rules of the colour list boxes and the drag-and-drop list box, apart from
// any widget. Colours are COLORREF values, 0x00BBGGRR.
#include <cstdint>
#include <string>
#include <vector>

namespace controls {

// The palette list holds 8 items a column, so list item i shows table entry
// (i mod 8) × 8 + i div 8: the swatch in row r, column c is entry r × 8 + c.
int color_list_entry(int item);

// Red, green and blue each replaced by 255 minus itself.
uint32_t inverse_color(uint32_t colorref);

// One line of the drag-and-drop list: its text and text colour (0: the
// system colours).
struct DragListLine {
    std::string text;
    uint32_t color = 0;
    bool operator==(const DragListLine&) const = default;
};

// What a drop did: whether a line moved and which line is selected after
// it (-1: the selection is left alone).
struct DropOutcome {
    bool moved = false;
    int selected = -1;
};

// Drops line `drag` above line `drop` (`drop` equal to the line count puts
// it at the end; -1, below the last line, moves nothing). Nothing moves when
// either index is at or above the locked index, so the locked lines stay and
// nothing lands above the line after them.
DropOutcome drop_line(std::vector<DragListLine>& lines, int drag, int drop, int locked_index);

// Period in milliseconds of the auto-scroll with the pointer `distance`
// pixels beyond the list's edge: 250 within the first line height, 125 within
// the second, and so on (integer divisions).
int auto_scroll_period(int distance, int line_height);

// The drop line after one auto-scroll tick (down: towards the end), kept
// within the list: at most `count` (the end), at least 0. -1 (below the
// last line) counts as the end.
int scroll_drop_index(int drop, int count, bool down);

}  // namespace controls
