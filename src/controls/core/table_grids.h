#pragma once
// The table grids of the order, lay-split, multi-fabric, cap and size
// exchange dialogs: which cells open an editor, how a typed value is
// normalised and what follows an edit. The dialogs build the columns and
// rows; the grids talk back through controls::GridOwner.
#include <string>
#include <vector>

#include "controls/core/grid_ctrl.h"

// Size grid of the piece-order dialogs (number, size name, sets, reversed
// sets). The owner may refuse a size name; a header press of column 2 or
// later starts column typing; a drag down or up a column copies the pressed
// cell into every cell it passed.
class COrderGridCtrl : public CGridCtrl {
public:
    void OnEndEditCell(int row, int col, std::string text) override;
    void OnLButtonDown(int row, int col) override;
    void OnLButtonUp(int row, int col) override;
    // Resize to contents when m_bAutoSize is set, else repaint.
    void Refresh() { refresh(m_bAutoSize); }

    bool m_bAutoSize = false;

protected:
    int64_t clamp_int(int row, int col, int64_t value) const override;

private:
    bool m_saved_list_mode = false;
    int m_fill_row = -1;
    int m_fill_col = -1;
};

// Upper grid of the multi-fabric lay-split dialog: only odd rows edit; the
// edited cell and its old text stay readable for the owner, which hears
// grid_changed(1) after every edit.
class CMultiDepartGridCtrl : public CGridCtrl {
public:
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;
    void OnEndEditCell(int row, int col, std::string text) override;

    bool m_bAutoSize = false;
    std::string m_strOldText;
    int m_nEditRow = -1;
    int m_nEditCol = -1;

protected:
    // Odd rows, and for the calculation dialog's grid not the last one.
    virtual bool row_editable(int row) const { return row % 2 == 1; }
};

// Upper grid of the new multi-fabric calculation: as the lay-split one, but
// its last row (the sums) never edits.
class CMultiCalcSumGridCtrl : public CMultiDepartGridCtrl {
protected:
    bool row_editable(int row) const override { return row % 2 == 1 && row != GetRowCount() - 1; }
};

// Lower grids of the two multi-fabric dialogs: grid_changed(2) after an edit.
class CMultiDepartSumGridCtrl : public CGridCtrl {
public:
    void OnEndEditCell(int row, int col, std::string text) override;
    bool m_bAutoSize = false;
};

class CMultiCalcGridCtrl : public CGridCtrl {
public:
    void OnEndEditCell(int row, int col, std::string text) override;
    bool m_bAutoSize = false;
};

// Size exchange grid: its rows list the sizes of every style in turn from
// row 1; a row's drop-down list holds the sizes of its style.
class CExchangeSizeGridCtrl : public CGridCtrl {
public:
    // The size names of each style of the piece box, in list order.
    void SetStyleSizes(std::vector<std::vector<std::string>> sizes) { m_style_sizes = std::move(sizes); }
    void OnFillDropList(int col, std::vector<std::string>& list) override;

private:
    std::vector<std::vector<std::string>> m_style_sizes;
};

// Cap material estimate grids: the fabric width (column 3) edits only in the
// rows the dialog lists.
class CCapEstimateGridCtrl : public CGridCtrl {
public:
    void SetWidthRows(std::vector<int> rows) { m_width_rows = std::move(rows); }
    controls::GridEditor OnEditCell(int row, int col, char32_t typed) override;
    void OnEndEditCell(int row, int col, std::string text) override;

private:
    std::vector<int> m_width_rows;
};

// Cap setup grids: column 1 never goes below 0.
class CCapSetupGridCtrl : public CGridCtrl {
public:
    void OnEndEditCell(int row, int col, std::string text) override;

protected:
    int64_t clamp_int(int row, int col, int64_t value) const override;
};

// The cap setup dialog's lower grid derives from this one; column 3 offers
// the five insert modes.
class CCapModeGridCtrl : public CGridCtrl {
public:
    void OnEndEditCell(int row, int col, std::string text) override;
    void OnFillDropList(int col, std::vector<std::string>& list) override;

protected:
    int64_t clamp_int(int row, int col, int64_t value) const override;
};

// Upper grid of the multi-fabric calculation project: the kit's own rules.
class CCalcProjectSumGridCtrl : public CGridCtrl {};

namespace controls {
// String ids of the insert modes of CCapModeGridCtrl's column 3, in list order.
inline constexpr int kCapModeStrings[] = {20323, 20324, 20325, 20333, 20334};
}  // namespace controls
