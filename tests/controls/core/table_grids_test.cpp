#include "controls/core/table_grids.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using controls::GridEditor;

namespace {

// Rows and columns with the headers fixed, every data column editable.
void shape(CGridCtrl& grid, int rows, int cols, int fixed_cols = 1) {
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(fixed_cols);
}

struct RecordingOwner : controls::GridOwner {
    std::vector<int> changed;
    std::vector<std::pair<int, std::string>> asked;
    std::string refused_name;
    std::vector<std::pair<int, int>> buttons;

    bool veto_edit(int row, const std::string& text) override {
        asked.emplace_back(row, text);
        return text == refused_name;
    }
    void grid_changed(int which) override { changed.push_back(which); }
    void cell_button(int row, int col) override { buttons.emplace_back(row, col); }
};

struct CountingView : controls::GridView {
    int repaints = 0;
    int auto_sizes = 0;
    void repaint() override { ++repaints; }
    void auto_size() override { ++auto_sizes; }
};

}  // namespace

TEST(GridNumbers, ReadLikeAtoiAndAtofWithoutOverflow) {
    struct Row {
        const char* name;
        const char* text;
        int32_t as_int;
        double as_real;
    };
    for (const Row& r : {
             Row{"plain", "12", 12, 12},
             Row{"leading blanks and sign", "  -3x", -3, -3},
             Row{"decimal", "1.75", 1, 1.75},
             Row{"no number", "abc", 0, 0},
             Row{"empty", "", 0, 0},
             Row{"past int range", "99999999999", INT_MAX, 99999999999.0},
             Row{"past int range negative", "-99999999999", INT_MIN, -99999999999.0},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(controls::grid_atoi(r.text), r.as_int);
        EXPECT_DOUBLE_EQ(controls::grid_atof(r.text), r.as_real);
    }
    EXPECT_EQ(controls::grid_format_real(1.5), "1.50");
    EXPECT_EQ(controls::grid_format_real_trimmed(12.5), "12.5");
    EXPECT_EQ(controls::grid_format_real_trimmed(3.0), "3");
    EXPECT_EQ(controls::grid_format_kit_real(1.5), "1.5");
    EXPECT_EQ(controls::grid_format_int(int64_t{1} << 40), std::to_string(INT_MAX));
}

TEST(GridBase, ColumnKindsAnswerMinusOneOutside) {
    CGridCtrl grid;
    shape(grid, 3, 4);
    grid.SetColumnEditType(2, controls::kEditDropList);
    grid.SetColumnValueType(2, controls::kValueReal);
    EXPECT_EQ(grid.GetColumnEditType(2), controls::kEditDropList);
    EXPECT_EQ(grid.GetColumnValueType(2), controls::kValueReal);
    EXPECT_EQ(grid.GetColumnEditType(4), -1);
    EXPECT_EQ(grid.GetColumnValueType(-1), -1);
    EXPECT_FALSE(grid.SetItemText(3, 0, "x"));
    EXPECT_EQ(grid.GetItemText(3, 0), "");
}

TEST(GridBase, KitRuleOpensTheEditorOfTheColumnKind) {
    CGridCtrl grid;
    shape(grid, 3, 6);
    const int kinds[] = {controls::kEditBox, controls::kEditReadOnly, controls::kEditBox, controls::kEditDropList,
                         controls::kEditHistory, controls::kEditNoEditor};
    for (int c = 0; c < 6; ++c)
        grid.SetColumnEditType(c, kinds[c]);
    EXPECT_EQ(grid.OnEditCell(1, 0, 0), GridEditor::None) << "fixed column";
    EXPECT_EQ(grid.OnEditCell(0, 2, 0), GridEditor::None) << "fixed row";
    EXPECT_EQ(grid.OnEditCell(1, 1, 0), GridEditor::None);
    EXPECT_EQ(grid.OnEditCell(1, 2, 0), GridEditor::Edit);
    EXPECT_EQ(grid.OnEditCell(1, 3, 0), GridEditor::DropList);
    EXPECT_EQ(grid.OnEditCell(1, 4, 0), GridEditor::History);
    EXPECT_EQ(grid.OnEditCell(1, 5, 0), GridEditor::None);
    grid.SetEditable(false);
    EXPECT_EQ(grid.OnEditCell(1, 2, 0), GridEditor::None);
}

TEST(TableGrids, MultiFabricUpperGridsEditOnlyOddRows) {
    CMultiDepartGridCtrl depart;
    CMultiCalcSumGridCtrl calc_sum;
    for (CGridCtrl* g : {static_cast<CGridCtrl*>(&depart), static_cast<CGridCtrl*>(&calc_sum)})
        shape(*g, 6, 3, 0);
    struct Row {
        int row;
        bool depart_edits;
        bool calc_sum_edits;
    };
    for (const Row& r : {Row{1, true, true}, Row{2, false, false}, Row{3, true, true}, Row{4, false, false},
                         Row{5, true, false}}) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(depart.OnEditCell(r.row, 1, 0) != GridEditor::None, r.depart_edits);
        EXPECT_EQ(calc_sum.OnEditCell(r.row, 1, 0) != GridEditor::None, r.calc_sum_edits);
    }
}

