#include "views/core/output_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"
#include "views/core/view_mapping.h"

namespace {

using view_test::Op;
using view_test::RecordingOutput;

// Segments of a screen recording: each move followed by a line.
std::vector<std::pair<CPoint, CPoint>> segments(const RecordingOutput& out) {
    std::vector<std::pair<CPoint, CPoint>> s;
    for (const Op& op : out.ops)
        if (op.kind == Op::Line)
            s.emplace_back(op.a, op.b);
    return s;
}

bool has_segment(const RecordingOutput& out, CPoint a, CPoint b) {
    for (const auto& [p, q] : segments(out))
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    return false;
}

double dist(CPoint a, CPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// A 100 x 50 mm rectangle placed at the marker origin: piece and marker
// coordinates coincide.
struct PieceFixture : ::testing::Test {
    view_test::MarkerFixture m;
    CPttn& piece = m.place(0, 0, 10000, 5000);
};

TEST_F(PieceFixture, SlitAndTNotches) {
    RecordingOutput slit;
    views::OutputNotchShape(slit, piece, {0, 0}, {1000, 0}, 500, 200, views::kNotchSlit);
    ASSERT_EQ(segments(slit).size(), 1u);
    EXPECT_TRUE(has_segment(slit, {0, 0}, {500, 0}));

    RecordingOutput t;
    views::OutputNotchShape(t, piece, {0, 0}, {1000, 0}, 500, 200, views::kNotchT);
    ASSERT_EQ(segments(t).size(), 2u);
    EXPECT_TRUE(has_segment(t, {0, 0}, {500, 0}));
    EXPECT_EQ(segments(t)[1], std::make_pair(CPoint(500, 100), CPoint(500, -100)));

    // Unknown shapes draw nothing; DXF gets LINE entities.
    RecordingOutput none;
    views::OutputNotchShape(none, piece, {0, 0}, {1000, 0}, 500, 200, 5);
    EXPECT_TRUE(none.ops.empty());
    RecordingOutput dxf(views::kOutputDxf);
    views::OutputNotchShape(dxf, piece, {0, 0}, {1000, 0}, 500, 200, views::kNotchT);
    EXPECT_EQ(dxf.of(Op::Dxf).size(), 2u);
}

TEST_F(PieceFixture, UNotchBottoms) {
    struct Row {
        const char* name;
        int32_t depth, width;
        int32_t radius;
        CPoint centre;
    };
    // Away from the outline (the notch starts at y = 2500, inside the piece).
    const Row rows[] = {
        {"long sides: a half circle of radius w / 2", 500, 200, 100, {-3600, 2500}},
        {"odd width: radius (w - 1) / 2", 500, 201, 100, {-3600, 2500}},
        // Sides of 50: R = (50^2 + 100^2) / 100 = 125 back from the bottom.
        {"short sides: a flatter arc", 50, 200, 125, {-4075, 2500}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingOutput out;
        const CPoint p1(-4000, 2500);
        views::OutputNotchShape(out, piece, p1, {-3000, 2500}, r.depth, r.width, views::kNotchU);
        const auto arcs = out.of(Op::Arc);
        ASSERT_EQ(arcs.size(), 1u);
        const CRect& box = arcs[0].box;
        EXPECT_EQ(box.Width(), 2 * r.radius);
        EXPECT_EQ(box.CenterPoint(), r.centre);
        // The arc passes through the bottom of the notch and its two ends.
        const CPoint bottom(p1.x + r.depth, p1.y);
        EXPECT_NEAR(dist(box.CenterPoint(), bottom), r.radius, 1.0);
        EXPECT_NEAR(dist(box.CenterPoint(), arcs[0].a), r.radius, 1.5);
        EXPECT_NEAR(dist(box.CenterPoint(), arcs[0].b), r.radius, 1.5);
        // Two side lines, from the edge to the arc's ends.
        EXPECT_EQ(segments(out).size(), 2u);
    }
}

TEST_F(PieceFixture, VNotchFollowsTheOutlineNearIt) {
    // 150 units inside the top edge: the notch opens along the edge.
    RecordingOutput near;
    views::OutputNotchShape(near, piece, {5000, 150}, {5000, 1150}, 500, 200, views::kNotchV);
    EXPECT_TRUE(has_segment(near, {4900, 0}, {5000, 650}) || has_segment(near, {5100, 0}, {5000, 650}));
    EXPECT_TRUE(has_segment(near, {4900, 0}, {5000, 650}) && has_segment(near, {5100, 0}, {5000, 650}));

    // 250 units inside: the straight base at the notch point.
    RecordingOutput far;
    views::OutputNotchShape(far, piece, {5000, 250}, {5000, 1250}, 500, 200, views::kNotchV);
    EXPECT_TRUE(has_segment(far, {4900, 250}, {5000, 750}));
    EXPECT_TRUE(has_segment(far, {5000, 750}, {5100, 250}));
}

TEST_F(PieceFixture, BoxNotchSidesReachTheOutline) {
    // 100 units inside the left edge, pointing in: the sides run out to x = 0.
    RecordingOutput out;
    views::OutputNotchShape(out, piece, {100, 2500}, {1000, 2500}, 400, 200, views::kNotchBox);
    ASSERT_EQ(segments(out).size(), 3u);
    EXPECT_TRUE(has_segment(out, {0, 2600}, {500, 2600}));
    EXPECT_TRUE(has_segment(out, {500, 2600}, {500, 2400}));
    EXPECT_TRUE(has_segment(out, {500, 2400}, {0, 2400}));
}

TEST(LineBand, CornersOfTheBand) {
    CPoint c1, c2, c3, c4;
    views::MakeLineBand({0, 0}, {100, 0}, 10, c1, c2, c3, c4);
    EXPECT_EQ(c1, CPoint(0, 5));
    EXPECT_EQ(c2, CPoint(100, 5));
    EXPECT_EQ(c3, CPoint(0, -5));
    EXPECT_EQ(c4, CPoint(100, -5));
    views::MakeLineBand({0, 0}, {0, 100}, 10, c1, c2, c3, c4);
    EXPECT_EQ(c1, CPoint(-5, 0));
    EXPECT_EQ(c2, CPoint(-5, 100));
    EXPECT_EQ(c3, CPoint(5, 0));
    EXPECT_EQ(c4, CPoint(5, 100));
    views::MakeLineBand({0, 0}, {100, 0}, 0, c1, c2, c3, c4);
    EXPECT_EQ(c1, c3);
    EXPECT_EQ(c2, c4);
}

TEST_F(PieceFixture, OutlineCrossings) {
    struct Row {
        const char* name;
        CPoint p1, p2, expected;
    };
    const Row rows[] = {
        {"equal points", {123, 456}, {123, 456}, {123, 456}},
        {"from the outline inwards: the far side", {0, 2500}, {5000, 2500}, {10000, 2500}},
        {"from outside across the piece: the entry", {-1000, 2500}, {20000, 2500}, {0, 2500}},
        {"short of the outline: lengthened to it", {5000, 2500}, {5000, 3000}, {5000, 5000}},
        {"a miss: the end point", {-1000, -1000}, {-500, -2000}, {-500, -2000}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(views::FindOutlineCrossing(piece, r.p1, r.p2), r.expected);
    }
    // Repeated outline points change nothing.
    std::vector<CPoint> doubled;
    for (const CPoint& p : piece.m_ptsOutline) {
        doubled.push_back(p);
        doubled.push_back(p);
    }
    piece.m_ptsOutline = doubled;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(views::FindOutlineCrossing(piece, r.p1, r.p2), r.expected);
    }
}

TEST(OutlineCrossing, ReachesTheFarSideOfAFineStyle) {
    // Ten style units a hundredth of a millimetre: the 100 mm piece spans
    // 1,000 marker units. The search ray must still cross all of it.
    view_test::MarkerFixture m;
    m.style->m_nResolution = 1000;
    CPttn& piece = m.place(0, 0, 10000, 5000);
    ASSERT_EQ(piece.m_rcOutline.Width(), 1000);
    EXPECT_EQ(views::FindOutlineCrossing(piece, {0, 250}, {500, 250}), CPoint(1000, 250));
}

TEST_F(PieceFixture, ElementsInThePieceBox) {
    const auto notch_at = [](int32_t x, int32_t y) {
        CPttnElement e(model::kElemNotch);
        CGradedItem p;
        p.AddSize(0, x, y);
        e.m_listItems = {p, p};
        e.m_listItems[1].m_arX[0] = 1000000;  // only the first item counts for a notch
        return e;
    };
    EXPECT_TRUE(views::IsElementInPieceBox(notch_at(-5, 100), piece));
    EXPECT_FALSE(views::IsElementInPieceBox(notch_at(-6, 100), piece));
    EXPECT_TRUE(views::IsElementInPieceBox(notch_at(10005, 5005), piece));
    EXPECT_FALSE(views::IsElementInPieceBox(notch_at(100, 5006), piece));
    // Not a mark: never in the box.
    CPttnElement other = notch_at(100, 100);
    other.m_nType = 6;
    EXPECT_FALSE(views::IsElementInPieceBox(other, piece));
    // A buttonhole figure asks for all its points.
    CPttnElement figure = notch_at(100, 100);
    figure.m_nType = 36;
    EXPECT_FALSE(views::IsElementInPieceBox(figure, piece));
}

TEST_F(PieceFixture, ElementTypeTable) {
    // How many leading items each type asks to lie in the box; -1 all, 0
    // never in the box.
    struct Row {
        std::vector<int> types;
        int items;
    };
    const Row rows[] = {
        {{2, 4, 13}, 1}, {{3, 5}, 2}, {{20, 21}, 3}, {{22, 26, 27}, 4}, {{23, 24}, 5}, {{28, 29}, 6},
        {{7, 30, 31, 32, 33, 34, 35, 36, 37, 38}, -1},
        {{0, 1, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 25, 39, 100}, 0},
    };
    constexpr int kItems = 8;
    // All items inside but item `out` (none for -1).
    const auto element = [](int type, int out) {
        CPttnElement e(type);
        for (int i = 0; i < kItems; ++i) {
            CGradedItem p;
            p.AddSize(0, i == out ? -100 : 100 * i, 100);
            e.m_listItems.push_back(p);
        }
        return e;
    };
    for (const Row& r : rows) {
        for (int type : r.types) {
            SCOPED_TRACE(type);
            EXPECT_EQ(views::IsElementInPieceBox(element(type, -1), piece), r.items != 0);
            for (int out = 0; out < kItems; ++out) {
                const bool counted = r.items < 0 || out < r.items;
                EXPECT_EQ(views::IsElementInPieceBox(element(type, out), piece), r.items != 0 && !counted) << out;
            }
        }
    }
    // Fewer items than the type asks for: in when all of them are.
    CPttnElement shorter = element(23, -1);
    shorter.m_listItems.resize(2);
    EXPECT_TRUE(views::IsElementInPieceBox(shorter, piece));
    EXPECT_TRUE(views::IsGradedPointInPieceBox(shorter.m_listItems[0], piece));
}

TEST(OutputPrimitives, CrossesByMode) {
    RecordingOutput screen;
    views::DrawOutputCross(screen, 100, 200, 10);
    ASSERT_EQ(screen.of(Op::Line).size(), 2u);
    EXPECT_EQ(screen.of(Op::Line)[0].a, CPoint(90, 200));
    EXPECT_EQ(screen.of(Op::Line)[0].b, CPoint(111, 200));  // device lines leave out their last pixel
    RecordingOutput plot(views::kOutputPlot);
    views::DrawOutputCross(plot, 100, 200, 10);
    EXPECT_EQ(plot.of(Op::Line)[1].b, CPoint(100, 210));
    RecordingOutput dxf(views::kOutputDxf);
    views::DrawOutputCross(dxf, 100, 200, 10);
    EXPECT_EQ(dxf.of(Op::Dxf).size(), 2u);
    EXPECT_TRUE(dxf.of(Op::Line).empty());

    // The bisector of a right angle at the origin: 45 degrees.
    const CPoint b = views::BisectorPoint({0, 0}, {1000, 0}, {0, 1000}, 1414);
    EXPECT_EQ(b, CPoint(1000, 1000));
}

TEST(OutputPrimitives, CirclesAndArcsByMode) {
    const CRect box(0, 0, 200, 200);
    for (int mode : {views::kOutputScreen, views::kOutputPlot, views::kOutputDxf, views::kOutputBuffer}) {
        SCOPED_TRACE(mode);
        RecordingOutput out(mode);
        views::DrawCircleMark(out, 100, 100, 50);
        views::OutputArc(out, box, {200, 100}, {0, 100});
        const size_t circles = out.of(Op::Circle).size() + out.of(Op::JobCircle).size() + out.of(Op::DxfCircle).size();
        const size_t arcs = out.of(Op::Arc).size() + out.of(Op::JobArc).size() + out.of(Op::DxfArc).size();
        EXPECT_EQ(circles, mode == views::kOutputBuffer ? 0u : 1u);
        EXPECT_EQ(arcs, mode == views::kOutputBuffer ? 0u : 1u);
    }
}

TEST(OutputPrimitives, PointListsByMode) {
    const std::vector<CPoint> p = {{0, 0}, {100, 0}, {100, 0}, {100, 100}};
    RecordingOutput screen;
    views::OutputPointList(screen, p.data(), p.size());
    EXPECT_EQ(screen.of(Op::Line).size(), 3u);  // closed, the repeat dropped
    RecordingOutput plot(views::kOutputPlot);
    views::OutputPointList(plot, p.data(), p.size());
    ASSERT_EQ(plot.of(Op::JobLine).size(), 1u);
    EXPECT_EQ(plot.of(Op::JobLine)[0].count, 3);
    RecordingOutput dxf(views::kOutputDxf);
    views::OutputPointList(dxf, p.data(), p.size());
    EXPECT_EQ(dxf.of(Op::Dxf).size(), 2u);
    RecordingOutput buffer(views::kOutputBuffer);
    views::OutputPointList(buffer, p.data(), p.size());
    EXPECT_TRUE(buffer.ops.empty());
}

TEST(ScreenMapping, CirclesAndArcsWithinTheDeviceRange) {
    views::ViewMapping map;  // one pixel a unit, two pixels of border
    CRect square;
    EXPECT_TRUE(views::MapScreenCircle(map, {100, 100}, 50, square));
    EXPECT_EQ(square, CRect(52, 52, 152, 152));
    // A radius of 0 still shows a dot two pixels wide.
    EXPECT_TRUE(views::MapScreenCircle(map, {100, 100}, 0, square));
    EXPECT_EQ(square.Width(), 2);
    EXPECT_EQ(square.Height(), 2);
    EXPECT_FALSE(views::MapScreenCircle(map, {100, 100}, 32700, square));
    EXPECT_FALSE(views::MapScreenCircle(map, {-40000, 100}, 10, square));

    CRect px;
    CPoint s, e;
    EXPECT_EQ(views::MapScreenArc(map, CRect(0, 0, 200, 200), {200, 100}, {0, 100}, px, s, e), views::ScreenArc::Arc);
    EXPECT_EQ(views::MapScreenArc(map, CRect(0, 0, 200, 200), {200, 100}, {199, 97}, px, s, e),
              views::ScreenArc::Line);
    EXPECT_EQ(views::MapScreenArc(map, CRect(0, 0, 200, 40000), {200, 100}, {0, 100}, px, s, e),
              views::ScreenArc::None);
}

TEST(OutlineProximity, StrictlyCloserThanTheTolerance) {
    const std::vector<CPoint> ring = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    EXPECT_TRUE(views::IsPointNearOutline({500, 199}, ring.data(), ring.size(), 200.0));
    EXPECT_FALSE(views::IsPointNearOutline({500, 200}, ring.data(), ring.size(), 200.0));
    // The closing edge counts.
    EXPECT_TRUE(views::IsPointNearOutline({-150, 500}, ring.data(), ring.size(), 200.0));
    EXPECT_FALSE(views::IsPointNearOutline({500, 500}, ring.data(), 0, 200.0));
}

}  // namespace
