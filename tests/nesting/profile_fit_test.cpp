#include "nesting/profile_fit.h"

#include <gtest/gtest.h>

#include <random>

using namespace nesting;

namespace {

const CRect kA(0, 0, 1000, 600);

CRect size(int32_t w, int32_t h) { return CRect(0, 0, w, h); }

// Profile value at the unit band y .. y + 1.
int32_t at(const CSideRunArray& p, int32_t y) {
    for (const CSideRun& r : p)
        if (r.y0 <= y && y < r.y1)
            return r.x;
    return 0;
}

}  // namespace

TEST(ProfileFit, FitsBetweenProfiles) {
    // Placed material up to x = 200 over the upper half, 100 below; obstacles
    // from x = 600 down to y = 300, then 900.
    const CSideRunArray p1{{200, 0, 300}, {100, 300, 600}};
    const CSideRunArray p2{{600, 0, 300}, {900, 300, 600}};
    EXPECT_EQ(CanRectFitBetweenProfiles(kA, p1, p2, size(800, 300)), 1);  // lower band: 100 .. 900
    EXPECT_EQ(CanRectFitBetweenProfiles(kA, p1, p2, size(801, 300)), 0);
    EXPECT_EQ(CanRectFitBetweenProfiles(kA, p1, p2, size(400, 600)), 1);  // 200 .. 600 all the way
    EXPECT_EQ(CanRectFitBetweenProfiles(kA, p1, p2, size(400, 601)), 0);  // one unit too high
    EXPECT_EQ(CanRectFitBetweenProfiles(kA, p1, p2, size(2000, 10)), 0);

    const CEdgeRunArray e1{{0, 300, 200}, {300, 1000, 100}};
    const CEdgeRunArray e2{{0, 300, 500}, {300, 1000, 550}};
    EXPECT_EQ(CanRectFitBetweenEdgeProfiles(kA, e1, e2, size(700, 450)), 1);
    EXPECT_EQ(CanRectFitBetweenEdgeProfiles(kA, e1, e2, size(700, 451)), 0);
}

TEST(ProfileFit, FitAgreesWithBruteForce) {
    std::mt19937 rng(11);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CRect a(0, 0, 100, 60);
    for (int round = 0; round < 300; ++round) {
        CSideRunArray p1, p2;
        for (int y = 0; y < 60;) {
            const int h = uni(1, 20);
            p1.push_back({uni(0, 50), y, std::min(60, y + h)});
            y += h;
        }
        for (int y = 0; y < 60;) {
            const int h = uni(1, 20);
            p2.push_back({uni(30, 100), y, std::min(60, y + h)});
            y += h;
        }
        const int w = uni(1, 60), h = uni(1, 60);
        bool brute = false;
        for (int y0 = 0; y0 + h <= 60 && !brute; ++y0)
            for (int x0 = 0; x0 + w <= 100 && !brute; ++x0) {
                bool free = true;
                for (int y = y0; y < y0 + h && free; ++y)
                    free = at(p1, y) <= x0 && x0 + w <= at(p2, y);
                brute = free;
            }
        if (CanRectFitBetweenProfiles(a, p1, p2, size(w, h)) == 1) {
            EXPECT_TRUE(brute) << "round " << round;
        }
    }
}

TEST(ProfileFit, FreeDistances) {
    const CSideRunArray p1{{200, 0, 300}, {100, 300, 600}};
    const CSideRunArray p2{{600, 0, 300}, {900, 300, 600}};
    const CRect r(300, 100, 400, 200);
    EXPECT_EQ(SideProfileFreeDistance(kFreeLeft, kA, p1, p2, r), 100);
    EXPECT_EQ(SideProfileFreeDistance(kFreeRight, kA, p1, p2, r), 200);
    EXPECT_EQ(SideProfileFreeDistance(kFreeUp, kA, p1, p2, r), 100);
    EXPECT_EQ(SideProfileFreeDistance(kFreeDown, kA, p1, p2, r), 400);
    // Already into the placed material: 0, never negative.
    EXPECT_EQ(SideProfileFreeDistance(kFreeLeft, kA, p1, p2, CRect(150, 100, 250, 200)), 0);
    EXPECT_EQ(SideProfileFreeDistance(9, kA, p1, p2, r), 0);

    const CEdgeRunArray e1{{0, 1000, 100}};
    const CEdgeRunArray e2{{0, 1000, 500}};
    EXPECT_EQ(EdgeProfileFreeDistance(kFreeUp, kA, e1, e2, r), 0);
    EXPECT_EQ(EdgeProfileFreeDistance(kFreeUp, kA, e1, e2, CRect(300, 150, 400, 200)), 50);
    EXPECT_EQ(EdgeProfileFreeDistance(kFreeDown, kA, e1, e2, r), 300);
    EXPECT_EQ(EdgeProfileFreeDistance(kFreeLeft, kA, e1, e2, r), 300);
}

TEST(ProfileFit, GrowFreeRect) {
    const CSideRunArray p1{{0, 0, 600}};
    const CSideRunArray p2{{1000, 0, 600}};
    // Nothing free around the central half: it comes back unchanged.
    const CSideRunArray tight1{{100, 0, 600}};
    const CSideRunArray tight2{{300, 0, 600}};
    EXPECT_EQ(GrowFreeRect(CRect(100, 200, 300, 400), tight1, tight2, CRect(100, 200, 300, 400), size(10, 10)),
              CRect(150, 250, 250, 350));
    // B larger than wanted: starts from its central half and stops at once.
    EXPECT_EQ(GrowFreeRect(kA, p1, p2, CRect(0, 0, 400, 400), size(100, 100)), CRect(100, 100, 300, 300));
    // A small probe grows towards the wanted size inside open space.
    const CRect grown = GrowFreeRect(kA, p1, p2, CRect(480, 280, 520, 320), CRect(0, 0, 300, 200));
    EXPECT_GE(grown.Width(), 302);
    EXPECT_GE(grown.Height(), 202);
    EXPECT_TRUE(grown.left >= 0 && grown.right <= 1000 && grown.top >= 0 && grown.bottom <= 600);
}
