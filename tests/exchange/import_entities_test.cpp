#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "exchange/builder_support.h"
#include "exchange/import_entities.h"
#include "exchange/import_geometry.h"
#include "geometry/rounding.h"

using namespace exchange;

namespace {

CImportPolyline* make_line(CImportArena& arena, std::initializer_list<std::pair<double, double>> pts) {
    CImportPolyline* line = arena.NewPolyline();
    for (const auto& [x, y] : pts)
        line->AddPoint(arena.NewPoint(x, y));
    return line;
}

std::vector<std::pair<double, double>> coords(const CImportPolyline& line) {
    std::vector<std::pair<double, double>> out;
    for (const CImportPoint* p : line.m_lstPoints)
        out.emplace_back(p->m_x, p->m_y);
    return out;
}

void expect_rect(const CRect& r, int32_t l, int32_t t, int32_t rt, int32_t b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

}  // namespace

TEST(ImportPolyline, BoxOnlyWidensFromItsStart) {
    CImportArena arena;
    CImportPolyline* line = arena.NewPolyline();
    expect_rect(line->m_rcBounds, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    line->AddPoint(arena.NewPoint(12.7, -3.9));
    expect_rect(line->m_rcBounds, 12, -3, 12, -3);

    line->ClearPoints();
    expect_rect(line->m_rcBounds, 0, 0, 0, 0);
    line->AddPoint(arena.NewPoint(5.0, 5.0));
    expect_rect(line->m_rcBounds, 0, 0, 5, 5);
    line->RecalcBounds();
    expect_rect(line->m_rcBounds, 5, 5, 5, 5);
}

TEST(ImportPolyline, CoordinatesPastTheIntRangeSaturate) {
    CImportArena arena;
    CImportPolyline* line = make_line(arena, {{1e12, -1e12}});
    expect_rect(line->m_rcBounds, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN);
    line->RecalcBounds();
    expect_rect(line->m_rcBounds, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN);
}

TEST(ImportPolyline, RecalcBounds) {
    CImportArena arena;
    CImportPolyline* line = make_line(arena, {{3.7, 2.2}, {10.9, 8.5}});
    line->RecalcBounds();
    expect_rect(line->m_rcBounds, 3, 2, 10, 8);
    // All-negative drawings keep their true maxima.
    CImportPolyline* negative = make_line(arena, {{-30.5, -4.0}, {-10.2, -8.0}});
    negative->RecalcBounds();
    expect_rect(negative->m_rcBounds, -30, -8, -10, -4);
    CImportPolyline* empty = arena.NewPolyline();
    empty->RecalcBounds();
    expect_rect(empty->m_rcBounds, 0, 0, 0, 0);
}

TEST(ImportPoint, NearIsStrictAndDistanceIsEuclidean) {
    const CImportPoint a(0.0, 0.0);
    EXPECT_FALSE(a.IsNear(CImportPoint(9.0, 0.0), 9.0));
    EXPECT_TRUE(a.IsNear(CImportPoint(8.999, -8.999), 9.0));
    EXPECT_TRUE(a.IsEqual(CImportPoint(0, 0)));
    EXPECT_FALSE(a.IsEqual(CImportPoint(0.0, 1e-300)));
    EXPECT_DOUBLE_EQ(ImportDistance(a, CImportPoint(3.0, 4.0)), 5.0);
}

TEST(ImportPolyline, CopiesSharePointsAndListOperations) {
    CImportArena arena;
    CImportPolyline* line = make_line(arena, {{0, 0}, {10, 0}, {10, 10}});
    line->m_bTaken = 1;
    line->m_nPiece = 7;
    CImportPolyline* copy = arena.NewPolyline(*line);
    EXPECT_EQ(copy->m_bTaken, 0);
    EXPECT_EQ(copy->m_nPiece, 0);
    copy->m_lstPoints[1]->m_x = 99.0;
    EXPECT_EQ(line->GetPoint(1)->m_x, 99.0);

    CImportPoint stranger(10.0, 10.0);
    EXPECT_EQ(line->RemovePoint(&stranger), 0);  // equal coordinates, another object
    EXPECT_EQ(line->GetPointCount(), 3u);
    EXPECT_EQ(line->RemovePoint(line->GetPoint(1)), 1);
    EXPECT_EQ(coords(*line), (std::vector<std::pair<double, double>>{{0, 0}, {10, 10}}));
    EXPECT_EQ(copy->GetPointCount(), 3u);

    line->Reverse();
    EXPECT_EQ(line->GetFirstPoint().m_x, 10.0);
    line->InsertPointBefore(0, arena.NewPoint(-5.0, 0.0));
    EXPECT_EQ(line->GetFirstPoint().m_x, -5.0);
}

TEST(ImportPolyline, CentroidAndArea) {
    CImportArena arena;
    CImportPolyline* square = make_line(arena, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    square->m_lstPoints[0]->m_nMark = 1;
    square->CalcCentroid();
    EXPECT_EQ(square->m_ptCentre.m_x, 5.0);
    EXPECT_EQ(square->m_ptCentre.m_y, 5.0);
    EXPECT_EQ(square->m_ptCentre.m_nMark, 1);
    EXPECT_EQ(square->SignedArea(), -100.0);  // counter-clockwise, y up
    square->Reverse();
    EXPECT_EQ(square->SignedArea(), 100.0);
    EXPECT_EQ(arena.NewPolyline()->SignedArea(), 0.0);
}

TEST(ImportPolyline, AppendNearestJoinsTheNearestEnds) {
    struct Row {
        const char* name;
        std::initializer_list<std::pair<double, double>> other;
        std::vector<std::pair<double, double>> joined;
    };
    const Row rows[] = {
        {"last to last: reversed after", {{30, 0}, {11, 0}},
         {{0, 0}, {10, 0}, {11, 0}, {30, 0}}},
        {"first to last: in order after", {{11, 0}, {30, 0}},
         {{0, 0}, {10, 0}, {11, 0}, {30, 0}}},
        {"first to first: reversed in front", {{-1, 0}, {-20, 0}},
         {{-20, 0}, {-1, 0}, {0, 0}, {10, 0}}},
        {"last to first: in order in front", {{-20, 0}, {-1, 0}},
         {{-20, 0}, {-1, 0}, {0, 0}, {10, 0}}},
        {"tie keeps the first case", {{5, 1}, {5, -1}},
         {{5, -1}, {5, 1}, {0, 0}, {10, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CImportArena arena;
        CImportPolyline* line = make_line(arena, {{0, 0}, {10, 0}});
        CImportPolyline* other = make_line(arena, r.other);
        line->AppendNearest(*other);
        EXPECT_EQ(coords(*line), r.joined);
        EXPECT_EQ(other->GetPointCount(), 2u);
    }
    CImportArena arena;
    CImportPolyline* empty = arena.NewPolyline();
    empty->AppendNearest(*make_line(arena, {{1, 1}}));
    EXPECT_EQ(empty->GetPointCount(), 0u);
    empty->AppendNearest(*make_line(arena, {{1, 1}, {2, 2}}));
    EXPECT_EQ(empty->GetPointCount(), 2u);
}

TEST(ImportGeometry, SegmentIntersect) {
    struct Row { const char* name; CImportPoint a, b, c, d; int result; };
    const Row rows[] = {
        {"end on the other", {0, 0}, {10, 0}, {5, 0}, {5, 5}, 0},
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
        {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, -1},
        {"collinear apart", {0, 0}, {10, 0}, {12, 0}, {20, 0}, -1},
        {"vertical end on", {0, 0}, {0, 10}, {0, 5}, {5, 5}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SegmentIntersect(r.a, r.b, r.c, r.d), r.result);
    }
}

TEST(ImportGeometry, SegmentIntersectEx) {
    struct Row { const char* name; CImportPoint a, b, c, d; int result; };
    const Row rows[] = {
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 2},
        {"collinear touch", {0, 0}, {10, 0}, {10, 0}, {20, 0}, 1},
        {"apart by the box", {0, 0}, {10, 0}, {11, 0}, {20, 0}, 0},
        {"diagonal overlap", {0, 0}, {10, 10}, {5, 5}, {15, 15}, 2},
        {"vertical touch", {0, 0}, {0, 10}, {0, 10}, {0, 20}, 1},
        {"parallel distinct", {0, 0}, {10, 10}, {0, 1}, {10, 11}, 0},
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
        {"lines cross outside", {0, 0}, {4, 4}, {0, 10}, {6, 4}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SegmentIntersectEx(r.a, r.b, r.c, r.d), r.result);
    }
}

TEST(ImportGeometry, SelfIntersectionAndRects) {
    CImportArena arena;
    EXPECT_FALSE(IsSelfIntersecting(*make_line(arena, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})));
    EXPECT_TRUE(IsSelfIntersecting(*make_line(arena, {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}})));
    EXPECT_FALSE(IsSelfIntersecting(*make_line(arena, {{0, 0}, {10, 0}})));

    EXPECT_FALSE(RectsDisjoint(CRect(0, 0, 10, 10), CRect(10, 10, 20, 20)));  // touching
    EXPECT_TRUE(RectsDisjoint(CRect(0, 0, 10, 10), CRect(11, 0, 20, 10)));
    EXPECT_TRUE(RectsDisjoint(CRect(0, 0, 10, 10), CRect(0, -20, 10, -1)));
}

TEST(ImportGeometry, RoundToIntClamped) {
    struct Row { double in; int32_t out; };
    for (const Row& r : {Row{2.5, 3}, Row{-2.5, -3}, Row{3e9, 2147483646}, Row{-3e9, -2147483647},
                         Row{2147483647.0, 2147483646}, Row{0.49, 0}}) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(geometry::RoundToIntClamped(r.in), r.out);
    }
}

TEST(BuilderSupport, NodeArrayKeepsXThenYOrder) {
    CImportNodeArray nodes;
    EXPECT_EQ(nodes.Find(CImportPoint(1.0, 1.0)), -1);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{5, 1}, {2, 7}, {5, 0}, {5, 3}, {9, 9}})
        nodes.InsertSorted(std::make_unique<CImportNode>(CImportPoint(x, y)));
    std::vector<std::pair<double, double>> order;
    for (int i = 0; i < nodes.GetSize(); ++i)
        order.emplace_back(nodes.GetAt(i)->m_pt.m_x, nodes.GetAt(i)->m_pt.m_y);
    EXPECT_EQ(order, (std::vector<std::pair<double, double>>{{2, 7}, {5, 0}, {5, 1}, {5, 3}, {9, 9}}));
    EXPECT_EQ(nodes.Find(CImportPoint(5.0, 3.0)), 3);
    EXPECT_EQ(nodes.Find(CImportPoint(5.0, 0.0)), 1);
    EXPECT_EQ(nodes.Find(CImportPoint(5.0, 2.0)), -1);
    EXPECT_EQ(nodes.Find(CImportPoint(9.0, 9.0)), 4);

