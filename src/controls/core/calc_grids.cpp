#include "controls/core/calc_grids.h"

#include <algorithm>

#include "appcore/units.h"
#include "geometry/rounding.h"

using controls::GridEditor;

namespace {

// Every figure rounded here is 0 or more, where halves up and halves away
// from zero agree; the saturating form keeps a huge ratio inside int32.
int32_t round_figure(double value) { return geometry::RoundToIntSat(value); }

int64_t grid_mul(int64_t a, int64_t b, int64_t c) {
    return controls::grid_mul_clamped(controls::grid_mul_clamped(a, b), c);
}

}  // namespace

GridEditor CDepartGridCtrl::OnEditCell(int row, int col, char32_t) {
    const int n = GetColumnCount();
    m_nOldValue = GetItemInt(row, col);
    if (row == 2 || (row == 1 && col >= n - 3) || col == n - 3)
        return GridEditor::None;
    return shared_edit_rule(row, col);
}

int64_t CDepartGridCtrl::clamp_int(int, int col, int64_t value) const {
    return col == GetColumnCount() - 2 && value <= 0 ? 1 : value;
}

void CDepartGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    const int n = GetColumnCount();
    SetItemText(row, col, normalise(row, col, text, RealFormat::TwoDecimals));
    const int64_t change = int64_t{GetItemInt(row, col)} - m_nOldValue;
    if (row == 1 && col >= 1 && col < n - 3) {
        AddToCell(2, col, change);
    } else if (row >= 3 && col >= 1 && col < n - 3) {
        AddToCell(2, col, controls::grid_mul_clamped(-change, GetItemInt(row, n - 2)));
        AddToCell(row, n - 3, change);
    } else if (row >= 3 && col == n - 2) {
        for (int c = 1; c <= n - 4; ++c)
            AddToCell(2, c, controls::grid_mul_clamped(-change, GetItemInt(row, c)));
    }
    refresh(m_bAutoSize);
}

GridEditor CCalcMaterialGridCtrl::OnEditCell(int row, int col, char32_t) {
    const int n = GetColumnCount();
    m_nOldValue = GetItemInt(row, col);
    if (row == 2 || (row == 1 && col >= n - 8) || col == n - 8)
        return GridEditor::None;
    return shared_edit_rule(row, col);
}

int64_t CCalcMaterialGridCtrl::clamp_int(int, int col, int64_t value) const {
    const int n = GetColumnCount();
    return (col == n - 7 || col == n - 6) && value <= 0 ? 1 : value;
}

double CCalcMaterialGridCtrl::clamp_real(int, int col, double value) const {
    const int n = GetColumnCount();
    if (col >= n - 4 && col <= n - 2)
        return std::max(value, 0.0);
    if (col == n - 1)
        return std::clamp(value, 0.0, 90.0);
    return value;
}

void CCalcMaterialGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    const int n = GetColumnCount();
    SetItemText(row, col, normalise(row, col, text, RealFormat::Trimmed));
    const int64_t change = int64_t{GetItemInt(row, col)} - m_nOldValue;
    const int64_t plies = GetItemInt(row, n - 7);
    const int64_t lays = GetItemInt(row, n - 6);
    if (row == 1 && col >= 1 && col < n - 8) {
        AddToCell(2, col, change);
    } else if (row >= 3 && col >= 1 && col < n - 8) {
        // Products saturate in 64 bits; the cell clamps the sum to int32.
        AddToCell(2, col, grid_mul(-change, plies, lays));
        AddToCell(row, n - 8, change);
    } else if (row >= 3 && (col == n - 7 || col == n - 6)) {
        const int64_t other = col == n - 7 ? lays : plies;
        for (int c = 1; c <= n - 9; ++c)
            AddToCell(2, c, grid_mul(-change, GetItemInt(row, c), other));
    }
    refresh(m_bAutoSize);
}

int CCalcMarkerGridCtrl::first_figure_column() const { return (m_calc ? m_calc->size_column_count() : 0) + 5; }

GridEditor CCalcMarkerGridCtrl::OnEditCell(int row, int col, char32_t) {
    const int above = m_calc ? m_calc->rows_above_lays() : 3;
    if (row >= 1 && row <= above)
        return GridEditor::None;
    m_dOldValue = GetItemDouble(row, col);
    return shared_edit_rule(row, col);
}

double CCalcMarkerGridCtrl::clamp_real(int, int col, double value) const {
    const int f = first_figure_column();
    if (col == f || col == f + 1)
        return std::clamp(value, 0.0, 100.0);
    if (col == f + 5)
        return std::clamp(value, 0.0, 90.0);
    if (col == f + 2 || col == f + 3 || col == f + 4 || col == f + 6)
        return std::max(value, 0.0);
    return value;
}

void CCalcMarkerGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::Trimmed));
    const int f = first_figure_column();
    controls::CalcFabricRecord* record =
        m_calc ? m_calc->fabric_record(row - m_calc->rows_above_lays() - 1) : nullptr;
    if (record && col >= f && col <= f + 6) {
        const double value = GetItemDouble(row, col);
        if (col == f + 1) {
            record->manual_usage = round_figure(value * 1000);
            if (record->manual_usage > record->auto_usage && record->manual_usage > 0) {
                const double old_usage = m_dOldValue * 1000;
                if (record->auto_usage < old_usage)
                    record->manual_length =
                        round_figure(static_cast<double>(record->manual_length) * old_usage / record->manual_usage);
                else
                    record->manual_length =
                        round_figure(static_cast<double>(record->auto_length) * record->auto_usage /
                                     record->manual_usage);
            }
        } else if (col >= f + 2 && col <= f + 4) {
            const int32_t units = appcore::length_to_units(value, m_calc->length_unit());
            (col == f + 2 ? record->head_loss : col == f + 3 ? record->tail_loss : record->other_loss) = units;
        } else if (col == f + 5) {
            record->loss_rate = round_figure(value * 1000);
        } else if (col == f + 6) {
            m_calc->CalcLengthFromUsage(row);
        }
        m_calc->CalcRow(row);
        m_calc->UpdateTotals();
    } else if (record && col == f + 8) {
        record->remarks = GetItemText(row, col);
    }
    refresh(m_bAutoSize);
}

int CCalcProjectGridCtrl::first_figure_column() const { return CCalcMarkerGridCtrl::first_figure_column() + 1; }

GridEditor CCalcProjectGridCtrl::OnEditCell(int row, int col, char32_t) {
    m_dOldValue = GetItemDouble(row, col);
    return kit_edit_rule(row, col);
}

int CCalcPriceGridCtrl::size_columns() const { return m_calc ? m_calc->size_column_count() : GetColumnCount() - 1; }

GridEditor CCalcPriceGridCtrl::OnEditCell(int row, int col, char32_t) {
    if (row != 2)
        return GridEditor::None;
    m_dOldValue = GetItemDouble(row, col);
    return shared_edit_rule(row, col);
}

double CCalcPriceGridCtrl::clamp_real(int row, int col, double value) const {
    // Every size column, the last one included.
    if (row == 2 && col >= 1 && col <= size_columns())
        return std::max(value, 0.0);
    return value;
}

void CCalcPriceGridCtrl::OnEndEditCell(int row, int col, std::string text) {
    SetItemText(row, col, normalise(row, col, text, RealFormat::Trimmed));
    if (row == 2 && col >= 1 && col <= size_columns()) {
        SetItemText(3, col, controls::grid_format_real_trimmed(GetItemDouble(2, col) * GetItemDouble(1, col)));
        if (m_calc)
            m_calc->UpdateTotals();
    }
    refresh(m_bAutoSize);
}
