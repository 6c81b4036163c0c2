#include "nesting/slide_distance.h"

#include <gtest/gtest.h>

#include "nest_pieces.h"
#include "nesting/contour_test.h"

using namespace nest_test;
using namespace nesting;

namespace {

constexpr int32_t kL = 0, kT = 0, kR = 10000, kB = 2000;
const model::OverlapArea kArea{{kL, kT, kR, kB}, 21, false, {}};

// A piece whose left-most point is a spike at (1001, 50); the obstacle's right
// edge runs from (750, 0) to (751, 100), so the spike is 250.5 from it.
std::unique_ptr<CPttn> spike() { return make_piece({{1001, 50}, {1100, 0}, {1200, 0}, {1200, 100}, {1100, 100}}); }
std::unique_ptr<CPttn> slanted() { return make_piece({{500, 0}, {750, 0}, {751, 100}, {500, 100}}); }

}  // namespace

TEST(SlideDistance, PieceAgainstObstacles) {
    auto moving = make_box(1000, 0, 1200, 100);
    auto gap250 = make_box(500, 0, 750, 100);
    auto touching_across = make_box(500, 100, 990, 300);
    auto behind = make_box(1300, 0, 1400, 100);
    auto on_bound = make_box(0, 500, 100, 600);
    EXPECT_EQ(CalcPttnSlideDistance({gap250.get()}, *on_bound, kL, kT, kR, kB, 0), 0);
    EXPECT_EQ(CalcPttnSlideDistance({gap250.get(), moving.get()}, *moving, kL, kT, kR, kB, 0), 250);
    EXPECT_EQ(CalcPttnSlideDistance({touching_across.get(), behind.get()}, *moving, kL, kT, kR, kB, 0), 1000);
    EXPECT_EQ(CalcPttnSlideDistance({gap250.get()}, *moving, kL, kT, kR, kB, 1), 8800);
    EXPECT_EQ(CalcPttnSlideDistance({behind.get()}, *moving, kL, kT, kR, kB, 1), 100);
    EXPECT_EQ(CalcPttnSlideDistance({touching_across.get()}, *moving, kL, kT, kR, kB, 3), 1900) << "x ranges apart";
    EXPECT_EQ(CalcPttnSlideDistance({}, *moving, kL, kT, kR, kB, 2), 0) << "on the top bound";
    EXPECT_EQ(CalcPttnSlideDistance({}, *moving, kL, kT, kR, kB, 9), 0);

    auto s = spike();
    auto o = slanted();
    EXPECT_EQ(CalcPttnSlideDistance({o.get()}, *s, kL, kT, kR, kB, 0), 250) << "250.5 truncated";
    // The same edge seen by a segment: the fraction gives up one more unit.
    EXPECT_EQ(CalcSegmentSlideDistance(0, 1001, 0, 1001, 50, kL, kT, kR, kB, {o.get()}, false), 249);
    EXPECT_EQ(CalcSegmentSlideDistance(0, 1001, 50, 1001, 0, kL, kT, kR, kB, {o.get()}, false), 249);
    o->m_bSelected = 1;
    EXPECT_EQ(CalcSegmentSlideDistance(0, 1001, 0, 1001, 50, kL, kT, kR, kB, {o.get()}, true), 1001);
    EXPECT_EQ(CalcSegmentSlideDistance(2, 0, 150, 1000, 150, kL, kT, kR, kB, {o.get()}, false), 50);
    EXPECT_EQ(CalcSegmentSlideDistance(3, 0, 2500, 10, 2500, kL, kT, kR, kB, {}, false), 0) << "past the bound";
}

TEST(SlideDistance, SkipOverlappingAndSelected) {
    auto moving = make_box(1000, 0, 1200, 100);
    // Open to the right; its arms reach into the moving piece, its back wall
    // faces it 300 away.
    auto open_c = make_piece({{600, 0}, {1100, 0}, {1100, 20}, {700, 20}, {700, 80}, {1100, 80}, {1100, 100}, {600, 100}});
    auto far = make_box(100, 0, 300, 100);
    const std::vector<CPttn*> list = {moving.get(), open_c.get(), far.get()};
    EXPECT_EQ(CalcSlideDistance(list, *moving, kL, kT, kR, kB, 0, false, false, kArea), 300);
    EXPECT_EQ(CalcSlideDistance(list, *moving, kL, kT, kR, kB, 0, false, true, kArea), 700);
    far->m_bSelected = 1;
    EXPECT_EQ(CalcSlideDistance(list, *moving, kL, kT, kR, kB, 0, true, true, kArea), 1000);
    EXPECT_EQ(CalcSlideDistance(list, *moving, kL, kT, kR, kB, 0, false, true, kArea), 700);
}

