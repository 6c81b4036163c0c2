#include "model/pttn_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/rounding.h"
#include "model/decimals.h"

TEST(PttnTransform, NormalizePointRing) {
    struct Row {
        const char* name;
        int direction;
        std::vector<CPoint> in;
        std::vector<CPoint> out;
    };
    const std::vector<CPoint> cw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const Row& r : {Row{"clockwise stays", 1, cw, cw},
                         Row{"start moves to the left-most, top-most", 1, {{10, 10}, {0, 10}, {0, 0}, {10, 0}}, cw},
                         Row{"reversed", 1, {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, cw},
                         Row{"counter-clockwise asked", 0, cw, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
                         Row{"closing point dropped", 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, cw},
                         Row{"one point", 1, {{5, 5}}, {{5, 5}}}}) {
        SCOPED_TRACE(r.name);
        std::vector<CPoint> points = r.in;
        model::NormalizePointRing(r.direction, points);
        EXPECT_EQ(points, r.out);
    }
}

TEST(PttnTransform, CollinearIsExact) {
    struct Row {
        const char* name;
        CDblPoint a, b, c;
        bool collinear;
    };
    for (const Row& r : {Row{"two equal", {1, 1}, {1, 1}, {5, 9}, true},
                         Row{"horizontal", {0, 2}, {5, 2}, {9, 2}, true},
                         Row{"diagonal", {0, 0}, {1, 2}, {3, 6}, true},
                         Row{"one flat step", {0, 0}, {5, 0}, {6, 1}, false},
                         Row{"bent", {0.0, 0.0}, {1.0, 2.0}, {3.0, 6.000001}, false}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(model::ArePointsCollinear(r.a, r.b, r.c), r.collinear);
    }
}

TEST(PttnTransform, RotatePointAboutTurnsCounterClockwiseOnScreen) {
    const double quarter = geometry::kPi / 2;
    EXPECT_EQ(model::RotatePointAbout(100, 100, 200, 100, quarter), CPoint(100, 0));
    EXPECT_EQ(model::RotatePointAbout(100, 100, 100, 0, quarter), CPoint(0, 100));
    EXPECT_EQ(model::RotatePointAbout(0, 0, 7, -3, 0.0), CPoint(7, -3));
}

TEST(PttnTransform, ShrinkageOfAPoint) {
    EXPECT_EQ(model::ApplyShrinkageToPoint(1000, 0, 0, 0, 0, 2, 0), CPoint(1020, 0));
    EXPECT_EQ(model::ApplyShrinkageToPoint(1020, 0, 0, 2, 0, 0, 0), CPoint(1000, 0));
    EXPECT_EQ(model::ApplyShrinkageToPoint(3, 4, 1.0, 5, 5, 5, 5), CPoint(3, 4));
    // Along a grain turned a quarter, x shrinkage acts on y.
    EXPECT_EQ(model::ApplyShrinkageToPoint(0, 1000, geometry::kPi / 2, 0, 0, 10, 0), CPoint(0, 1100));
}

TEST(PttnTransform, Decimals) {
    EXPECT_DOUBLE_EQ(model::RoundToDecimals(2.345678, 2), 2.35);
    EXPECT_DOUBLE_EQ(model::RoundToDecimals(-1.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(model::RoundToDecimals(7.25, -1), 7.0);
    EXPECT_DOUBLE_EQ(model::GetDecimalStep(2), 0.01);
    EXPECT_DOUBLE_EQ(model::GetDecimalStep(0), 1.0);
}
