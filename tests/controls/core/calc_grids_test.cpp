#include "controls/core/calc_grids.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using controls::GridEditor;

namespace {

// Lay-split grid: sizes 1..2, selected 3, plies 4, file 5 (n = 6); rows 1
// ordered, 2 remaining, 3.. lays.
struct DepartGrid {
    CDepartGridCtrl grid;
    DepartGrid() {
        grid.SetColumnCount(6);
        grid.SetRowCount(5);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int c = 1; c <= 4; ++c)
            grid.SetColumnValueType(c, controls::kValueInteger);
    }
    void edit(int row, int col, const char* text) {
        grid.OnEditCell(row, col, 0);
        grid.OnEndEditCell(row, col, text);
    }
};

// New-calculation grid: sizes 1..2, selected 3, plies 4, lays 5, file 6,
// head 7, tail 8, other 9, rate 10 (n = 11).
struct MaterialGrid {
    CCalcMaterialGridCtrl grid;
    MaterialGrid() {
        grid.SetColumnCount(11);
        grid.SetRowCount(5);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int c = 1; c <= 5; ++c)
            grid.SetColumnValueType(c, controls::kValueInteger);
        for (int c = 7; c <= 10; ++c)
            grid.SetColumnValueType(c, controls::kValueReal);
    }
    void edit(int row, int col, const char* text) {
        grid.OnEditCell(row, col, 0);
        grid.OnEndEditCell(row, col, text);
    }
};

// A calculation dialog with N = 2 size columns, three rows above the lays
// and one record per lay row.
struct FakeCalcDialog : controls::CalcGridOwner {
    int rows_above = 3;
    std::vector<controls::CalcFabricRecord> records = std::vector<controls::CalcFabricRecord>(3);
    std::vector<std::string> calls;

    int size_column_count() const override { return 2; }
    int rows_above_lays() const override { return rows_above; }
    controls::CalcFabricRecord* fabric_record(int index) override {
        return index >= 0 && index < static_cast<int>(records.size()) ? &records[static_cast<size_t>(index)] : nullptr;
    }
    int length_unit() const override { return 1; }  // cm
    void CalcLengthFromUsage(int row) override { calls.push_back("usage " + std::to_string(row)); }
    void CalcRow(int row) override { calls.push_back("row " + std::to_string(row)); }
    void UpdateTotals() override { calls.push_back("totals"); }
};

// Columns N+1 .. N+13 of the marker grid (and one more for the project's).
void shape_calc(CGridCtrl& grid, int figure_col) {
    grid.SetColumnCount(figure_col + 10);
    grid.SetRowCount(7);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int c = figure_col; c <= figure_col + 7; ++c)
        grid.SetColumnValueType(c, controls::kValueReal);
}

}  // namespace

TEST(CalcGrids, DepartKeepsRemainingSets) {
    DepartGrid g;
    g.grid.SetItemText(2, 1, "10");
    g.grid.SetItemText(3, 4, "3");
    g.edit(3, 1, "2");
    EXPECT_EQ(g.grid.GetItemText(2, 1), "4");
    EXPECT_EQ(g.grid.GetItemText(3, 3), "2") << "selected sets";
    g.edit(3, 4, "4");
    EXPECT_EQ(g.grid.GetItemText(2, 1), "2");

    g.edit(1, 2, "5");
    EXPECT_EQ(g.grid.GetItemText(2, 2), "5") << "an ordered size raises its remaining";
    g.edit(3, 4, "-1");
    EXPECT_EQ(g.grid.GetItemText(3, 4), "1") << "plies at least 1";
    EXPECT_EQ(g.grid.GetItemText(2, 1), "8");
}

