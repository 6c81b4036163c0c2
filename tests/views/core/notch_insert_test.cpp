#include "views/core/notch_insert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "views/core/output_primitives.h"
#include "views/core/pttn_drawer.h"
#include "views/core/view_fixture.h"

namespace {

constexpr int32_t code(int attribute, int shape) { return (attribute << 8) | (shape << 24); }

// A 100 x 50 mm piece at the marker origin (piece and marker coordinates
// coincide) and its outline as an open point array from the top-left corner.
struct NotchInsertFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m;
    CPttn& piece = m.place(0, 0, 10000, 5000);
    views::StyleList no_styles;
    views::PttnDrawer drawer{*settings, no_styles};
    const std::vector<CPoint> outline = {{0, 0}, {10000, 0}, {10000, 5000}, {0, 5000}};

    // A notch at P pointing to Q, 500 deep and 200 wide.
    CPttnElement& notch(CPoint p, CPoint q, int shape = views::kNotchT, int attribute = 0, bool outer = true) {
        auto e = std::make_unique<CPttnElement>(model::kElemNotch);
        for (const auto& [c, x, y] : std::vector<std::array<int32_t, 3>>{
                 {code(attribute, shape), p.x, p.y}, {code(attribute, 0), q.x, q.y}, {'f', 500, 0}, {'f', 200, 0}}) {
            CGradedItem item;
            item.AddSize(c, x, y);
            e->m_listItems.push_back(item);
        }
        e->ResizeRows(1);
        e->m_arOnOutline[0] = outer ? 1 : 0;
        return *piece.AddElement(std::move(e));
    }
    std::vector<views::NotchInsert> collect(bool closed = false, bool ordered = true) {
        std::vector<views::NotchInsert> list;
        if (ordered)
            views::CollectPieceNotchesOrdered(drawer, piece, outline.data(), outline.size(), closed, list);
        else
            views::CollectPieceNotches(drawer, piece, outline.data(), outline.size(), closed, list);
        return list;
    }
};

TEST_F(NotchInsertFixture, TLaidIntoItsEdge) {
    notch({5000, 0}, {5000, 1000});
    const std::vector<CPoint> out = views::InsertNotchesIntoOutline(drawer, piece, outline.data(), outline.size(), true);
    // points[0], F, E, E + n, E - n, E, F, F, points[1], ...
    const std::vector<CPoint> expected = {{0, 0},      {5000, 0},   {5000, 500},  {4900, 500}, {5100, 500},
                                          {5000, 500}, {5000, 0},   {5000, 0},    {10000, 0},  {10000, 5000},
                                          {0, 5000}};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(piece.m_listElements.back()->m_bDone, 1);
    // A slit: F, E, F, F.
    piece.m_listElements.back()->m_listItems[0].m_arCode[0] = code(0, views::kNotchSlit);
    const std::vector<CPoint> slit = views::InsertNotchesIntoOutline(drawer, piece, outline.data(), outline.size(), true);
    EXPECT_EQ(slit, (std::vector<CPoint>{{0, 0}, {5000, 0}, {5000, 500}, {5000, 0}, {5000, 0}, {10000, 0},
                                          {10000, 5000}, {0, 5000}}));
}

TEST_F(NotchInsertFixture, WithoutInsertAnExactCopy) {
    notch({5000, 0}, {5000, 1000});
    EXPECT_EQ(views::InsertNotchesIntoOutline(drawer, piece, outline.data(), outline.size(), false), outline);
    EXPECT_EQ(piece.m_listElements.back()->m_bDone, 0);
    EXPECT_TRUE(views::InsertNotchesIntoOutline(drawer, piece, outline.data(), 0, true).empty());
}