TEST(SlideDistance, Groups) {
    auto g1 = make_box(1000, 0, 1200, 100);
    auto g2 = make_box(1100, 200, 1300, 300);
    auto wall1 = make_box(500, 0, 800, 100);    // 200 from g1
    auto wall2 = make_box(500, 200, 950, 300);  // 150 from g2
    const std::vector<CPttn*> all = {g1.get(), g2.get(), wall1.get(), wall2.get()};
    const std::vector<CPttn*> group = {g1.get(), g2.get()};
    EXPECT_EQ(CalcGroupSlideDistance(all, group, kL, kT, kR, kB, 0, false, false, kArea), 150);
    EXPECT_EQ(CalcGroupSlideDistance(all, {}, kL, kT, kR, kB, 0, false, false, kArea), kNoSlideLimit);
    wall2->m_bSelected = 1;
    EXPECT_EQ(CalcGroupSlideDistance(all, group, kL, kT, kR, kB, 0, true, false, kArea), 200);
    // Overlapping the group: left out with the flag.
    auto over = make_box(1150, 50, 1250, 250);
    const std::vector<CPttn*> with_over = {g1.get(), g2.get(), wall1.get(), over.get()};
    EXPECT_EQ(CalcGroupSlideDistance(with_over, group, kL, kT, kR, kB, 1, false, true, kArea), 8700);
    EXPECT_EQ(CalcGroupSlideDistanceWithContours(all, group, 0, kL, kT, kR, kB, 0.0), 150);
    // Past the bound the plain distance is 0, never negative.
    auto past = make_box(-50, 500, 100, 600);
    EXPECT_EQ(CalcGroupSlideDistanceWithContours({past.get()}, {past.get()}, 0, kL, kT, kR, kB, 0.0), 0);
}

TEST(SlideDistance, PiecesInContours) {
    struct Row { const char* name; bool active; int32_t small_left, frame_right; };
    for (const Row& r : {Row{"active contour", true, 200, 200}, Row{"inactive contour", false, 400, 9000}}) {
        SCOPED_TRACE(r.name);
        auto frame = make_box(0, 0, 1000, 1000);
        add_contour(*frame, {{200, 200}, {200, 800}, {800, 800}, {800, 200}}, r.active);
        auto small = make_box(400, 400, 500, 500);
        const std::vector<CPttn*> all = {frame.get(), small.get()};
        EXPECT_EQ(CalcGroupSlideDistanceWithContours(all, {small.get()}, 0, kL, kT, kR, kB, 0.0), r.small_left);
        EXPECT_EQ(CalcGroupSlideDistanceWithContours(all, {frame.get()}, 1, kL, kT, kR, kB, 0.0), r.frame_right);
        EXPECT_EQ(CalcSlideToContourOf(*frame, *small, kL, kT, kR, kB, 2, 0.0), r.active ? 200 : 400);
        EXPECT_EQ(CalcContourSlideToPttn(*small, *frame, kL, kT, kR, kB, 3, 0.0), r.active ? 200 : 1000);
    }
}

TEST(SlideDistance, EdgeGapAndPolyline) {
    double gap = -1;
    EXPECT_FALSE(CalcEdgeGapInDirection(4, 0, 0, 0, 10, -5, 0, -5, 10, gap));
    EXPECT_EQ(gap, -1) << "an unknown direction writes nothing";
    EXPECT_TRUE(CalcEdgeGapInDirection(0, 0, 0, 0, 10, -5, 10, -7, 0, gap));
    EXPECT_EQ(gap, 5);
    EXPECT_FALSE(CalcEdgeGapInDirection(1, 0, 0, 0, 10, -5, 10, -7, 0, gap)) << "behind";
    EXPECT_FALSE(CalcEdgeGapInDirection(0, 0, 0, 0, 10, -5, 10, -5, 20, gap)) << "across ranges only touch";
    EXPECT_FALSE(CalcEdgeGapInDirection(0, 0, 0, 0, 10, -5, 0, 5, 10, gap)) << "crossing";
    EXPECT_TRUE(CalcEdgeGapInDirection(3, 0, 0, 100, 0, 80, 30, 20, 40, gap));
    EXPECT_EQ(gap, 30);
    EXPECT_TRUE(CalcEdgeGapInDirection(3, 0, 0, 100, 0, 50, 40, 150, 20, gap));
    EXPECT_EQ(gap, 30) << "the obstacle's along value at the moving edge's end";

    const std::vector<CPoint> half = {{-12, -10}, {-13, 10}};
    const std::vector<CPoint> whole = {{-12, -10}, {-12, 10}};
    EXPECT_EQ(MinSlideToPolyline(0, 0, 0, 0, 10, half.data(), 2), 11) << "12.5";
    EXPECT_EQ(MinSlideToPolyline(0, 0, 0, 0, 10, whole.data(), 2), 12);
    EXPECT_EQ(MinSlideToPolyline(0, 0, 0, 0, 10, whole.data(), 1), kNoSlideLimit);
    EXPECT_EQ(MinSlideToPolyline(1, 0, 0, 0, 10, whole.data(), 2), kNoSlideLimit) << "nothing ahead";
}
