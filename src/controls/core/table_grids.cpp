#include "controls/core/table_grids.h"

#include <algorithm>

#include "platform/string_table.h"

using controls::GridEditor;

void COrderGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    if (col == 1 && m_owner && m_owner->veto_edit(row, text))
        return;
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    Invalidate();
}

int64_t COrderGridCtrl::clamp_int(int row, int col, int64_t value) const {
    if (col != 3)
        return value;
    // Reversed sets: none below 0 and never more than the row's sets.
    value = std::max<int64_t>(value, 0);
    return std::min<int64_t>(value, GetItemInt(row, 2));
}

void COrderGridCtrl::OnLButtonDown(int row, int col) {
    if (!IsValid(row, col) || (row == 0 && col == 0))
        return;
    if (row == 0 && col >= 2) {
        m_saved_list_mode = GetListMode();
        SetListMode(false);
        SetColumnTyping(true);
    } else {
        SetColumnTyping(false);
    }
    // A press anywhere but a data cell of column 2 on forgets the fill source,
    // so a later release cannot copy an old cell over the column.
    if (row >= 1 && col >= 2) {
        m_fill_row = row;
        m_fill_col = col;
    } else {
        m_fill_row = m_fill_col = -1;
    }
    CGridCtrl::OnLButtonDown(row, col);
}

void COrderGridCtrl::OnLButtonUp(int row, int col) {
    if (!IsValid(row, col) || (row == 0 && col == 0))
        return;
    if (row == 0 && col >= 2)
        SetListMode(m_saved_list_mode);
    if (row >= 1 && col >= 2 && col == m_fill_col && IsValid(m_fill_row, m_fill_col)) {
        const std::string text = GetItemText(m_fill_row, m_fill_col);
        ClearSelection();
        for (int r = std::min(row, m_fill_row); r <= std::max(row, m_fill_row); ++r) {
            SetItemText(r, col, text);
            SelectCell(r, col);
        }
        Invalidate();
    }
    CGridCtrl::OnLButtonUp(row, col);
}

GridEditor CMultiDepartGridCtrl::OnEditCell(int row, int col, char32_t) {
    if (!row_editable(row))
        return GridEditor::None;
    const GridEditor editor = shared_edit_rule(row, col);
    if (editor != GridEditor::None) {
        m_strOldText = GetItemText(row, col);
        m_nEditRow = row;
        m_nEditCol = col;
    }
    return editor;
}

void CMultiDepartGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    std::string stored = normalise(row, col, text, RealFormat::TwoDecimals);
    // A fabric number cannot be cleared: the old one comes back.
    if (col == 0 && stored.empty())
        stored = m_strOldText;
    SetItemText(row, col, std::move(stored));
    if (m_owner)
        m_owner->grid_changed(1);
    refresh(m_bAutoSize);
}

void CMultiDepartSumGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    if (m_owner)
        m_owner->grid_changed(2);
    refresh(m_bAutoSize);
}

void CMultiCalcGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    if (m_owner)
        m_owner->grid_changed(2);
    refresh(m_bAutoSize);
}

void CExchangeSizeGridCtrl::OnFillDropList(int, std::vector<std::string>& list) {
    const int focus_row = GetFocusCell().first;
    if (focus_row < 1)
        return;
    long long total = 0;
    for (const auto& sizes : m_style_sizes) {
        total += static_cast<long long>(sizes.size());
        if (total >= focus_row) {
            list.insert(list.end(), sizes.begin(), sizes.end());
            return;
        }
    }
}

GridEditor CCapEstimateGridCtrl::OnEditCell(int row, int col, char32_t) {
    if (col == 3 && std::find(m_width_rows.begin(), m_width_rows.end(), row) == m_width_rows.end())
        return GridEditor::None;
    return shared_edit_rule(row, col);
}

void CCapEstimateGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    AutoSize();
}

void CCapSetupGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    AutoSize();
}

int64_t CCapSetupGridCtrl::clamp_int(int, int col, int64_t value) const {
    return col == 1 ? std::max<int64_t>(value, 0) : value;
}

void CCapModeGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    AutoSize();
}

int64_t CCapModeGridCtrl::clamp_int(int, int col, int64_t value) const {
    return col == 1 ? std::max<int64_t>(value, 0) : value;
}

void CCapModeGridCtrl::OnFillDropList(int col, std::vector<std::string>& list) {
    if (col != 3)
        return;
    for (int id : controls::kCapModeStrings)
        list.push_back(platform::strings().get(id));
}