TEST_F(NotchInsertFixture, WhatIsNotCollected) {
    struct Row {
        const char* name;
        CPoint p;
        int shape;
        int attribute;
        bool outer;
        bool collected;
    };
    const Row rows[] = {
        {"T on the edge", {5000, 0}, views::kNotchT, 0, true, true},
        {"99 units off", {5000, 99}, views::kNotchT, 0, true, true},
        {"100 units off", {5000, 100}, views::kNotchT, 0, true, false},
        {"slit", {5000, 0}, views::kNotchSlit, 0, true, true},
        {"V", {5000, 0}, views::kNotchV, 0, true, false},
        {"U", {5000, 0}, views::kNotchU, 0, true, false},
        {"box", {5000, 0}, views::kNotchBox, 0, true, false},
        {"net-line notch", {5000, 0}, views::kNotchT, 0, false, true},
        {"drill notch", {5000, 0}, views::kNotchT, 2, true, true},
        {"attribute not shown", {5000, 0}, views::kNotchT, 3, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        piece.m_listElements.clear();
        CPttnElement& e = notch(r.p, {r.p.x, 1000}, r.shape, r.attribute, r.outer);
        EXPECT_EQ(collect().size(), r.collected ? 1u : 0u);
        EXPECT_EQ(e.m_bDone, r.collected ? 1 : 0);
    }
}

TEST_F(NotchInsertFixture, SettingsThatStopTheCollection) {
    CPttnElement& outer = notch({5000, 0}, {5000, 1000});
    CPttnElement& net = notch({6000, 0}, {6000, 1000}, views::kNotchT, 0, false);
    settings->ShowItems.OutBorderNotch = 0;
    EXPECT_EQ(collect().size(), 1u);
    EXPECT_EQ(outer.m_bDone, 0);
    EXPECT_EQ(net.m_bDone, 1);
    net.m_bDone = 0;
    settings->ShowItems.NetBorderNotch = 0;
    EXPECT_TRUE(collect().empty());
    EXPECT_EQ(net.m_bDone, 0);
    // A cut-piece run lays in nothing.
    settings->ShowItems.OutBorderNotch = settings->ShowItems.NetBorderNotch = 1;
    drawer.m_state.cut_piece = true;
    EXPECT_TRUE(collect().empty());
    EXPECT_EQ(outer.m_bDone, 0);
    // The cut attribute follows "Cut".
    drawer.m_state.cut_piece = false;
    settings->ShowItems.Cut = 0;
    EXPECT_TRUE(collect().empty());
}

TEST_F(NotchInsertFixture, SortedByEdgeAndFromItsStart) {
    notch({10000, 2000}, {9000, 2000});  // edge 1
    notch({7000, 0}, {7000, 1000});      // edge 0, farther
    notch({2000, 0}, {2000, 1000});      // edge 0, nearer
    const auto list = collect();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].entry, CPoint(2000, 0));
    EXPECT_EQ(list[1].entry, CPoint(7000, 0));
    EXPECT_EQ(list[2].edge, 1);
    // A list that already holds inserts takes the new ones in their place.
    std::vector<views::NotchInsert> more = {list[1]};
    views::CollectPieceNotchesOrdered(drawer, piece, outline.data(), outline.size(), false, more);
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[0].entry, CPoint(2000, 0));
    EXPECT_EQ(more[3].edge, 1);
}

TEST_F(NotchInsertFixture, ClosingEdgeOnlyWhenClosed) {
    notch({0, 2500}, {1000, 2500});
    EXPECT_TRUE(collect(false).empty());
    const auto list = collect(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].edge, 3);
    EXPECT_EQ(list[0].resume_edge, 3);
    EXPECT_EQ(list[0].entry, CPoint(0, 2500));
    EXPECT_EQ(list[0].exit, list[0].entry);
}

TEST_F(NotchInsertFixture, EntryByTheNotchLineOrTheNearestPoint) {
    // 50 units inside, slanted: its line meets the edge's line off the foot.
    notch({5000, 50}, {5500, 550});
    const auto crossing = collect(false, false);
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_EQ(crossing[0].entry, CPoint(4950, 0));
    const auto nearest = collect(false, true);
    ASSERT_EQ(nearest.size(), 1u);
    EXPECT_EQ(nearest[0].entry, CPoint(5000, 0));
    // A notch running along its edge has no crossing.
    piece.m_listElements.clear();
    notch({5000, 50}, {6000, 50});
    EXPECT_TRUE(collect(false, false).empty());
    EXPECT_EQ(collect(false, true).size(), 1u);
}

}  // namespace
