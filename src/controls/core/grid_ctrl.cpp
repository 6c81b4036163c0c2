#include "controls/core/grid_ctrl.h"

#include <algorithm>
#include <climits>

#include "controls/core/num_edit_rules.h"
#include "model/decimals.h"

namespace controls {

int32_t grid_atoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // atoi's overflow is undefined; a typed run of nines must stay bounded.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT32_MAX} + 1)
            value = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double grid_atof(std::string_view text) { return leading_number(text); }

std::string grid_format_int(int64_t value) {
    return std::to_string(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string grid_format_real(double value) { return FormatDouble(value, 2, true); }

std::string grid_format_real_trimmed(double value) { return FormatDouble(value, 2, false); }

std::string grid_format_kit_real(double value) { return FormatDouble(value, 6, false); }

int32_t grid_add_clamped(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        sum = b > 0 ? INT64_MAX : INT64_MIN;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int64_t grid_mul_clamped(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return product;
}

}  // namespace controls

using controls::GridEditor;

CGridCtrl::CGridCtrl(int rows, int cols, int fixed_rows, int fixed_cols) {
    SetColumnCount(cols);
    SetRowCount(rows);
    SetFixedRowCount(fixed_rows);
    SetFixedColumnCount(fixed_cols);
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::SetRowCount(int rows) {
    m_cells.resize(static_cast<size_t>(std::max(rows, 0)), std::vector<std::string>(static_cast<size_t>(m_cols)));
}

void CGridCtrl::SetColumnCount(int cols) {
    m_cols = std::max(cols, 0);
    for (auto& row : m_cells)
        row.resize(static_cast<size_t>(m_cols));
    m_edit_types.resize(static_cast<size_t>(m_cols), controls::kEditBox);
    m_value_types.resize(static_cast<size_t>(m_cols), controls::kValueText);
}

void CGridCtrl::SetFixedRowCount(int rows) { m_fixed_rows = std::max(rows, 0); }
void CGridCtrl::SetFixedColumnCount(int cols) { m_fixed_cols = std::max(cols, 0); }

bool CGridCtrl::IsValid(int row, int col) const {
    return row >= 0 && col >= 0 && row < GetRowCount() && col < m_cols;
}

bool CGridCtrl::IsCellFixed(int row, int col) const { return row < m_fixed_rows || col < m_fixed_cols; }

bool CGridCtrl::SetItemText(int row, int col, std::string text) {
    if (!IsValid(row, col))
        return false;
    m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
    return true;
}

std::string CGridCtrl::GetItemText(int row, int col) const {
    if (!IsValid(row, col))
        return {};
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void CGridCtrl::SetColumnEditType(int col, int kind) {
    if (col >= 0 && col < m_cols)
        m_edit_types[static_cast<size_t>(col)] = kind;
}

void CGridCtrl::SetColumnValueType(int col, int kind) {
    if (col >= 0 && col < m_cols)
        m_value_types[static_cast<size_t>(col)] = kind;
}

int CGridCtrl::GetColumnEditType(int col) const {
    return col >= 0 && col < m_cols ? m_edit_types[static_cast<size_t>(col)] : -1;
}

int CGridCtrl::GetColumnValueType(int col) const {
    return col >= 0 && col < m_cols ? m_value_types[static_cast<size_t>(col)] : -1;
}

void CGridCtrl::SetColumnHistory(int col, std::string file_name) {
    for (auto& entry : m_histories)
        if (entry.first == col) {
            entry.second = std::move(file_name);
            return;
        }
    m_histories.emplace_back(col, std::move(file_name));
}

std::string CGridCtrl::GetColumnHistory(int col) const {
    for (const auto& entry : m_histories)
        if (entry.first == col)
            return entry.second;
    return {};
}

void CGridCtrl::SetCellButton(int row, int col, bool on) {
    if (on)
        m_buttons.insert({row, col});
    else
        m_buttons.erase({row, col});
}

bool CGridCtrl::HasCellButton(int row, int col) const { return m_buttons.count({row, col}) != 0; }

void CGridCtrl::ClickCellButton(int row, int col) {
    if (m_owner && HasCellButton(row, col))
        m_owner->cell_button(row, col);
}

void CGridCtrl::SetFocusCell(int row, int col) { m_focus = IsValid(row, col) ? std::pair{row, col} : std::pair{-1, -1}; }

void CGridCtrl::ClearSelection() {
    m_selected.clear();
    ++m_selection_generation;
}

void CGridCtrl::SelectCell(int row, int col) {
    if (IsValid(row, col)) {
        m_selected.insert({row, col});
        ++m_selection_generation;
    }
}

void CGridCtrl::AutoSize() {
    if (m_view)
        m_view->auto_size();
}

void CGridCtrl::Invalidate() {
    if (m_view)
        m_view->repaint();
}

void CGridCtrl::refresh(bool auto_size) {
    if (auto_size)
        AutoSize();
    else
        Invalidate();
}

void CGridCtrl::add_to_cell(int row, int col, int64_t amount) {
    SetItemText(row, col, controls::grid_format_int(controls::grid_add_clamped(GetItemInt(row, col), amount)));
}

GridEditor CGridCtrl::shared_edit_rule(int row, int col) const {
    if (!m_editable || !IsValid(row, col) || IsCellFixed(row, col))
        return GridEditor::None;
    switch (GetColumnEditType(col)) {
    case controls::kEditBox:
        return GridEditor::Edit;
    case controls::kEditDropList:
        return GridEditor::DropList;
    default:
        return GridEditor::None;
    }
}

GridEditor CGridCtrl::kit_edit_rule(int row, int col) const {
    if (m_editable && IsValid(row, col) && !IsCellFixed(row, col) &&
        GetColumnEditType(col) == controls::kEditHistory)
        return GridEditor::History;
    return shared_edit_rule(row, col);
}

GridEditor CGridCtrl::OnEditCell(int row, int col, char32_t) { return kit_edit_rule(row, col); }

std::string CGridCtrl::normalise(int row, int col, std::string_view text, RealFormat format) const {
    switch (GetColumnValueType(col)) {
    case controls::kValueInteger:
        return controls::grid_format_int(clamp_int(row, col, controls::grid_atoi(text)));
    case controls::kValueReal: {
        const double value = clamp_real(row, col, controls::grid_atof(text));
        return format == RealFormat::TwoDecimals ? controls::grid_format_real(value)
                                                 : controls::grid_format_real_trimmed(value);
    }
    default:
        return std::string(text);
    }
}

void CGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    switch (GetColumnValueType(col)) {
    case controls::kValueInteger:
        text = controls::grid_format_int(controls::grid_atoi(text));
        break;
    case controls::kValueReal:
        text = controls::grid_format_kit_real(controls::grid_atof(text));
        break;
    default:
        break;
    }
    SetItemText(row, col, std::move(text));
    Invalidate();
}

void CGridCtrl::OnFillDropList(int, std::vector<std::string>&) {}

void CGridCtrl::OnLButtonDown(int row, int col) {
    if (!IsValid(row, col))
        return;
    ClearSelection();
    if (row < m_fixed_rows && col >= m_fixed_cols) {
        // A column header selects its column, or nothing in list mode.
        if (!m_list_mode)
            for (int r = m_fixed_rows; r < GetRowCount(); ++r)
                SelectCell(r, col);
        SetFocusCell(m_fixed_rows < GetRowCount() ? m_fixed_rows : -1, col);
        return;
    }
    if (IsCellFixed(row, col))
        return;
    SetFocusCell(row, col);
    if (m_list_mode)
        for (int c = m_fixed_cols; c < m_cols; ++c)
            SelectCell(row, c);
    else
        SelectCell(row, col);
}

void CGridCtrl::OnLButtonUp(int, int) {}
void CGridCtrl::OnRButtonUp(int, int) {}
void CGridCtrl::OnLButtonDblClk(int, int) {}

void CGridCtrl::TypeIntoColumn(int col, const std::string& text) {
    for (int row = m_fixed_rows; row < GetRowCount(); ++row)
        if (OnEditCell(row, col, 0) != GridEditor::None)
            OnEndEditCell(row, col, text);
}
