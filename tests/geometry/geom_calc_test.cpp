#include "geometry/geom_calc.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <cstdint>

namespace {
constexpr int32_t kBig = 2'000'000'000;
}

TEST(GeomCalc, IntersectSegmentsCodes) {
    struct Row { const char* name; CPoint a, b, c, d; int code; CDblPoint at; };
    const Row rows[] = {
        {"cross inside", {0, 0}, {10, 10}, {0, 10}, {10, 0}, kCrossInside, {5, 5}},
        {"touch at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, kCrossInside, {10, 0}},
        {"T junction at the other's end", {0, 0}, {10, 0}, {5, 0}, {5, 7}, kCrossInside, {5, 0}},
        {"lines cross beyond a segment", {0, 0}, {4, 0}, {5, -5}, {5, 5}, kCrossOutside, {5, 0}},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, kCollinearTouch, {10, 0}},
        {"collinear sharing one end", {0, 0}, {10, 0}, {10, 0}, {20, 0}, kCollinearTouch, {10, 0}},
        {"collinear apart", {0, 0}, {10, 0}, {11, 0}, {20, 0}, kCollinearApart, {}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, kParallel, {}},
        {"zero-length on the other", {5, 0}, {5, 0}, {0, 0}, {10, 0}, kCollinearTouch, {5, 0}},
        {"zero-length off the line", {5, 3}, {5, 3}, {0, 0}, {10, 0}, kParallel, {}},
        {"far coordinates cross", {-kBig, -kBig}, {kBig, kBig}, {-kBig, kBig}, {kBig, -kBig}, kCrossInside, {0, 0}},
        // The lines meet one unit past the end of the vertical segment.
        {"near miss at huge scale", {-kBig, -kBig + 1}, {kBig, kBig}, {kBig, kBig - 1}, {kBig, -kBig}, kCrossOutside, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDblPoint out(-1.0, -1.0);
        EXPECT_EQ(CGeomCalc::IntersectSegments(r.a, r.b, r.c, r.d, out), r.code);
        if (r.code == kCrossInside || r.code == kCollinearTouch || (r.code == kCrossOutside && r.at.x != 0)) {
            EXPECT_DOUBLE_EQ(out.x, r.at.x);
            EXPECT_DOUBLE_EQ(out.y, r.at.y);
        }
        if (r.code == kParallel || r.code == kCollinearApart) {
            EXPECT_EQ(out, CDblPoint(-1.0, -1.0));
        }
    }
}

TEST(GeomCalc, IntersectLinesOnDoubles) {
    CDblPoint out;
    EXPECT_EQ(CGeomCalc::IntersectLines({0.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {1.0, 0.0}, out), kCrossInside);
    EXPECT_EQ(out, CDblPoint(0.5, 0.5));
    EXPECT_EQ(CGeomCalc::IntersectLines({0.0, 0.0}, {1.0, 0.0}, {2.0, -1.0}, {2.0, 1.0}, out), kCrossOutside);
    EXPECT_EQ(out, CDblPoint(2.0, 0.0));
    EXPECT_EQ(CGeomCalc::IntersectLines({0.0, 0.0}, {2.0, 0.0}, {1.5, 0.0}, {3.0, 0.0}, out), kCollinearTouch);
    EXPECT_EQ(out, CDblPoint(2.0, 0.0));
    EXPECT_EQ(CGeomCalc::IntersectLines({0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, out), kParallel);
}

TEST(GeomCalc, PtOnSegment) {
    struct Row { const char* name; CPoint p, a, b; bool on; };
    for (const Row& r : {Row{"inside", {5, 5}, {0, 0}, {10, 10}, true}, Row{"end", {10, 10}, {0, 0}, {10, 10}, true},
                         Row{"beyond end", {11, 11}, {0, 0}, {10, 10}, false},
                         Row{"off the line", {5, 6}, {0, 0}, {10, 10}, false},
                         Row{"zero-length hit", {3, 3}, {3, 3}, {3, 3}, true},
                         Row{"zero-length miss", {3, 4}, {3, 3}, {3, 3}, false},
                         Row{"vertical", {0, 7}, {0, 10}, {0, 0}, true},
                         Row{"huge span", {0, 0}, {-kBig, -kBig}, {kBig, kBig}, true},
                         Row{"huge span one off", {0, 1}, {-kBig, -kBig}, {kBig, kBig}, false}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CGeomCalc::PtOnSegment(r.p, r.a, r.b), r.on);
    }
    EXPECT_TRUE(geometry::PtOnDblSegment({0.5, 0.5}, {0.0, 0.0}, {1.0, 1.0}));
    EXPECT_TRUE(geometry::PtOnDblSegment({5.0, 5.0000001}, {0.0, 0.0}, {10.0, 10.0}));  // truncated cross product
    EXPECT_FALSE(geometry::PtOnDblSegment({5.0, 6.0}, {0.0, 0.0}, {10.0, 10.0}));
}
