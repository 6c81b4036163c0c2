#include "views/core/size_list_rows.h"

#include <algorithm>
#include <cstdint>

#include "model/pttn.h"
#include "model/style.h"

namespace views {

namespace {

bool shown(const PttnRow& row, bool show_zero) { return show_zero || int64_t{row.remaining} + row.placed != 0; }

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

bool SizeRangeDrag::Contains(int piece_index, int row) const {
    const auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    return between(piece_index, anchor_piece, current_piece) && between(row, anchor_row, current_row);
}

bool SizeRangeDrag::Highlight(bool inside, bool mark) const {
    if (!on || !inside)
        return mark;
    if (ctrl && shift)
        return true;
    return ctrl ? !mark : true;
}

void SizeRangeDrag::MoveTo(int x, int y, int cell_width, int row_height) {
    if (cell_width > 0)
        current_piece = anchor_piece + x / cell_width - (x < 0 ? 1 : 0);
    if (row_height > 0)
        current_row = y < 0 ? 0 : y / row_height;
}

bool IsRowInSelection(const SizeRangeDrag& drag, const CPttn& piece, int piece_index, int size_row, int top_row,
                      bool show_zero) {
    if (size_row < 0 || size_row >= piece.RowCount() || !shown(piece.m_rows[static_cast<size_t>(size_row)], show_zero))
        return false;
    return drag.Contains(piece_index, VisibleSizeRow(piece, size_row, show_zero) - top_row);
}

void ApplyRangeSelection(const SizeRangeDrag& drag, const std::vector<CPttn*>& shown_pieces,
                         const std::vector<int>& top_rows, bool show_zero) {
    const bool invert = drag.ctrl && !drag.shift;
    for (size_t i = 0; i < shown_pieces.size(); ++i) {
        CPttn& piece = *shown_pieces[i];
        const int top = i < top_rows.size() ? top_rows[i] : 0;
        for (int row = 0; row < piece.RowCount(); ++row) {
            if (!IsRowInSelection(drag, piece, static_cast<int>(i), row, top, show_zero))
                continue;
            int32_t& mark = piece.m_rows[static_cast<size_t>(row)].box_selected;
            mark = invert ? !mark : 1;
        }
    }
}

void ClearSizeSelection(const std::vector<CPttn*>& pieces) {
    for (CPttn* piece : pieces)
        for (PttnRow& row : piece->m_rows)
            row.box_selected = 0;
}

}  // namespace views
