#include "nesting/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "nest_pieces.h"
#include "nesting/position_score.h"

using namespace nest_test;
using namespace nesting;

namespace {

const CRect kUsable(0, 0, 10000, 2000);

// The value of a profile at every unit band y .. y + 1 (runs are [y0, y1)).
std::vector<int32_t> sample(const CSideRunArray& p, int32_t y0, int32_t y1) {
    std::vector<int32_t> out;
    for (int32_t y = y0; y < y1; ++y) {
        int32_t v = -1;
        for (const CSideRun& r : p)
            if (r.y0 <= y && y < r.y1)
                v = r.x;
        out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(Profile, BuildFromPlacedBoxes) {
    auto a = make_box(0, 0, 1000, 500);
    auto b = make_box(0, 800, 1500, 1200);
    auto outside = make_box(20000, 0, 21000, 500);
    CSideRunArray profile;
    BuildPlacedProfile(kUsable, {a.get(), b.get(), outside.get()}, profile, 1);
    EXPECT_EQ(profile, (CSideRunArray{{1000, 0, 500}, {0, 500, 800}, {1500, 800, 1200}, {0, 1200, 2000}}));

    CSideRunArray runs;
    GetPttnRightRuns(kUsable, *a, 1, 1, runs);  // a half turn about its box keeps the box
    EXPECT_EQ(runs, (CSideRunArray{{1000, 0, 500}}));
    auto high = make_box(0, -900, 100, -100);
    GetPttnRightRuns(kUsable, *high, 2, 1, runs);
    EXPECT_TRUE(runs.empty());
}

TEST(Profile, MergeCases) {
    struct Case {
        const char* what;
        bool larger;
        CSideRunArray runs;
        CSideRunArray want;
    };
    const CSideRunArray base{{100, 0, 500}, {300, 500, 1000}, {100, 1000, 2000}};
    const Case cases[] = {
        {"nothing", true, {}, base},
        {"inside one run", true, {{200, 100, 200}}, {{100, 0, 100}, {200, 100, 200}, {100, 200, 500}, {300, 500, 1000}, {100, 1000, 2000}}},
        {"across runs, larger", true, {{200, 400, 1200}}, {{100, 0, 400}, {200, 400, 500}, {300, 500, 1000}, {200, 1000, 1200}, {100, 1200, 2000}}},
        {"across runs, smaller", false, {{200, 400, 1200}}, {{100, 0, 500}, {200, 500, 1000}, {100, 1000, 2000}}},
        {"above the profile: clipped", true, {{400, -300, 200}}, {{400, 0, 200}, {100, 200, 500}, {300, 500, 1000}, {100, 1000, 2000}}},
        {"wholly above: dropped", true, {{400, -300, -100}}, base},
        {"beyond the end: ignored", true, {{400, 1500, 3000}}, {{100, 0, 500}, {300, 500, 1000}, {100, 1000, 1500}, {400, 1500, 2000}}},
        {"equal neighbours join", true, {{300, 0, 500}}, {{300, 0, 1000}, {100, 1000, 2000}}},
    };
    for (const Case& c : cases) {
        CSideRunArray p = base;
        MergeRunsIntoProfile(c.larger, p, c.runs);
        EXPECT_EQ(p, c.want) << c.what;
    }
    CEdgeRunArray edge{{0, 1000, 50}};
    MergeRunsIntoEdgeProfile(true, edge, {{200, 400, 80}});
    EXPECT_EQ(edge, (CEdgeRunArray{{0, 200, 50}, {200, 400, 80}, {400, 1000, 50}}));
}

TEST(Profile, MergeMatchesPointwiseReference) {
    std::mt19937 rng(5);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        CSideRunArray p{{uni(0, 50), 0, 200}};
        for (int k = uni(0, 6); k > 0; --k) {
            const int y0 = uni(-20, 210);
            MergeRunsIntoProfile(true, p, {{uni(0, 50), y0, y0 + uni(1, 80)}});
        }
        CSideRunArray q;
        for (int y = uni(-30, 50); y < 260 && q.size() < 6;) {
            const int h = uni(1, 60);
            q.push_back({uni(0, 60), y, y + h});
            y += h;
        }
        const bool larger = uni(0, 1) == 1;
        std::vector<int32_t> want = sample(p, 0, 200);
        const std::vector<int32_t> qs = sample(q, 0, 200);
        for (size_t i = 0; i < want.size(); ++i)
            if (qs[i] >= 0)
                want[i] = larger ? std::max(want[i], qs[i]) : std::min(want[i], qs[i]);
        MergeRunsIntoProfile(larger, p, q);
        ASSERT_EQ(sample(p, 0, 200), want) << "round " << round;
        for (size_t i = 1; i < p.size(); ++i) {
            EXPECT_NE(p[i].x, p[i - 1].x) << "round " << round;
            EXPECT_EQ(p[i].y0, p[i - 1].y1) << "round " << round;
        }
    }
}

TEST(Profile, ShiftAndGap) {
    CSideRunArray p{{500, 100, 300}, {700, 300, 400}};
    ShiftProfileToOrigin(p);
    EXPECT_EQ(p, (CSideRunArray{{0, 0, 200}, {200, 200, 300}}));
    const CSideRunArray a{{1000, 0, 100}, {400, 100, 200}};
    const CSideRunArray b{{1500, 50, 150}};
    EXPECT_EQ(GetProfileGap(a, b), 500);
    EXPECT_EQ(GetProfileGap(a, {{1500, 500, 600}}), 2147483647);
}

TEST(Profile, Pockets) {
    // Runs sticking out at the top and bottom, a recess between them.
    const CSideRunArray p{{3000, 0, 400}, {1000, 400, 900}, {1200, 900, 1300}, {3000, 1300, 2000}};
    CPoint at;
    int side = 0;
    ASSERT_TRUE(FindPocket(p, 500, 100, at, side));
    EXPECT_EQ(at, CPoint(1000, 400));  // downward pass first on equal x
    EXPECT_EQ(side, kSideTop);
    ASSERT_TRUE(FindPocket(p, 900, 100, at, side));
    EXPECT_EQ(at, CPoint(1200, 400));
    EXPECT_FALSE(FindPocket(p, 901, 100, at, side));
    EXPECT_FALSE(FindPocket({}, 10, 10, at, side));

    EXPECT_EQ(FindTallestPocket(p, 100, at, side), 900);
    EXPECT_EQ(at, CPoint(1200, 400));
    // Open to the end of the profile: the pocket reaches the last run's y1.
    const CSideRunArray open{{3000, 0, 400}, {1000, 400, 2000}};
    EXPECT_EQ(FindTallestPocket(open, 100, at, side), 1600);
    EXPECT_EQ(side, kSideTop);
    const CSideRunArray from_below{{1000, 0, 1500}, {3000, 1500, 2000}};
    EXPECT_EQ(FindTallestPocket(from_below, 100, at, side), 1500);
    EXPECT_EQ(side, kSideBottom);
    EXPECT_EQ(at, CPoint(1000, 1500));

    CRect rect;
    ASSERT_TRUE(FindPocketRect(p, 100, 500, rect, side));
    // From below, the recess of the 1200 run reaches 500 up to the 1000 run's top.
    EXPECT_EQ(rect, CRect(1000, 400, 1200, 900));
    EXPECT_EQ(side, kSideBottom);
}

TEST(PositionScore, FromTopAndBottom) {
    // Nothing placed: the copy enters at the usable left and cannot slide.
    auto work = make_box(5000, 5000, 5400, 7000);  // 2000 high: the whole band
    CSideRunArray profile{{0, 0, 2000}};
    CPoint at;
    EXPECT_DOUBLE_EQ(ScoreFromTop(kUsable, *work, {}, profile, at), double(10000 / 5) * 2000);
    EXPECT_EQ(at, CPoint(0, 0));
    EXPECT_EQ(work->m_rcBuffer.TopLeft(), CPoint(0, 0));

    // Entering 200 too far right against a wall it cannot slide past: refused.
    auto small = make_box(0, 0, 500, 300);
    auto wall = make_box(0, 0, 9700, 2000);
    CSideRunArray far_right{{9700, 0, 2000}};
    EXPECT_EQ(ScoreFromBottom(kUsable, *small, {wall.get()}, far_right, at), kRefused);
    // Without the wall it slides back inside: a score.
    EXPECT_DOUBLE_EQ(ScoreFromBottom(kUsable, *small, {}, far_right, at), (9700 + 300 / 5) * 300.0);

    // From the bottom the copy enters below the obstacle, at the usable left;
    // from the top it enters right of it.
    auto obstacle = make_box(0, 0, 1000, 1000);
    CSideRunArray steps{{1000, 0, 1000}, {0, 1000, 2000}};
    EXPECT_DOUBLE_EQ(ScoreFromBottom(kUsable, *small, {obstacle.get()}, steps, at), (10000 / 5) * 300.0);
    EXPECT_EQ(at, CPoint(0, 1700));
    EXPECT_DOUBLE_EQ(ScoreFromTop(kUsable, *small, {obstacle.get()}, steps, at), (9000 / 5) * 300.0);
    EXPECT_EQ(at, CPoint(1000, 0));
}

TEST(PositionScore, Pushed) {
    auto work = make_box(0, 0, 500, 300);
    auto wall = make_box(0, 0, 1000, 2000);
    CPoint at;
    // Touching on the left and the top: no move, a valid score of 0.
    EXPECT_DOUBLE_EQ(ScorePushedPosition(kUsable, *work, {wall.get()}, CPoint(1000, 0), kSideTop, at), 0.0);
    // Free to the left by 1000 and up by 1000: ties go left, damping at first.
    auto pushed = make_box(0, 0, 500, 300);
    const double v = ScorePushedPosition(kUsable, *pushed, {}, CPoint(1000, 1000), kSideTop, at);
    EXPECT_GT(v, 0.0);
    EXPECT_EQ(pushed->m_rcBuffer.TopLeft(), at);
    EXPECT_EQ(at.x, 0);
    EXPECT_LT(at.y, 1000);
    // Past the usable bottom and unable to move back: refused.
    auto outside = make_box(0, 0, 500, 300);
    EXPECT_EQ(ScorePushedPosition(kUsable, *outside, {}, CPoint(0, 1900), kSideBottom, at), kRefused);
}

TEST(PositionScore, PushedCopyNeverOverlaps) {
    std::mt19937 rng(17);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::unique_ptr<CPttn>> obstacles;
        for (int k = uni(1, 6); k > 0; --k) {
            const int x = uni(0, 8000), y = uni(0, 1600);
            obstacles.push_back(make_box(x, y, x + uni(100, 1500), y + uni(100, 400)));
        }
        auto work = make_box(0, 0, uni(100, 800), uni(100, 600));
        CPoint at;
        const CPoint start(uni(0, 9000), uni(0, 1400));
        const double v = ScorePushedPosition(kUsable, *work, raw(obstacles), start, uni(2, 3), at);
        if (v < 0)
            continue;
        const CRect& box = work->m_rcBuffer;
        EXPECT_TRUE(box.left >= kUsable.left && box.right <= kUsable.right && box.top >= kUsable.top &&
                    box.bottom <= kUsable.bottom);
        for (const auto& o : obstacles) {
            const CRect& r = o->m_rcBuffer;
            const bool started_inside = start.x < r.right && r.left < start.x + box.Width() && start.y < r.bottom &&
                                        r.top < start.y + box.Height();
            if (started_inside)
                continue;  // a copy dropped onto an obstacle is the caller's to refuse
            EXPECT_FALSE(box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom)
                << "round " << round;
        }
    }
}

TEST(PositionScore, SideBonusTable) {
    auto piece = make_box(0, 0, 10, 10);
    std::vector<CPttnSideGaps> gaps(1);
    gaps[0].m_pttn = piece.get();
    gaps[0].m_left = 1;
    gaps[0].m_right = 10;
    gaps[0].m_top = 100;
    gaps[0].m_bottom = 1000;
    struct Case {
        int orientation, side;
        double want;
    };
    const Case cases[] = {{0, 2, 15 + 1000}, {0, 3, 15 + 100}, {1, 2, 1.5 + 100},   {3, 3, 1.5 + 100},
                          {4, 2, 150 + 10},  {5, 3, 1500 + 10}, {6, 2, 1500 + 10}, {7, 3, 150 + 10},
                          {8, 2, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetOrientationSideBonus(piece.get(), c.orientation, gaps, c.side), c.want)
            << c.orientation << "/" << c.side;
    auto other = make_box(0, 0, 10, 10);
    EXPECT_EQ(GetOrientationSideBonus(other.get(), 0, gaps, 2), 0.0);
}

TEST(PositionScore, Slides) {
    auto wall = make_box(0, 0, 1000, 1000);
    auto work = make_box(3000, 1500, 3500, 1800);
    // Left under the wall, then up against its bottom.
    EXPECT_EQ(SlideLeftThenAcross(kUsable, {wall.get()}, *work, kSideTop), CPoint(0, 1000));
    auto two = make_box(0, 0, 500, 300);
    const CPoint moved = SlideTwoWays(kUsable, {wall.get()}, *two, CPoint(3000, 1500), 0, 3);
    EXPECT_EQ(two->m_rcBuffer.TopLeft(), CPoint(3000 + moved.x, 1500 + moved.y));
    EXPECT_EQ(two->m_rcBuffer.left, 0);
    EXPECT_EQ(two->m_rcBuffer.bottom, 2000);
}
