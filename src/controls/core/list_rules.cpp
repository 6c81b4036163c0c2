#include "controls/core/list_rules.h"

#include <algorithm>

namespace controls {

int color_list_entry(int item) { return (item % 8) * 8 + item / 8; }

uint32_t inverse_color(uint32_t colorref) {
    const uint32_t r = 255 - (colorref & 0xff);
    const uint32_t g = 255 - ((colorref >> 8) & 0xff);
    const uint32_t b = 255 - ((colorref >> 16) & 0xff);
    return r | (g << 8) | (b << 16);
}

DropOutcome drop_line(std::vector<DragListLine>& lines, int drag, int drop, int locked_index) {
    const int count = static_cast<int>(lines.size());
    if (locked_index >= drop || locked_index >= drag || drag < 0 || drag >= count || drop > count)
        return {};
    if (drag < drop) {
        // Inserted first, then the dragged line removed: the moved line ends
        // just above the drop line.
        const DragListLine line = lines[static_cast<size_t>(drag)];
        lines.insert(lines.begin() + drop, line);
        lines.erase(lines.begin() + drag);
        return {true, drop - 1};
    }
    if (drag > drop) {
        const DragListLine line = lines[static_cast<size_t>(drag)];
        lines.erase(lines.begin() + drag);
        lines.insert(lines.begin() + drop, line);
        return {true, drop};
    }
    return {};
}

int auto_scroll_period(int distance, int line_height) {
    return 250 / (std::max(distance, 0) / std::max(line_height, 1) + 1);
}

int scroll_drop_index(int drop, int count, bool down) {
    if (drop < 0 || drop > count)
        drop = count;
    return down ? std::min(drop + 1, count) : std::max(drop - 1, 0);
}

}  // namespace controls