TEST(CalcGrids, DepartOpensNoEditorOnSumsAndSelectedSets) {
    DepartGrid g;
    struct Row {
        int row, col;
        bool edits;
    };
    for (const Row& r : {Row{2, 1, false}, Row{1, 3, false}, Row{1, 4, false}, Row{3, 3, false}, Row{1, 2, true},
                         Row{3, 4, true}, Row{4, 5, true}}) {
        SCOPED_TRACE(std::to_string(r.row) + "," + std::to_string(r.col));
        EXPECT_EQ(g.grid.OnEditCell(r.row, r.col, 0) != GridEditor::None, r.edits);
    }
    g.grid.SetItemText(2, 2, "17");
    g.grid.OnEditCell(2, 2, 0);
    EXPECT_EQ(g.grid.m_nOldValue, 17) << "taken even where no editor opens";
}

TEST(CalcGrids, MaterialMultipliesByPliesAndLays) {
    MaterialGrid g;
    g.grid.SetItemText(2, 1, "20");
    g.grid.SetItemText(3, 4, "2");
    g.grid.SetItemText(3, 5, "3");
    g.edit(3, 1, "1");
    EXPECT_EQ(g.grid.GetItemText(2, 1), "14");
    EXPECT_EQ(g.grid.GetItemText(3, 3), "1");
    g.edit(3, 5, "4");  // one more lay of one set at two plies
    EXPECT_EQ(g.grid.GetItemText(2, 1), "12");
    g.edit(3, 4, "0");
    EXPECT_EQ(g.grid.GetItemText(3, 4), "1");
    EXPECT_EQ(g.grid.GetItemText(2, 1), "16");
}

TEST(CalcGrids, MaterialClampsLossesAndRate) {
    MaterialGrid g;
    struct Row {
        int col;
        const char* typed;
        const char* stored;
    };
    for (const Row& r : {Row{7, "-2", "0"}, Row{9, "1.50", "1.5"}, Row{10, "95.5", "90"}, Row{10, "-1", "0"},
                         Row{5, "-3", "1"}}) {
        SCOPED_TRACE(r.typed);
        g.edit(3, r.col, r.typed);
        EXPECT_EQ(g.grid.GetItemText(3, r.col), r.stored);
    }
}

TEST(CalcGrids, TypedCountsPastIntRangeStayBounded) {
    MaterialGrid g;
    g.grid.SetItemText(2, 1, "10");
    g.grid.SetItemText(3, 4, "99999");
    g.grid.SetItemText(3, 5, "99999");
    g.edit(3, 1, "99999999999");
    EXPECT_EQ(g.grid.GetItemText(3, 1), std::to_string(INT_MAX));
    EXPECT_EQ(g.grid.GetItemText(2, 1), std::to_string(INT_MIN));
    EXPECT_EQ(g.grid.GetItemText(3, 3), std::to_string(INT_MAX));
}

TEST(CalcGrids, MarkerClampsAndTrimsItsFigures) {
    FakeCalcDialog dlg;
    CCalcMarkerGridCtrl grid(&dlg);
    shape_calc(grid, 7);  // N + 5
    struct Row {
        int col;
        const char* typed;
        const char* stored;
    };
    for (const Row& r : {Row{8, "120", "100"}, Row{12, "95.5", "90"}, Row{9, "12.50", "12.5"}, Row{10, "-3", "0"},
                         Row{13, "-1", "0"}}) {
        SCOPED_TRACE(r.typed);
        ASSERT_NE(grid.OnEditCell(4, r.col, 0), GridEditor::None);
        grid.OnEndEditCell(4, r.col, r.typed);
        EXPECT_EQ(grid.GetItemText(4, r.col), r.stored);
    }
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid.OnEditCell(row, 8, 0), GridEditor::None);
}

TEST(CalcGrids, ManualUtilisationRescalesTheManualLength) {
    struct Row {
        const char* name;
        int32_t auto_usage, auto_length, manual_length;
        const char* old_text;
    };
    for (const Row& r : {Row{"from the automatic marker", 80000, 100000, 0, "78"},
                         Row{"from the previous manual figure", 0, 0, 100000, "80"}}) {
        SCOPED_TRACE(r.name);
        FakeCalcDialog dlg;
        CCalcMarkerGridCtrl grid(&dlg);
        shape_calc(grid, 7);
        auto& record = dlg.records[0];
        record.auto_usage = r.auto_usage;
        record.auto_length = r.auto_length;
        record.manual_length = r.manual_length;
        grid.SetItemText(4, 8, r.old_text);
        grid.OnEditCell(4, 8, 0);
        grid.OnEndEditCell(4, 8, "85");
        EXPECT_EQ(record.manual_usage, 85000);
        EXPECT_EQ(record.manual_length, 94118);
        EXPECT_EQ(dlg.calls, (std::vector<std::string>{"row 4", "totals"}));
    }
}

