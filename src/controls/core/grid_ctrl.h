#pragma once
// The table grid the program's dialogs are built from, apart from any widget:
// cell texts, per-column edit and value kinds, the editing and mouse hooks the
// derived grids override, and the shared edit end. The widget
// (controls/grid_ctrl_widget.h) shows a grid and calls these hooks; tests
// call them directly.
//
// Numbers live in cells as text and are read back as atoi/atof would (the
// leading number, 0 when there is none), but locale-free, since Qt changes
// the process locale, and saturating: "99999999999" reads as INT_MAX.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace controls {

// Edit kinds of a column (SetColumnEditType).
inline constexpr int kEditReadOnly = 0;
inline constexpr int kEditBox = 1;
inline constexpr int kEditDropList = 2;
inline constexpr int kEditHistory = 4;
inline constexpr int kEditNoEditor = 8;

// Value kinds of a column (SetColumnValueType).
inline constexpr int kValueText = 0;
inline constexpr int kValueInteger = 1;
inline constexpr int kValueReal = 2;

// The editor a grid opens over a cell, or none.
enum class GridEditor { None, Edit, DropList, History };

// Leading integer of the text (blanks and a sign allowed), 0 when there is
// none; saturates at the int32 limits instead of overflowing.
int32_t grid_atoi(std::string_view text);
// Leading decimal number of the text, 0 when there is none.
double grid_atof(std::string_view text);
// "%d", the value clamped to int32.
std::string grid_format_int(int64_t value);
// "%.2f": two decimals, trailing zeros kept.
std::string grid_format_real(double value);
// Two decimals, then trailing zeros and a bare point removed ("12.5", "3").
std::string grid_format_real_trimmed(double value);
// "%f", then trailing zeros and a bare point removed: the kit's own rule.
std::string grid_format_kit_real(double value);
// a + b clamped to int32: quantities added in 64 bits never wrap.
int32_t grid_add_clamped(int64_t a, int64_t b);
// a × b saturated at the int64 limits, for products of typed counts.
int64_t grid_mul_clamped(int64_t a, int64_t b);

// What a grid tells the dialog that owns it. Every call has a default that
// does nothing, so an owner implements only what its grid sends.
class GridOwner {
public:
    virtual ~GridOwner() = default;
    // Before a size-name edit is stored: true refuses it (the cell keeps its
    // text); the owner has told the user why.
    virtual bool veto_edit(int row, const std::string& text) {
        (void)row, (void)text;
        return false;
    }
    // The upper (1) or lower (2) grid of a multi-fabric dialog was edited.
    virtual void grid_changed(int which) { (void)which; }
    // The "..." button over a cell was clicked.
    virtual void cell_button(int row, int col) { (void)row, (void)col; }
};

// What the grid asks of whatever shows it.
class GridView {
public:
    virtual ~GridView() = default;
    // Cells (or their number) changed: show them again.
    virtual void repaint() = 0;
    // Resize every column and row to its contents.
    virtual void auto_size() = 0;
};

}  // namespace controls

