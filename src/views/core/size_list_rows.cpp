#include "views/core/size_list_rows.h"

#include <algorithm>

#include "model/pttn.h"
#include "model/style.h"

namespace views {

namespace {

bool shown(const PttnRow& row, bool show_zero) { return show_zero || row.remaining + row.placed != 0; }

std::string size_name(const CPttn& piece, const PttnRow& row) {
    const CStyle* style = piece.m_pStyle;
    if (!style || row.size_index < 0 || row.size_index >= static_cast<int32_t>(style->m_arSizeNames.size()))
        return {};
    return style->m_arSizeNames[static_cast<size_t>(row.size_index)];
}

// Width as the original's byte counts gave it: a code page 936 character
// outside ASCII takes two bytes, as it takes two columns on the screen.
size_t text_width(const std::string& text) {
    size_t width = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            ++width;
        else if ((b & 0xC0) != 0x80)
            width += 2;
    }
    return width;
}

std::string pad(std::string text, size_t width) {
    const size_t used = text_width(text);
    if (used < width)
        text.append(width - used, ' ');
    return text;
}

}  // namespace

std::vector<int> SizeListRowMap(const CPttn& piece, bool show_zero) {
    std::vector<int> rows;
    for (int i = 0; i < piece.RowCount(); ++i)
        if (shown(piece.m_rows[static_cast<size_t>(i)], show_zero))
            rows.push_back(i);
    return rows;
}

int VisibleSizeRow(const CPttn& piece, int row, bool show_zero) {
    int count = 0;
    for (int i = 0; i <= row && i < piece.RowCount(); ++i)
        count += shown(piece.m_rows[static_cast<size_t>(i)], show_zero) ? 1 : 0;
    return count - 1;
}

std::vector<std::string> SizeListTexts(const CPttn& piece, const std::vector<int>& row_map, bool name_at_head) {
    std::vector<std::string> names;
    std::vector<std::string> counts;
    size_t width = 0;
    for (int i : row_map) {
        const PttnRow& row = piece.m_rows[static_cast<size_t>(i)];
        names.push_back(size_name(piece, row));
        counts.push_back(std::to_string(row.remaining));
        width = std::max(width, text_width(name_at_head ? names.back() : counts.back()));
    }
    std::vector<std::string> texts;
    for (size_t k = 0; k < names.size(); ++k)
        texts.push_back(name_at_head ? pad(names[k], width + 2) + counts[k] : pad(counts[k], width + 2) + names[k]);
    return texts;
}

std::optional<CRect> PlaceSizeListRect(const CPttn& piece, bool exists, bool scrolling, const CRect& client) {
    CRect target = piece.m_box_label_rect;
    if (piece.m_box_cell_rect.IsRectEmpty()) {
        target.left += kHiddenSizeListShift;
        target.right += kHiddenSizeListShift;
    }
    if (!scrolling)
        return target;
    CRect visible;
    if (exists && visible.IntersectRect(target, client))
        return target;
    return std::nullopt;
}

}  // namespace views