TEST(TableGrids, ClearedFabricNumberComesBackAndOwnerHearsGridOne) {
    RecordingOwner owner;
    CMultiDepartGridCtrl grid;
    shape(grid, 4, 3, 0);
    grid.SetOwner(&owner);
    grid.SetItemText(3, 0, "F12");
    grid.SetItemText(3, 1, "7");
    ASSERT_NE(grid.OnEditCell(3, 0, 0), GridEditor::None);
    EXPECT_EQ(grid.m_strOldText, "F12");
    EXPECT_EQ(grid.m_nEditRow, 3);
    EXPECT_EQ(grid.m_nEditCol, 0);
    grid.OnEndEditCell(3, 0, "");
    EXPECT_EQ(grid.GetItemText(3, 0), "F12");
    EXPECT_EQ(owner.changed, std::vector<int>{1});

    // An even row never opens, so the last edited cell stays the one read.
    EXPECT_EQ(grid.OnEditCell(2, 1, 0), GridEditor::None);
    EXPECT_EQ(grid.m_nEditRow, 3);
}

TEST(TableGrids, LowerGridsReportGridTwo) {
    RecordingOwner owner;
    CMultiDepartSumGridCtrl depart_sum;
    CMultiCalcGridCtrl calc;
    for (CGridCtrl* g : {static_cast<CGridCtrl*>(&depart_sum), static_cast<CGridCtrl*>(&calc)}) {
        shape(*g, 3, 3);
        g->SetOwner(&owner);
        g->SetColumnValueType(2, controls::kValueReal);
        g->OnEndEditCell(1, 2, "1.5");
        EXPECT_EQ(g->GetItemText(1, 2), "1.50");
    }
    EXPECT_EQ(owner.changed, (std::vector<int>{2, 2}));
}

TEST(TableGrids, OrderGridClampsReversedSetsAndAsksBeforeNaming) {
    RecordingOwner owner;
    owner.refused_name = "XL";
    COrderGridCtrl grid;
    shape(grid, 4, 4);
    grid.SetOwner(&owner);
    grid.SetColumnValueType(2, controls::kValueInteger);
    grid.SetColumnValueType(3, controls::kValueInteger);
    grid.SetItemText(1, 2, "10");
    struct Row {
        const char* name;
        const char* typed;
        const char* stored;
    };
    for (const Row& r : {Row{"negative", "-3", "0"}, Row{"above the sets", "12", "10"}, Row{"inside", "4", "4"},
                         Row{"past int range", "99999999999", "10"}}) {
        SCOPED_TRACE(r.name);
        grid.OnEndEditCell(1, 3, r.typed);
        EXPECT_EQ(grid.GetItemText(1, 3), r.stored);
    }

    grid.SetItemText(2, 1, "M");
    grid.OnEndEditCell(2, 1, "XL");
    EXPECT_EQ(grid.GetItemText(2, 1), "M") << "a refused name keeps the cell";
    grid.OnEndEditCell(2, 1, "L");
    EXPECT_EQ(grid.GetItemText(2, 1), "L");
    EXPECT_EQ(owner.asked, (std::vector<std::pair<int, std::string>>{{2, "XL"}, {2, "L"}}));

    // Only the size name is put to the owner.
    grid.OnEndEditCell(2, 2, "5");
    EXPECT_EQ(owner.asked.size(), 2u);
}

TEST(TableGrids, OrderGridDragFillsTheColumnBetweenPressAndRelease) {
    COrderGridCtrl grid;
    shape(grid, 7, 4);
    for (int r = 1; r < 7; ++r)
        grid.SetItemText(r, 2, std::to_string(r * 10));

    grid.OnLButtonDown(5, 2);
    grid.OnLButtonUp(2, 2);
    for (int r = 1; r < 7; ++r) {
        SCOPED_TRACE(r);
        const bool filled = r >= 2 && r <= 5;
        EXPECT_EQ(grid.GetItemText(r, 2), filled ? "50" : std::to_string(r * 10));
        EXPECT_EQ(grid.IsCellSelected(r, 2), filled);
    }

    grid.SetItemText(1, 3, "a");
    grid.SetItemText(6, 3, "b");
    grid.OnLButtonDown(1, 3);
    grid.OnLButtonUp(6, 2);
    EXPECT_EQ(grid.GetItemText(6, 2), "60") << "released in another column";
    EXPECT_EQ(grid.GetItemText(6, 3), "b");

    // A press outside the fill columns forgets the old source.
    grid.OnLButtonDown(3, 1);
    grid.OnLButtonUp(6, 3);
    EXPECT_EQ(grid.GetItemText(6, 3), "b");
}

