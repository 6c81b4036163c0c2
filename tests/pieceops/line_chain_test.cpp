#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/polyline.h"
#include "pieceops/buffer_fixtures.h"
#include "pieceops/line_chain.h"

using pieceops_test::describe;
using pieceops_test::same_ring;

namespace {

// A closed list: the first point repeated at the end, as the callers pass it.
CPointList closed(std::vector<CPoint> pts) {
    pts.push_back(pts.front());
    return CPointList(pts);
}

CPointList closed_rect(int32_t l, int32_t t, int32_t r, int32_t b) {
    return closed(pieceops_test::rect_outline(l, t, r, b));
}

// Each chain's head is the previous one's tail, round the loop.
bool chains_link_up(const CLineChainList& loop) {
    if (loop.IsEmpty())
        return false;
    CPoint tail = loop.GetTail().Tail();
    for (const CLineChain& c : loop) {
        if (c.Head() != tail)
            return false;
        tail = c.Tail();
    }
    return true;
}

}  // namespace

TEST(LineChains, UnionOfUnionableOutlines) {
    struct Row { const char* name; std::vector<CPointList> in; std::vector<CPoint> want; };
    const std::vector<Row> rows = {
        {"overlapping at a corner",
         {closed_rect(0, 0, 100, 100), closed_rect(50, 50, 150, 150)},
         {{0, 0}, {100, 0}, {100, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 100}, {0, 100}}},
        {"disjoint: the larger", {closed_rect(0, 0, 100, 100), closed_rect(300, 0, 500, 200)},
         pieceops_test::rect_outline(300, 0, 500, 200)},
        {"nested: the outer", {closed_rect(100, 100, 200, 200), closed_rect(0, 0, 300, 300)},
         pieceops_test::rect_outline(0, 0, 300, 300)},
        {"figure eight: the larger lobe", {closed({{0, 0}, {120, 120}, {120, 40}, {0, 120}})},
         {{0, 0}, {72, 72}, {0, 120}}},
        {"one outline starting away from its top-left point",
         {closed({{0, 50}, {50, 0}, {100, 50}, {50, 100}})},
         {{0, 50}, {50, 0}, {100, 50}, {50, 100}}},
        {"one outline given against the piece orientation",
         {closed({{0, 0}, {0, 80}, {60, 80}, {60, 0}})},
         pieceops_test::rect_outline(0, 0, 60, 80)},
        {"sharing one edge", {closed_rect(0, 0, 100, 100), closed_rect(100, 0, 200, 100)},
         {{0, 0}, {100, 0}, {200, 0}, {200, 100}, {100, 100}, {0, 100}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CLineChainList out;
        ASSERT_EQ(JoinIntoChains(r.in, out), 1);
        EXPECT_TRUE(chains_link_up(out));
        const auto ring = FlattenChains(out).ToVector();
        EXPECT_TRUE(same_ring(ring, r.want)) << describe(ring);
        EXPECT_GT(geometry::PolygonArea(FlattenChains(out)), 0);
    }
}

TEST(LineChains, NothingToJoin) {
    struct Row { const char* name; std::vector<CPointList> in; };
    for (const Row& r : {Row{"no outlines", {}},
                         Row{"open outlines", {CPointList{{0, 0}, {100, 0}, {100, 100}},
                                               CPointList{{300, 0}, {400, 50}, {300, 100}}}},
                         Row{"single points", {CPointList{{5, 5}}, CPointList{{7, 7}, {7, 7}}}}}) {
        SCOPED_TRACE(r.name);
        CLineChainList out;
        out.AddTail(CLineChain());
        EXPECT_EQ(JoinIntoChains(r.in, out), 0);
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST(LineChains, OpenChainsArePrunedUnlessBothEndsAreShared) {
    CLineChainList list;
    CLineChain dangling, a, b, ring;
    dangling.m_ptList = CPointList{{0, 0}, {10, 0}};
    a.m_ptList = CPointList{{20, 0}, {30, 0}, {30, 10}};
    b.m_ptList = CPointList{{30, 10}, {20, 10}, {20, 0}};
    ring.m_ptList = closed_rect(50, 50, 60, 60);
    for (const CLineChain* c : {&dangling, &a, &b, &ring})
        list.AddTail(*c);
    PruneOpenChains(list);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetHead().m_ptList, a.m_ptList);
    EXPECT_EQ(CountChainEndsAt({30, 10}, list), 2);
}

TEST(LineChains, CrossingsSplitTheOutlinesIntoChains) {
    CLineChainList list;
    CLineChain a, b;
    a.m_ptList = closed_rect(0, 0, 100, 100);
    b.m_ptList = closed_rect(50, 50, 150, 150);
    b.m_iSource = 1;
    list.AddTail(a);
    list.AddTail(b);
    SplitChainsAtCrossings(list);
    // Each rectangle is cut at its two crossings (and stays joined at its head).
    EXPECT_EQ(list.GetCount(), 6u);
    EXPECT_EQ(CountChainEndsAt({100, 50}, list), 4);
    EXPECT_EQ(CountChainEndsAt({50, 100}, list), 4);
}

TEST(LineChains, ExtremeDirectionTurnsFurthestClockwise) {
    // From the top-left point, down the left side beats along the top.
    EXPECT_EQ(ExtremeDirection({0, 0}, {{10, 0}, {0, 10}, {10, 10}}), CPoint(0, 10));
    EXPECT_EQ(ExtremeDirection({0, 0}, {{5, 5}}), CPoint(5, 5));
    EXPECT_EQ(TopLeftChainPoint(CLineChainList()), CPoint(INT32_MAX, INT32_MAX));
}

TEST(LineChains, NeighboursOfOneSourceAreMerged) {
    struct Row { const char* name; std::vector<CPointList> in; std::vector<int32_t> sources; };
    for (const Row& r : {Row{"one outline split at its top-left point",
                             {closed({{0, 50}, {50, 0}, {100, 50}, {50, 100}})}, {0}},
                         Row{"two overlapping rectangles",
                             {closed_rect(0, 0, 100, 100), closed_rect(50, 50, 150, 150)}, {0, 1}}}) {
        SCOPED_TRACE(r.name);
        CLineChainList out;
        ASSERT_EQ(JoinIntoChains(r.in, out), 1);
        std::vector<int32_t> sources;
        for (const CLineChain& c : out)
            sources.push_back(c.m_iSource);
        std::sort(sources.begin(), sources.end());
        EXPECT_EQ(sources, r.sources);
    }
}
