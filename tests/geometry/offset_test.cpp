#include "geometry/offset.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <random>
#include <vector>

#include "geometry/polyline.h"

using namespace geometry;

namespace {
using Points = std::vector<CPoint>;
}

TEST(Offset, SidesCornersAndTapers) {
    struct Row { const char* name; Points in; double d0, d1; int side; Points out; };
    const Row rows[] = {
        {"outer side of a rightwards edge is up", {{0, 0}, {100, 0}}, 10, 10, 1, {{0, -10}, {100, -10}}},
        {"inner side is down", {{0, 0}, {100, 0}}, 10, 10, 0, {{0, 10}, {100, 10}}},
        {"mitred convex corner", {{0, 0}, {100, 0}, {100, 100}}, 10, 10, 1, {{0, -10}, {110, -10}, {110, 100}}},
        {"mitred concave corner", {{0, 0}, {100, 0}, {100, 100}}, 10, 10, 0, {{0, 10}, {90, 10}, {90, 100}}},
        {"taper", {{0, 0}, {100, 0}}, 0, 20, 1, {{0, 0}, {100, -20}}},
        {"repeated points compacted first", {{0, 0}, {0, 0}, {100, 0}}, 5, 5, 1, {{0, -5}, {100, -5}}},
        {"a single point is copied", {{7, 7}}, 5, 5, 1, {{7, 7}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPointList out{{1, 1}};
        OffsetPolyline(CPointList(r.in), r.d0, r.d1, r.side, out);
        EXPECT_EQ(out.ToVector(), r.out);
    }
}

TEST(Offset, HairpinIsBevelled) {
    // Turning back on itself: a mitre would run off far away.
    CPointList out;
    OffsetPolyline(CPointList{{0, 0}, {100, 0}, {0, 1}}, 10, 10, 1, out);
    for (CPoint p : out) {
        EXPECT_LT(p.x, 200);
        EXPECT_GT(p.x, -50);
    }
}

TEST(Offset, RemoveSelfLoops) {
    // A figure eight: the closed list crosses itself once; the larger lobe stays.
    CPointList eight{{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    RemoveSelfLoops(eight, 1);
    EXPECT_EQ(eight.GetCount(), 3u);
    EXPECT_NE(PolygonArea(eight), 0.0);

    // A corner that loops back over the side before it: the small loop goes.
    CPointList loop{{0, 0}, {100, 0}, {100, 100}, {120, 90}, {110, 80}, {90, 110}, {0, 100}};
    RemoveSelfLoops(loop, 1);
    EXPECT_EQ(loop.ToVector(), (Points{{0, 0}, {100, 0}, {100, 95}, {90, 110}, {0, 100}}));

    // Open: the loop goes, the ends stay.
    CPointList open{{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, -50}, {50, -100}};
    RemoveSelfLoops(open, 0);
    EXPECT_EQ(open.ToVector(), (Points{{0, 0}, {50, 0}, {50, -50}, {50, -100}}));

    CPointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    RemoveSelfLoops(square, 1);
    EXPECT_EQ(square.GetCount(), 4u);
    CPointList tiny{{0, 0}, {10, 10}, {10, 0}};
    RemoveSelfLoops(tiny, 1);
    EXPECT_EQ(tiny.GetCount(), 3u);
}

TEST(Offset, RemoveSelfLoopsLeavesNoCrossingOnRandomLists) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> coord(0, 1000);
    std::uniform_int_distribution<int> size(4, 14);
    const auto proper_cross = [](CPoint a, CPoint b, CPoint c, CPoint d) {
        const auto side = [](CPoint o, CPoint p, CPoint q) {
            const long long v = (long long)(p.x - o.x) * (q.y - o.y) - (long long)(p.y - o.y) * (q.x - o.x);
            return (v > 0) - (v < 0);
        };
        return side(c, d, a) * side(c, d, b) < 0 && side(a, b, c) * side(a, b, d) < 0;
    };
    for (int round = 0; round < 200; ++round) {
        Points pts(static_cast<std::size_t>(size(rng)));
        for (CPoint& p : pts)
            p = CPoint(coord(rng), coord(rng));
        for (int close : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " close " << close);
            CPointList list(pts);
            RemoveSelfLoops(list, close);
            const Points v = list.ToVector();
            const std::size_t n = v.size();
            const std::size_t edges = close ? n : n - 1;
            for (std::size_t i = 0; i < edges; ++i) {
                for (std::size_t j = i + 2; j < edges; ++j) {
                    if (close && i == 0 && j == n - 1)
                        continue;
                    EXPECT_FALSE(proper_cross(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) << i << " x " << j;
                }
            }
            if (!close) {
                EXPECT_EQ(v.front(), pts.front());  // an open list keeps its ends
                EXPECT_EQ(v.back(), pts.back());
            }
        }
    }
}