TEST(TableGrids, OrderGridHeaderPressTypesIntoTheColumn) {
    COrderGridCtrl grid;
    shape(grid, 4, 4);
    grid.SetListMode(true);
    grid.OnLButtonDown(0, 2);
    EXPECT_TRUE(grid.GetColumnTyping());
    EXPECT_FALSE(grid.GetListMode());
    grid.OnLButtonUp(0, 2);
    EXPECT_TRUE(grid.GetListMode()) << "list mode comes back at the release";

    grid.SetColumnValueType(2, controls::kValueInteger);
    grid.TypeIntoColumn(2, "7");
    for (int r = 1; r < 4; ++r)
        EXPECT_EQ(grid.GetItemText(r, 2), "7");

    grid.OnLButtonDown(2, 1);
    EXPECT_FALSE(grid.GetColumnTyping());
    grid.OnLButtonDown(0, 2);
    grid.OnLButtonDown(0, 0);
    EXPECT_TRUE(grid.GetColumnTyping()) << "the corner cell is ignored";
}

TEST(TableGrids, RealColumnsKeepTwoDecimalsExceptInTheProjectSum) {
    CCapSetupGridCtrl setup;
    CCalcProjectSumGridCtrl project_sum;
    for (CGridCtrl* g : {static_cast<CGridCtrl*>(&setup), static_cast<CGridCtrl*>(&project_sum)}) {
        shape(*g, 2, 3);
        g->SetColumnValueType(2, controls::kValueReal);
        g->OnEndEditCell(1, 2, "1.5");
    }
    EXPECT_EQ(setup.GetItemText(1, 2), "1.50");
    EXPECT_EQ(project_sum.GetItemText(1, 2), "1.5");
}

TEST(TableGrids, RefreshFollowsTheClass) {
    CountingView view;
    CCapModeGridCtrl mode;
    CMultiCalcGridCtrl calc;
    for (CGridCtrl* g : {static_cast<CGridCtrl*>(&mode), static_cast<CGridCtrl*>(&calc)}) {
        shape(*g, 2, 3);
        g->SetView(&view);
        g->SetColumnValueType(1, controls::kValueInteger);
        g->OnEndEditCell(1, 1, "-4");
    }
    EXPECT_EQ(mode.GetItemText(1, 1), "0");
    EXPECT_EQ(calc.GetItemText(1, 1), "-4");
    EXPECT_EQ(view.auto_sizes, 1);
    EXPECT_EQ(view.repaints, 1);
    calc.m_bAutoSize = true;
    calc.OnEndEditCell(1, 1, "2");
    EXPECT_EQ(view.auto_sizes, 2);
}

TEST(TableGrids, ExchangeSizeListsTheSizesOfTheRowsStyle) {
    CExchangeSizeGridCtrl grid;
    shape(grid, 9, 3);
    grid.SetStyleSizes({{"S", "M", "L"}, {"36", "38", "40", "42"}});
    const std::vector<std::string> first = {"S", "M", "L"};
    const std::vector<std::string> second = {"36", "38", "40", "42"};
    for (int r = 1; r <= 8; ++r) {
        SCOPED_TRACE(r);
        grid.SetFocusCell(r, 1);
        std::vector<std::string> list;
        grid.OnFillDropList(2, list);
        EXPECT_EQ(list, r <= 3 ? first : r <= 7 ? second : std::vector<std::string>{});
    }
}

TEST(TableGrids, CapEstimateEditsWidthOnlyInListedRows) {
    CCapEstimateGridCtrl grid;
    shape(grid, 5, 5);
    grid.SetWidthRows({2, 4});
    EXPECT_EQ(grid.OnEditCell(1, 3, 0), GridEditor::None);
    EXPECT_EQ(grid.OnEditCell(2, 3, 0), GridEditor::Edit);
    EXPECT_EQ(grid.OnEditCell(4, 3, 0), GridEditor::Edit);
    EXPECT_EQ(grid.OnEditCell(1, 2, 0), GridEditor::Edit);
}

TEST(TableGrids, CapModeListsFiveModesInColumnThree) {
    CCapModeGridCtrl grid;
    shape(grid, 2, 5);
    std::vector<std::string> list;
    grid.OnFillDropList(3, list);
    EXPECT_EQ(list, (std::vector<std::string>{"正常", "倒插", "交错", "@倒插", "@交错"}));
    list.clear();
    grid.OnFillDropList(2, list);
    EXPECT_TRUE(list.empty());
}

TEST(TableGrids, CellButtonTellsTheOwner) {
    RecordingOwner owner;
    CGridCtrl grid;
    shape(grid, 3, 3);
    grid.SetOwner(&owner);
    grid.SetCellButton(1, 2, true);
    grid.ClickCellButton(1, 2);
    grid.ClickCellButton(2, 2);
    EXPECT_EQ(owner.buttons, (std::vector<std::pair<int, int>>{{1, 2}}));
}