    // A longer run of equal x, inserted in a scrambled order, stays sorted.
    CImportNodeArray column;
    for (double y : {4.0, 1.0, 7.0, 3.0, 9.0, 0.0, 5.0, 8.0, 2.0, 6.0})
        column.InsertSorted(std::make_unique<CImportNode>(CImportPoint(1.0, y)));
    for (int i = 0; i < column.GetSize(); ++i) {
        EXPECT_EQ(column.GetAt(i)->m_pt.m_y, i);
        EXPECT_EQ(column.Find(CImportPoint(1.0, static_cast<double>(i))), i);
    }
}

TEST(BuilderSupport, ChainStepsAndEnds) {
    CImportArena arena;
    CImportPolyline* line = make_line(arena, {{0, 0}, {5, 0}, {10, 0}});
    CChainStep step;
    step.Set(line, 0);
    EXPECT_EQ(step.GetStart()->m_x, 10.0);
    EXPECT_EQ(step.GetEnd()->m_x, 0.0);
    EXPECT_EQ(ChainEnds({}).first, nullptr);
    CChainStep forward;
    forward.Set(line, 1);
    const auto ends = ChainEnds({forward, step});
    EXPECT_EQ(ends.first, line->m_lstPoints.front());
    EXPECT_EQ(ends.second, line->m_lstPoints.front());
    step.Reset();
    EXPECT_EQ(step.m_nDir, 1);
    EXPECT_EQ(step.GetEntity(), nullptr);
}

TEST(BuilderSupport, ValueStatsMostFrequent) {
    struct Row { const char* name; std::vector<double> values; double result; };
    const Row rows[] = {
        {"one pair", {1, 2, 2, 3}, 2},
        {"ties take the smaller", {3, 3, 1, 2, 2}, 2},
        {"nothing repeats keeps", {1, 2, 3, 4}, -1},
        {"three values compute nothing", {7, 7, 7}, -1},
        {"final run counts", {1, 5, 5, 5}, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CValueStats stats;
        stats.m_dMostFrequent = -1;
        for (double v : r.values)
            stats.Add(v);
        stats.Compute();
        EXPECT_EQ(stats.m_dMostFrequent, r.result);
    }
    CValueStats carry;
    for (double v : {4.0, 4.0, 1.0, 2.0})
        carry.Add(v);
    carry.Compute();
    carry.Clear();
    for (double v : {1.0, 2.0, 3.0, 4.0})
        carry.Add(v);
    carry.Compute();
    EXPECT_EQ(carry.m_dMostFrequent, 4.0);
}
