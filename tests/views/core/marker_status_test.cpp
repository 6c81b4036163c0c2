#include "views/core/marker_status.h"

#include <gtest/gtest.h>

#include <map>

#include "views/core/view_fixture.h"

namespace {

using view_test::MarkerFixture;

TEST(MarkerStatus, FormatLength) {
    auto settings = view_test::make_settings();
    settings->Unit.DecimalOfLength = 2;
    struct Row {
        const char* name;
        int unit, type;
        double value;
        const char* text;
    };
    const Row rows[] = {
        {"metres and centimetres", 0, 0, 1234.5, "1米23.45厘米"},
        {"whole metre", 0, 0, 1000, "1米0厘米"},
        {"plain", 0, 1, 1234.5, "1234.5毫米"},
        {"both", 0, 2, 1234.5, "1米23.45厘米(1234.5毫米)"},
        {"centimetres as the unit", 1, 0, 250.5, "2米50.5厘米"},
        {"yards and inches", 5, 0, 1.5, "1码18英寸"},
        {"inches", 3, 0, 40, "1码4英寸"},
        {"unknown type", 0, 7, 12, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->Unit.MarkerLengthUnit = r.unit;
        settings->Unit.MarkerLengthUnitType = r.type;
        settings->Unit.MarkerWidthUnit = r.unit;
        settings->Unit.MarkerWidthUnitType = r.type;
        EXPECT_EQ(views::FormatLength(*settings, r.value), r.text);
        EXPECT_EQ(views::FormatLengthEx(*settings, r.value), r.text);
    }
}

struct StatusFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    MarkerFixture m{100000, 50000};
    std::map<int, std::string> panes;
    views::StatusSink sink = [this](int pane, const std::string& text) { panes[pane] = text; };

    void SetUp() override {
        settings->Unit.MarkerLengthUnit = 0;
        settings->Unit.MarkerLengthUnitType = 1;
        settings->Unit.MarkerWidthUnit = 0;
        settings->Unit.MarkerWidthUnitType = 1;
        settings->Unit.DecimalOfLength = 2;
    }
};

TEST_F(StatusFixture, UtilisationOfKnownAreas) {
    m.place(0, 0, 10000, 5000);
    m.place(10000, 0, 20000, 10000);
    CPttn& gone = m.place(80000, 0, 10000, 10000);
    gone.m_bDeleted = 1;

    // The deleted piece leaves the extent and the area alike.
    const views::PlacedExtent e = views::ComputePlacedExtent(m.marker->m_placed, 100000);
    EXPECT_EQ(e.used_length, 30000);
    EXPECT_EQ(e.used_left, 0);
    EXPECT_EQ(e.used_width, 10000);
    EXPECT_DOUBLE_EQ(views::SumPlacedArea(m.marker->m_placed), 5e7 + 2e8);

    gone.m_bDeleted = 0;
    m.marker->m_placed.pop_back();
    const views::PlacedExtent before = views::UpdateMarkerFigures(*settings, m.doc, sink);
    EXPECT_EQ(before.used_length, 0);
    EXPECT_EQ(m.doc.m_figures.used_length, 30000);
    EXPECT_NEAR(m.doc.m_figures.utilisation, 2.5e8 / (50000.0 * 30000) * 100, 1e-9);
    EXPECT_EQ(panes[views::kPaneUtilisation], "利用率: 16.67%");
    EXPECT_EQ(panes[views::kPaneLength], "幅长:300毫米");
    EXPECT_EQ(panes[views::kPaneWidth], "幅宽:500毫米");
}

TEST_F(StatusFixture, EmptyMarkerHasNoUtilisation) {
    views::UpdateMarkerFigures(*settings, m.doc, sink);
    EXPECT_EQ(m.doc.m_figures.used_length, 0);
    EXPECT_EQ(panes[views::kPaneUtilisation], "利用率:?");
    EXPECT_FALSE(views::ComputeUtilisation(1e6, 50000, 0));
}

TEST_F(StatusFixture, NoActiveMarkerWritesNoText) {
    m.place(0, 0, 10000, 5000);
    m.doc.m_iActiveMarker = -1;
    views::UpdateMarkerFigures(*settings, m.doc, sink);
    EXPECT_TRUE(panes.empty());
}

TEST_F(StatusFixture, WidthTextWithUsedWidthAndMargins) {
    m.place(0, 0, 10000, 10000);
    m.doc.m_def.m_margin_top = 100;
    views::UpdateMarkerFigures(*settings, m.doc, sink);
    EXPECT_EQ(panes[views::kPaneWidth], "幅宽:500毫米(唛架边界:1毫米)");

    settings->Preferences.ShowMaxY = 1;
    m.doc.m_def.m_shrink_y = 50;  // the shown widths are the fabric's before shrinking
    EXPECT_EQ(views::WidthText(*settings, m.doc), "幅宽:1000毫米(200毫米)(唛架边界:1毫米)");
}

TEST_F(StatusFixture, MousePositionTexts) {
    settings->Preferences.Status = "&X,&Y;&A x &B;&P/&T/&S/&Q";
    CPttn& a = m.place(0, 0, 10000, 5000, 3);
    m.place(20000, 0, 10000, 50000);
    struct Row {
        const char* name;
        CPoint at;
        const char* text;
    };
    const std::string on_a = "50,25;100 x 50;" + a.m_strPttnName + "/style/M/3";
    const Row rows[] = {
        {"outside the marker", {100001, 10}, ""},
        {"on a piece", {5000, 2500}, on_a.c_str()},
        {"free span between two pieces", {15000, 20000}, "150,200;200 x 500;///"},
        {"free span under a piece", {5000, 20000}, "50,200;200 x 450;///"},
        {"on an edge is no piece", {10000, 2500}, "100,25;200 x 500;///"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(views::MousePositionText(*settings, m.doc, r.at), r.text);
    }
}

TEST_F(StatusFixture, OverlapTipOfTheSelectedPieces) {
    settings->Unit.Length = 0;
    struct Box {
        int32_t x, y, w, h;
    };
    struct Row {
        const char* name;
        bool show;
        std::vector<Box> pieces;
        size_t selected;  // the first pieces of the list are selected
        const char* text;
    };
    const std::vector<Box> eleven(11, Box{0, 0, 1000, 1000});
    const Row rows[] = {
        {"setting off", false, {{0, 0, 10000, 5000}, {9700, 0, 10000, 5000}}, 1, ""},
        {"nothing selected", true, {{0, 0, 10000, 5000}}, 0, ""},
        {"more than ten selected", true, eleven, 11, ""},
        {"apart", true, {{0, 0, 10000, 5000}, {20000, 0, 10000, 5000}}, 1, "0.00毫米"},
        {"3 mm into the next piece", true, {{0, 0, 10000, 5000}, {9700, 0, 10000, 5000}}, 1, "3.00毫米"},
        {"the deepest of two selected", true,
         {{0, 0, 10000, 5000}, {30000, 0, 10000, 5000}, {9800, 0, 10000, 5000}, {39000, 0, 5000, 5000}},
         2, "10.00毫米"},
        {"covering a smaller piece", true, {{0, 0, 10000, 10000}, {2000, 2000, 1000, 1000}}, 1, "-1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MarkerFixture f{100000, 50000};
        std::vector<CPttn*> selection;
        for (const Box& b : r.pieces) {
            CPttn& p = f.place(b.x, b.y, b.w, b.h);
            if (selection.size() < r.selected)
                selection.push_back(&p);
        }
        settings->Preferences.ShowOverlap = r.show;
        EXPECT_EQ(views::OverlapTipText(*settings, f.doc, selection), r.text);
    }
}

TEST(MarkerStatusPick, PieceAtPointSkipsEdgesAndTakesTheHeadFirst) {
    MarkerFixture m;
    CPttn& under = m.place(0, 0, 10000, 10000);
    CPttn& over = m.place(5000, 0, 10000, 10000);
    std::swap(m.marker->m_placed[0], m.marker->m_placed[1]);
    EXPECT_EQ(views::PieceAtMarkerPoint(m.marker->m_placed, {7000, 5000}), &over);
    EXPECT_EQ(views::PieceAtMarkerPoint(m.marker->m_placed, {2000, 5000}), &under);
    EXPECT_EQ(views::PieceAtMarkerPoint(m.marker->m_placed, {5000, 5000}), &under);  // on the edge of `over`
    EXPECT_EQ(views::PieceAtMarkerPoint(m.marker->m_placed, {0, 5000}), nullptr);
}

}  // namespace
