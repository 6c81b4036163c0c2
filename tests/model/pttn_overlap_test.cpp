#include <gtest/gtest.h>

#include "geometry/overlap_check.h"
#include "model/pttn.h"
#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

namespace {

struct OverlapFixture {
    std::unique_ptr<CStyle> style = make_style(1);
    CPttn* frame = nullptr;  // 1000 x 1000 with a 600 x 600 hole at (200, 200)
    CPttn* small = nullptr;  // 200 x 200
    model::OverlapArea area{{0, 0, 10000, 2000}, 21, false};

    OverlapFixture() {
        frame = add_piece(*style, {rectangle(1000, 1000)});
        frame->m_arContours.assign(1, {});
        CPttnContour hole;
        hole.m_variants[0].points = {{200, 200}, {800, 200}, {800, 800}, {200, 800}};
        frame->m_arContours[0].push_back(hole);
        small = add_piece(*style, {rectangle(200, 200)});
    }

    std::unique_ptr<CPttn> place(CPttn* piece, int32_t x, int32_t y) {
        auto copy = piece->CloneRows(0, true);
        copy->MoveBy(x, y, true);
        return copy;
    }
};

}  // namespace

TEST(PttnOverlap, PiecesOverlapUnlessOneSitsInTheOthersContour) {
    struct Row {
        const char* name;
        CPoint at;
        bool overlaps;
    };
    for (const Row& r : {Row{"inside the hole", {1400, 400}, false}, Row{"across the hole's edge", {1100, 400}, true},
                         Row{"on the frame", {1000, 0}, true}, Row{"clear of the frame", {2500, 0}, false}}) {
        SCOPED_TRACE(r.name);
        OverlapFixture f;
        auto big = f.place(f.frame, 1000, 0);
        auto piece = f.place(f.small, r.at.x, r.at.y);
        const std::vector<CPttn*> all = {big.get(), piece.get()};
        EXPECT_EQ(piece->CheckOverlap(false, false, all, nullptr, f.area), r.overlaps);
        EXPECT_EQ(big->CheckOverlap(false, false, all, nullptr, f.area), r.overlaps);
        EXPECT_EQ(piece->CheckOverlap(false, false, {}, big.get(), f.area), r.overlaps);
    }
}

TEST(PttnOverlap, MarkerBoundsAllowTwentyOneUnits) {
    OverlapFixture f;
    for (int32_t y : {-21, -22}) {
        SCOPED_TRACE(y);
        auto piece = f.place(f.small, 100, y);
        EXPECT_EQ(piece->CheckOverlap(true, false, {piece.get()}, nullptr, f.area), y < -21);
        EXPECT_FALSE(piece->CheckOverlap(false, false, {piece.get()}, nullptr, f.area));
    }
}

TEST(PttnOverlap, BlockBufferedGroupsCompareOutlines) {
    OverlapFixture f;
    f.small->m_rows[0].buffer = CRect(0, 0, 100, 0);
    f.small->m_rows[0].rect_buffer = 1;
    auto a = f.place(f.small, 0, 0);
    auto b = f.place(f.small, 250, 10);
    const std::vector<CPttn*> both = {a.get(), b.get()};
    EXPECT_TRUE(a->CheckOverlap(false, true, both, nullptr, f.area));
    EXPECT_FALSE(a->CheckOverlap(false, false, both, nullptr, f.area));
    for (CPttn* p : both) {
        p->m_bCommonOutline = 1;
        p->m_nGroupId = 7;
    }
    EXPECT_FALSE(a->CheckOverlap(false, true, both, nullptr, f.area));
    b->m_nGroupId = 8;
    EXPECT_TRUE(a->CheckOverlap(false, true, both, nullptr, f.area));
}

TEST(PttnOverlap, RegisteredContourTestDecides) {
    OverlapFixture f;
    auto big = f.place(f.frame, 1000, 0);
    auto piece = f.place(f.small, 1400, 400);
    model::SetContourTest([](const std::vector<CPoint>&, const std::vector<CPoint>&, double) { return false; });
    const bool overlaps = piece->CheckOverlap(false, false, {}, big.get(), f.area);
    model::SetContourTest(nullptr);
    EXPECT_TRUE(overlaps);
    EXPECT_FALSE(piece->CheckOverlap(false, false, {}, big.get(), f.area));
    EXPECT_TRUE(piece->TouchesContours(*big, false));
    EXPECT_FALSE(big->TouchesContours(*piece, false));
}

TEST(PttnOverlap, OverlapCheckMeasuresOutlinesOrBuffers) {
    struct Row {
        const char* name;
        bool nest_border;
        int depth;
    };
    // b overlaps a by 50 units in x; a's buffer reaches 100 further right.
    for (const Row& r : {Row{"outlines", false, 50}, Row{"buffer outlines", true, 150}}) {
        SCOPED_TRACE(r.name);
        OverlapFixture f;
        f.small->m_rows[0].buffer = CRect(0, 0, 100, 0);
        f.small->m_rows[0].rect_buffer = 1;
        auto a = f.place(f.small, 100, 100);
        auto b = f.place(f.small, 250, 100);
        f.area.nest_border = r.nest_border;
        COverlapCheck check;
        model::SetPttn(check, *a, {a.get(), b.get()}, f.area);
        EXPECT_EQ(check.FindOverlapRegions(0), r.depth);
    }
    OverlapFixture f;
    auto off_marker = f.place(f.small, 9900, 0);  // 100 past the marker's length
    COverlapCheck check;
    model::SetPttn(check, *off_marker, {off_marker.get()}, f.area);
    EXPECT_EQ(check.FindOverlapRegions(0), 100);
}