class CGridCtrl {
public:
    CGridCtrl(int rows = 0, int cols = 0, int fixed_rows = 0, int fixed_cols = 0);
    virtual ~CGridCtrl();
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    // Counts; texts of new cells are empty, removed cells are dropped.
    void SetRowCount(int rows);
    void SetColumnCount(int cols);
    void SetFixedRowCount(int rows);
    void SetFixedColumnCount(int cols);
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_cols; }
    int GetFixedRowCount() const { return m_fixed_rows; }
    int GetFixedColumnCount() const { return m_fixed_cols; }
    bool IsValid(int row, int col) const;
    bool IsCellFixed(int row, int col) const;

    // False for a cell outside the grid.
    bool SetItemText(int row, int col, std::string text);
    // Empty for a cell outside the grid.
    virtual std::string GetItemText(int row, int col) const;
    int GetItemInt(int row, int col) const { return controls::grid_atoi(GetItemText(row, col)); }
    double GetItemDouble(int row, int col) const { return controls::grid_atof(GetItemText(row, col)); }

    void SetColumnEditType(int col, int kind);
    void SetColumnValueType(int col, int kind);
    // -1 for a column that does not exist.
    int GetColumnEditType(int col) const;
    int GetColumnValueType(int col) const;

    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }
    // Whole-row selection.
    void SetListMode(bool on) { m_list_mode = on; }
    bool GetListMode() const { return m_list_mode; }
    // While set, one entry typed into the focus column fills every data row.
    void SetColumnTyping(bool on) { m_column_typing = on; }
    bool GetColumnTyping() const { return m_column_typing; }

    // History file of a column's combo editor, a bare file name in the data
    // folder; an empty name means no history.
    void SetColumnHistory(int col, std::string file_name);
    std::string GetColumnHistory(int col) const;

    // Cells that carry a "..." button.
    void SetCellButton(int row, int col, bool on);
    bool HasCellButton(int row, int col) const;
    const std::set<std::pair<int, int>>& cell_buttons() const { return m_buttons; }
    // The button of a cell was released on: tells the owner.
    void ClickCellButton(int row, int col);

    // Selection: a set of cells and a focus cell (-1, -1 for none).
    void SetFocusCell(int row, int col);
    std::pair<int, int> GetFocusCell() const { return m_focus; }
    void ClearSelection();
    void SelectCell(int row, int col);
    bool IsCellSelected(int row, int col) const { return m_selected.count({row, col}) != 0; }
    const std::set<std::pair<int, int>>& selected_cells() const { return m_selected; }
    // Bumped by every selection change, so the widget knows when to mirror it.
    unsigned selection_generation() const { return m_selection_generation; }

    void SetOwner(controls::GridOwner* owner) { m_owner = owner; }  // not owned
    void SetView(controls::GridView* view) { m_view = view; }       // not owned
    // Refresh as the kit does it: resize to contents, or show the cells again.
    void AutoSize();
    void Invalidate();

    // Which editor opens over the cell (typed: the character that started the
    // edit, 0 for none). Derived grids add their cell rule and bookkeeping.
    virtual controls::GridEditor OnEditCell(int row, int col, char32_t typed);
    // An editor closed with this text.
    virtual void OnEndEditCell(int row, int col, std::string text);
    // Fills a drop-down list editor of the column.
    virtual void OnFillDropList(int col, std::vector<std::string>& list);
    // Mouse hooks on a cell; (-1, -1) where no cell lies under the pointer.
    virtual void OnLButtonDown(int row, int col);
    virtual void OnLButtonUp(int row, int col);
    virtual void OnRButtonUp(int row, int col);
    virtual void OnLButtonDblClk(int row, int col);

    // Column typing: the entry goes through the editor rules of every data
    // row of the column in turn.
    void TypeIntoColumn(int col, const std::string& text);

protected:
    // The rule the derived grids share: editable, valid, not fixed and an
    // edit kind that opens an editor (kinds 4 and 8 open none).
    controls::GridEditor shared_edit_rule(int row, int col) const;
    // The kit's own: as above, but kind 4 opens the history combo.
    controls::GridEditor kit_edit_rule(int row, int col) const;

    enum class RealFormat { TwoDecimals, Trimmed };
    // The shared edit end's normalising: integer columns through
    // clamp_int, real ones through clamp_real, text kept.
    std::string normalise(int row, int col, std::string_view text, RealFormat format) const;
    virtual int64_t clamp_int(int row, int col, int64_t value) const {
        (void)row, (void)col;
        return value;
    }
    virtual double clamp_real(int row, int col, double value) const {
        (void)row, (void)col;
        return value;
    }
    // The last step of an edit end.
    void refresh(bool auto_size);
    // cell + amount, written back with "%d" (clamped to int32).
    void add_to_cell(int row, int col, int64_t amount);

    controls::GridOwner* m_owner = nullptr;

private:
    std::vector<std::vector<std::string>> m_cells;
    int m_cols = 0;
    int m_fixed_rows = 0;
    int m_fixed_cols = 0;
    std::vector<int> m_edit_types;
    std::vector<int> m_value_types;
    std::vector<std::pair<int, std::string>> m_histories;
    std::set<std::pair<int, int>> m_buttons;
    bool m_editable = true;
    bool m_list_mode = false;
    bool m_column_typing = false;
    std::pair<int, int> m_focus{-1, -1};
    std::set<std::pair<int, int>> m_selected;
    unsigned m_selection_generation = 0;
    controls::GridView* m_view = nullptr;
};
