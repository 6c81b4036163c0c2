#pragma once
// The lay-planning and material-calculation grids: each edit keeps the
// remaining sets of the plan, or the owning dialog's fabric records, in step
// with the cell. Quantities are added in 64 bits and clamped to int32, so a
// large typed count cannot wrap a remaining figure.
#include <cstdint>
#include <string>

#include "controls/core/grid_ctrl.h"

namespace controls {

// The fields of a lay row's fabric record that the calculation grids write.
// Lengths in hundredths of a millimetre; utilisations and the loss rate in
// per cent × 1000.
struct CalcFabricRecord {
    int32_t head_loss = 0;
    int32_t tail_loss = 0;
    int32_t other_loss = 0;
    int32_t loss_rate = 0;
    int32_t auto_usage = 0;
    int32_t manual_usage = 0;
    int32_t auto_length = 0;
    int32_t manual_length = 0;
    std::string remarks;
};

// The material-calculation dialog as its grids see it.
class CalcGridOwner {
public:
    virtual ~CalcGridOwner() = default;
    // N: the number of size columns.
    virtual int size_column_count() const = 0;
    // Rows above the first lay row (3 in the calculation dialog).
    virtual int rows_above_lays() const = 0;
    // The current fabric's record of lay record `index` (row − rows above − 1),
    // nullptr when there is none.
    virtual CalcFabricRecord* fabric_record(int index) = 0;
    // Unit code of the displayed lengths (appcore/units.h).
    virtual int length_unit() const = 0;
    // Manual marker length of the row from the usage typed in it.
    virtual void CalcLengthFromUsage(int row) = 0;
    // Usage and weight cells of the row from its record.
    virtual void CalcRow(int row) = 0;
    virtual void UpdateTotals() = 0;
};

}  // namespace controls

// Lay-split grid. Columns from the right (n = column count): file name n-1,
// plies n-2, selected sets n-3; sizes 1 .. n-4. Row 1 the ordered sets,
// row 2 the remaining sets, lays from row 3.
class CDepartGridCtrl : public CGridCtrl {
public:
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;
    void OnEndEditCell(int row, int col, std::string text) override;
    // The cell's integer plus the amount, written back with "%d".
    void AddToCell(int row, int col, int64_t amount) { add_to_cell(row, col, amount); }

    int m_nOldValue = 0;
    bool m_bAutoSize = false;

protected:
    int64_t clamp_int(int row, int col, int64_t value) const override;
};

// New-calculation grid: as the lay-split one with lays and losses. Columns
// from the right: loss rate n-1, other, tail, head loss n-2 .. n-4, file
// name n-5, lays n-6, plies n-7, selected sets n-8; sizes 1 .. n-9.
class CCalcMaterialGridCtrl : public CGridCtrl {
public:
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;
    void OnEndEditCell(int row, int col, std::string text) override;
    void AddToCell(int row, int col, int64_t amount) { add_to_cell(row, col, amount); }

    int m_nOldValue = 0;
    bool m_bAutoSize = false;

protected:
    int64_t clamp_int(int row, int col, int64_t value) const override;
    double clamp_real(int row, int col, double value) const override;
};

// Main grid of the calculation dialog: the editable figures of a lay row
// (manual utilisation N+6, losses N+7 .. N+9, loss rate N+10, usage N+11,
// remarks N+13) go into the row's fabric record. The project grid is the
// same with every column from N+5 on one further right.
class CCalcMarkerGridCtrl : public CGridCtrl {
public:
    explicit CCalcMarkerGridCtrl(controls::CalcGridOwner* owner = nullptr) : m_calc(owner) {}
    void SetCalcOwner(controls::CalcGridOwner* owner) { m_calc = owner; }
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;
    void OnEndEditCell(int row, int col, std::string text) override;

    double m_dOldValue = 0;
    bool m_bAutoSize = false;

protected:
    // Column of the automatic utilisation: N+5, or N+6 in the project grid.
    virtual int first_figure_column() const;
    double clamp_real(int row, int col, double value) const override;

    controls::CalcGridOwner* m_calc = nullptr;  // not owned
};

class CCalcProjectGridCtrl : public CCalcMarkerGridCtrl {
public:
    using CCalcMarkerGridCtrl::CCalcMarkerGridCtrl;
    // The old value of every cell asked for, then the kit's own rule.
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;

protected:
    int first_figure_column() const override;
};

// Price grid: per size column, row 1 the length, row 2 the unit price (the
// only row that edits), row 3 the total.
class CCalcPriceGridCtrl : public CGridCtrl {
public:
    explicit CCalcPriceGridCtrl(controls::CalcGridOwner* owner = nullptr) : m_calc(owner) {}
    void SetCalcOwner(controls::CalcGridOwner* owner) { m_calc = owner; }
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;
    void OnEndEditCell(int row, int col, std::string text) override;

    double m_dOldValue = 0;
    bool m_bAutoSize = false;

protected:
    double clamp_real(int row, int col, double value) const override;

private:
    int size_columns() const;
    controls::CalcGridOwner* m_calc = nullptr;  // not owned
};