TEST(CalcGrids, MarkerWritesLossesRateUsageAndRemarks) {
    FakeCalcDialog dlg;
    CCalcMarkerGridCtrl grid(&dlg);
    shape_calc(grid, 7);
    auto edit = [&](int row, int col, const char* text) {
        grid.OnEditCell(row, col, 0);
        grid.OnEndEditCell(row, col, text);
    };
    edit(5, 9, "1.5");   // head loss, cm
    edit(5, 10, "2");    // tail loss
    edit(5, 11, "0.25");  // other loss
    edit(5, 12, "3.5");  // loss rate
    edit(5, 15, "note");  // remarks, a text column
    const auto& record = dlg.records[1];
    EXPECT_EQ(record.head_loss, 1500);
    EXPECT_EQ(record.tail_loss, 2000);
    EXPECT_EQ(record.other_loss, 250);
    EXPECT_EQ(record.loss_rate, 3500);
    EXPECT_EQ(record.remarks, "note");
    dlg.calls.clear();
    edit(4, 13, "12");
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"usage 4", "row 4", "totals"}));
    dlg.calls.clear();
    edit(6, 4, "x");  // a size column past the figures: no record work
    EXPECT_TRUE(dlg.calls.empty());
}

TEST(CalcGrids, ProjectGridIsOneColumnFurtherRight) {
    FakeCalcDialog dlg;
    dlg.rows_above = 0;  // lay rows from row 1
    CCalcProjectGridCtrl grid(&dlg);
    shape_calc(grid, 8);  // N + 6
    grid.SetItemText(1, 9, "10");
    EXPECT_NE(grid.OnEditCell(1, 9, 0), GridEditor::None) << "no row rule";
    EXPECT_DOUBLE_EQ(grid.m_dOldValue, 10);
    grid.OnEndEditCell(1, 9, "150");
    EXPECT_EQ(grid.GetItemText(1, 9), "100");
    EXPECT_EQ(dlg.records[0].manual_usage, 100000);
    grid.OnEditCell(1, 13, 0);
    grid.OnEndEditCell(1, 13, "95");
    EXPECT_EQ(grid.GetItemText(1, 13), "90");
    EXPECT_EQ(dlg.records[0].loss_rate, 90000);
}

TEST(CalcGrids, PriceTotalsAndNoNegativePrice) {
    FakeCalcDialog dlg;
    CCalcPriceGridCtrl grid(&dlg);
    grid.SetColumnCount(3);  // N = 2 size columns
    grid.SetRowCount(4);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int c = 1; c <= 2; ++c)
        grid.SetColumnValueType(c, controls::kValueReal);
    grid.SetItemText(1, 1, "2.5");
    grid.SetItemText(1, 2, "4");
    EXPECT_EQ(grid.OnEditCell(1, 1, 0), GridEditor::None);
    EXPECT_EQ(grid.OnEditCell(3, 1, 0), GridEditor::None);
    ASSERT_NE(grid.OnEditCell(2, 1, 0), GridEditor::None);
    grid.OnEndEditCell(2, 1, "3.10");
    EXPECT_EQ(grid.GetItemText(2, 1), "3.1");
    EXPECT_EQ(grid.GetItemText(3, 1), "7.75");
    grid.OnEditCell(2, 2, 0);
    grid.OnEndEditCell(2, 2, "-5");
    EXPECT_EQ(grid.GetItemText(2, 2), "0") << "the last size column too";
    EXPECT_EQ(grid.GetItemText(3, 2), "0");
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"totals", "totals"}));
}
