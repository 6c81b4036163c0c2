#include "nesting/contour_test.h"

#include <gtest/gtest.h>

#include "geometry/overlap_polygon.h"
#include "nest_pieces.h"
#include "nesting/overlap_marking.h"

using namespace nest_test;
using namespace nesting;

namespace {

// Contours run counter-clockwise on the screen, against the outlines.
std::vector<CPoint> ccw(std::vector<CPoint> ring) { return {ring.rbegin(), ring.rend()}; }

int32_t inside(const std::vector<CPoint>& p, const std::vector<CPoint>& q, double allowance) {
    return PttnInsideContour(p.data(), static_cast<int32_t>(p.size()), q.data(), static_cast<int32_t>(q.size()),
                             allowance);
}

// A hole with a notch 200 wide and 500 deep cut from its top edge.
const std::vector<CPoint> kNotched = ccw(
    {{0, 0}, {400, 0}, {400, 500}, {600, 500}, {600, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});

}  // namespace

TEST(ContourTest, PieceAgainstHole) {
    const std::vector<CPoint> hole = ccw(rect_ring(0, 0, 1000, 1000));
    struct Row { const char* name; std::vector<CPoint> piece; const std::vector<CPoint>* hole; double allowance; int32_t expected; };
    const Row rows[] = {
        {"well inside", rect_ring(200, 200, 400, 400), &hole, 0, 1},
        {"wholly outside", rect_ring(2000, 200, 2400, 400), &hole, 50, 0},
        {"hole inside the piece", rect_ring(-100, -100, 1100, 1100), &hole, 50, 0},
        {"touching from inside along an edge", rect_ring(0, 200, 300, 400), &hole, 0, 1},
        {"touching at a corner from inside", rect_ring(0, 0, 300, 400), &hole, 0, 1},
        {"overhang 30 within 50", rect_ring(800, 200, 1030, 400), &hole, 50, 1},
        {"overhang 30 past 20", rect_ring(800, 200, 1030, 400), &hole, 20, 0},
        {"overhang 30 with none allowed", rect_ring(800, 200, 1030, 400), &hole, 0, 0},
        {"overhang in the piece's orientation too", ccw(rect_ring(800, 200, 1030, 400)), &hole, 50, 1},
        {"chord over a notch", rect_ring(300, 100, 700, 300), &kNotched, 50, 0},
        {"beside the notch", rect_ring(100, 100, 350, 300), &kNotched, 0, 1},
        {"below the notch", rect_ring(300, 600, 700, 900), &kNotched, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(inside(r.piece, *r.hole, r.allowance), r.expected);
    }
    const std::vector<CPoint> two = {{0, 0}, {5, 5}};
    EXPECT_EQ(inside(two, hole, 0), 0);
}

TEST(ContourTest, LongOverhangIsMeasuredAgainstTheBypassedEdge) {
    // 600 long and 30 deep: only the stretch of the hole's edge it bypasses is
    // near it, the rest of the hole is far.
    const std::vector<CPoint> hole = ccw(rect_ring(0, 0, 1000, 1000));
    EXPECT_EQ(inside(rect_ring(800, 200, 1030, 800), hole, 50), 1);
    EXPECT_EQ(inside(rect_ring(800, 200, 1030, 800), hole, 29), 0);
}

TEST(ContourTest, DblSegmentIntersection) {
    struct Row { const char* name; CDblPoint a, b, c, d; int32_t expected; CDblPoint out; };
    const Row rows[] = {
        {"proper crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
        {"shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 0, {10, 0}},
        {"end on the other's inside", {0, 0}, {10, 0}, {5, 0}, {5, 8}, 0, {5, 0}},
        {"parallel apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, -1, {-1, -1}},
        {"lines cross outside", {0, 0}, {10, 0}, {20, -5}, {20, 5}, -1, {-1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDblPoint out(-1.0, -1.0);
        EXPECT_EQ(DblSegmentIntersection(r.a, r.b, r.c, r.d, out), r.expected);
        EXPECT_EQ(out, r.out);
    }
}

TEST(ContourTest, ClippingSteps) {
    EXPECT_EQ(IsPtStrictlyBetween({5, 3}, {0, 0}, {10, 0}), 1);
    EXPECT_EQ(IsPtStrictlyBetween({0, 3}, {0, 0}, {10, 0}), 0);
    EXPECT_EQ(IsPtStrictlyBetween({0, 5}, {0, 0}, {0, 10}), 1);
    EXPECT_EQ(IsPtStrictlyBetween({0, 5}, {0, 0}, {0, 0}), 0);

    const std::vector<CPoint> p = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};
    ClipVertexList list = MakeClipVertexList(p.data(), 5);
    ASSERT_EQ(list.size(), 4u);
    // Two crossings on edge 0, the later one first: they end up in order.
    InsertIntersectionVertex(list, {0, 0}, {10, 0}, {7, 0, 2, -1}, 0);
    InsertIntersectionVertex(list, {0, 0}, {10, 0}, {3, 0, 2, -1}, 0);
    InsertIntersectionVertex(list, {10, 10}, {0, 10}, {0, 10, 1, -1}, 3);
    std::vector<CPoint> points;
    std::vector<int32_t> marks;
    for (const CClipVertex& v : list) {
        points.push_back(v.Point());
        marks.push_back(v.mark);
    }
    EXPECT_EQ(points, (std::vector<CPoint>{{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(marks, (std::vector<int32_t>{0, 2, 2, 0, 0, 1}));

    // Only (10, 0) lies outside the other outline; it starts the one stretch.
    const std::vector<CPoint> q = {{-5, -5}, {8, -5}, {8, 20}, {-5, 20}};
    MarkOutsideStarts(list, q.data(), 4);
    std::vector<ClipStretch> stretches;
    CollectOutsideStretches(list, stretches);
    ASSERT_EQ(stretches.size(), 1u);
    std::vector<CPoint> stretch;
    for (const CClipVertex& v : stretches[0])
        stretch.push_back(v.Point());
    EXPECT_EQ(stretch, (std::vector<CPoint>{{7, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(OverlapMarking, MarksPairsOnceAndLetsPiecesLieInHoles) {
    RegisterContourTest();
    auto frame = make_box(0, 0, 1000, 1000);
    add_contour(*frame, ccw(rect_ring(200, 200, 800, 800)));
    auto a = make_box(2000, 0, 2300, 300);
    auto b = make_box(2200, 100, 2500, 400);  // overlaps a
    auto in_hole = make_box(300, 300, 500, 500);
    auto apart = make_box(4000, 0, 4100, 100);
    const std::vector<CPttn*> all = {frame.get(), a.get(), b.get(), in_hole.get(), apart.get()};
    model::OverlapArea area{{0, 0, 10000, 2000}, geometry::overlap_allowance(0.0), false, 0.0};
    in_hole->m_bOverlap = apart->m_bOverlap = 1;
    FindOverlappingPttns(all, all, area);
    EXPECT_EQ(a->m_bOverlap, 1);
    EXPECT_EQ(b->m_bOverlap, 1);
    EXPECT_EQ(frame->m_bOverlap, 0);
    EXPECT_EQ(in_hole->m_bOverlap, 0);
    EXPECT_EQ(apart->m_bOverlap, 0);

    // Against a list without it, a piece of `pieces` alone is marked.
    FindOverlappingPttns({a.get()}, {b.get()}, area);
    EXPECT_EQ(b->m_bOverlap, 1);
    EXPECT_EQ(a->m_bOverlap, 1) << "not in `pieces`: left as it was";
    model::SetContourTest(nullptr);
}

TEST(OverlapMarking, OverhangIntoTheHolesFrameWithinTheMarkersAllowance) {
    RegisterContourTest();
    struct Row { const char* name; double max_overlap_mm; int32_t marked; };
    for (const Row& r : {Row{"0.5 mm allowed", 0.5, 0}, Row{"0.2 mm allowed", 0.2, 1}}) {
        SCOPED_TRACE(r.name);
        auto frame = make_box(0, 0, 1000, 1000);
        add_contour(*frame, ccw(rect_ring(200, 200, 800, 800)));
        auto piece = make_box(600, 300, 830, 500);  // 0.3 mm past the hole's right edge
        const std::vector<CPttn*> both = {frame.get(), piece.get()};
        model::OverlapArea area{{0, 0, 10000, 2000}, geometry::overlap_allowance(r.max_overlap_mm), false,
                                r.max_overlap_mm * 100};
        FindOverlappingPttns(both, both, area);
        EXPECT_EQ(piece->m_bOverlap, r.marked);
        EXPECT_EQ(frame->m_bOverlap, r.marked);
        EXPECT_EQ(piece->CheckOverlap(false, false, both, nullptr, area), r.marked == 1);
    }
    model::SetContourTest(nullptr);
}
