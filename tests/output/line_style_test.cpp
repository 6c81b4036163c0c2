#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/bridged_run.h"
#include "output/soft_line.h"

using namespace output;

namespace {

// Strokes as drawn: each MoveTo starts one, each LineTo extends it; style
// changes are kept beside the strokes.
struct Recorder : PenPath {
    struct Stroke {
        bool bridge;
        std::vector<CPoint> points;
    };
    std::vector<Stroke> strokes;
    bool bridge = false;
    void MoveTo(int x, int y) override { strokes.push_back({bridge, {CPoint(x, y)}}); }
    void LineTo(int x, int y) override {
        if (!strokes.empty() && strokes.back().points.size() == 1)
            strokes.back().bridge = bridge;  // a move then a style change
        if (strokes.empty() || strokes.back().bridge != bridge)
            strokes.push_back({bridge, {strokes.empty() ? CPoint(x, y) : strokes.back().points.back()}});
        strokes.back().points.push_back(CPoint(x, y));
    }
    void Arc(int, int, int, int, CPoint, CPoint) override {}
    void SetBridgeStyle(bool b) override { bridge = b; }
};

double length_of(const std::vector<CPoint>& p) {
    double sum = 0;
    for (size_t i = 1; i < p.size(); ++i)
        sum += std::hypot(double(p[i].x) - p[i - 1].x, double(p[i].y) - p[i - 1].y);
    return sum;
}

// (first x, last x) of every stroke along the x axis.
std::vector<std::pair<int, int>> spans(const Recorder& r) {
    std::vector<std::pair<int, int>> out;
    for (const auto& s : r.strokes)
        out.emplace_back(s.points.front().x, s.points.back().x);
    return out;
}

}  // namespace

TEST(SoftLine, Patterns) {
    using Span = std::vector<std::pair<int, int>>;
    struct Row {
        const char* name;
        int type;
        double dash;
        std::vector<CPoint> line;
        Span want;
    };
    const Row rows[] = {
        {"dash 3 mm", 2, 3.0, {{0, 0}, {300, 0}}, {{0, 60}, {120, 180}, {240, 300}}},
        {"corner inside a dash", 2, 3.0, {{0, 0}, {30, 0}, {100, 0}, {130, 0}}, {{0, 60}, {120, 130}}},
        {"soft 2 / 2", 1, 0.0, {{0, 0}, {320, 0}}, {{0, 80}, {160, 240}}},
        {"dash-dot, 1 mm period", 3, 10.0, {{0, 0}, {80, 0}}, {{0, 28}, {32, 36}, {40, 68}, {72, 76}}},
        {"one point", 2, 3.0, {{5, 5}}, {}},
        {"two equal points", 2, 3.0, {{5, 5}, {5, 5}}, {}},
    };
    for (const Row& r : rows) {
        const auto pattern = soft_line_pattern(r.type, 40.0, 2.0, 2.0, r.dash);
        Recorder rec;
        SoftLinePolyline(r.line.data(), static_cast<int>(r.line.size()), pattern, 1, rec);
        EXPECT_EQ(spans(rec), r.want) << r.name;
    }
    // The dash running round a corner stays one stroke through it.
    Recorder corner;
    const std::vector<CPoint> l{{0, 0}, {40, 0}, {40, 100}};
    SoftLinePolyline(l.data(), 3, soft_line_pattern(2, 40.0, 2, 2, 3.0), 1, corner);
    ASSERT_FALSE(corner.strokes.empty());
    EXPECT_EQ(corner.strokes[0].points, (std::vector<CPoint>{{0, 0}, {40, 0}, {40, 20}}));
}

TEST(SoftLine, ShortElementsAreNeverDrawn) {
    // Type 3 on a 10-unit device: dots and gaps of 1 unit.
    const auto pattern = soft_line_pattern(3, 10.0, 2, 2, 0.1);
    EXPECT_DOUBLE_EQ(pattern.element[2], 1.0);
    Recorder rec;
    const std::vector<CPoint> l{{0, 0}, {40, 0}};
    SoftLinePolyline(l.data(), 2, pattern, 1, rec);
    for (const auto& s : rec.strokes)
        EXPECT_GT(length_of(s.points), 1.5);
    EXPECT_EQ(spans(rec), (std::vector<std::pair<int, int>>{{0, 7}, {10, 17}, {20, 27}, {30, 37}}));
}

TEST(SoftLine, OctagonsAtCompleteDashes) {
    // P = 120: dashes 0-60 and 120-180 complete, the one from 240 is not.
    Recorder rec;
    const std::vector<CPoint> l{{0, 0}, {270, 0}};
    SoftLinePolyline(l.data(), 2, soft_line_pattern(2, 40.0, 2, 2, 3.0), 2, rec);
    ASSERT_EQ(rec.strokes.size(), 2u);
    const int centres[] = {30, 150};
    for (size_t k = 0; k < 2; ++k) {
        const auto& p = rec.strokes[k].points;
        ASSERT_EQ(p.size(), 9u);
        EXPECT_EQ(p.front(), CPoint(centres[k] + 30, 0));
        EXPECT_EQ(p.back(), p.front());
        EXPECT_EQ(p[2], CPoint(centres[k], -30));
        EXPECT_EQ(p[4], CPoint(centres[k] - 30, 0));  // diameter 0.5 P
        EXPECT_EQ(p[6], CPoint(centres[k], 30));
    }
}

TEST(SoftLine, NoPatternDrawsTheLineWhole) {
    Recorder rec;
    const std::vector<CPoint> l{{0, 0}, {100000, 0}};
    SoftLinePolyline(l.data(), 2, soft_line_pattern(2, 40.0, 2, 2, 0.0), 1, rec);
    EXPECT_EQ(spans(rec), (std::vector<std::pair<int, int>>{{0, 100000}}));
}

TEST(SoftLine, PointAlongList) {
    const std::vector<CPoint> l{{0, 0}, {10, 0}, {10, 10}};
    struct Row { size_t start; double d; int ok; CPoint p; };
    const Row rows[] = {
        {0, 5, 1, {5, 0}}, {0, 15, 1, {10, 5}}, {0, 25, 0, {10, 10}}, {2, -15, 1, {5, 0}},
        {2, -30, 0, {0, 0}}, {1, 0.0, 1, {10, 0}}, {0, 10, 1, {10, 0}},
    };
    for (const Row& r : rows) {
        CPoint p(-1, -1);
        EXPECT_EQ(PointAlongList(l, r.start, r.d, &p), r.ok) << r.start << " " << r.d;
        EXPECT_EQ(p, r.p) << r.start << " " << r.d;
    }
    CPoint untouched(-1, -1);
    EXPECT_EQ(PointAlongList({CPoint(1, 1)}, 0, 1, &untouched), 0);
    EXPECT_EQ(untouched, CPoint(-1, -1));
}

namespace {

Recorder draw_run(const std::vector<CPoint>& run, double D, double E, double u = 40) {
    Recorder rec;
    BridgedRun(run.data(), static_cast<int>(run.size()), D, E, u).Draw(rec);
    return rec;
}

// Lengths of the strokes, in millimetres at 40 units a millimetre, signed:
// bridges negative.
std::vector<int> pattern_mm(const Recorder& r) {
    std::vector<int> out;
    for (const auto& s : r.strokes) {
        if (s.points.size() < 2)
            continue;
        const int mm = static_cast<int>(std::lround(length_of(s.points) / 40));
        out.push_back(s.bridge ? -mm : mm);
    }
    return out;
}

}  // namespace

TEST(BridgedRun, SquareGetsCornerBridges) {
    // 30 mm square, D = 20 mm.
    const std::vector<CPoint> sq{{0, 0}, {1200, 0}, {1200, 1200}, {0, 1200}, {0, 0}};
    const Recorder rec = draw_run(sq, 800, 8000);
    EXPECT_EQ(pattern_mm(rec), (std::vector<int>{-20, 10, -20, 10, -20, 10, -20, 10}));
    // The first bridge starts 10 mm before the corner at (1200, 0).
    EXPECT_EQ(rec.strokes[0].points.front(), CPoint(800, 0));
    EXPECT_EQ(rec.strokes[0].points[1], CPoint(1200, 0));
}

TEST(BridgedRun, CircleIsCutEvenly) {
    // 1 m round: D = 20 mm, E = 200 mm.
    constexpr int n = 720;
    const double r = 40000.0 / (2 * n * std::sin(M_PI / n));
    std::vector<CPoint> circle;
    for (int k = 0; k < n; ++k)
        circle.emplace_back(static_cast<int>(std::lround(r * std::cos(2 * M_PI * k / n))),
                            static_cast<int>(std::lround(r * std::sin(2 * M_PI * k / n))));
    circle.push_back(circle.front());
    const Recorder rec = draw_run(circle, 800, 8000);
    EXPECT_EQ(pattern_mm(rec), (std::vector<int>{-20, 180, -20, 180, -20, 180, -20, 180, -20, 180}));
    EXPECT_EQ(rec.strokes.front().points.front(), circle.front());
    EXPECT_EQ(rec.strokes.back().points.back(), circle.front());
}

TEST(BridgedRun, ShortAndOpenRuns) {
    // Closed, 80 mm round with D = 20: all bridge.
    const std::vector<CPoint> small{{0, 0}, {800, 0}, {800, 800}, {0, 800}, {0, 0}};
    EXPECT_EQ(pattern_mm(draw_run(small, 800, 8000)), (std::vector<int>{-80}));
    // Open straight run of 100 mm: bridges over the first and last 20 mm.
    const std::vector<CPoint> open{{0, 0}, {4000, 0}};
    const Recorder rec = draw_run(open, 800, 8000);
    EXPECT_EQ(pattern_mm(rec), (std::vector<int>{-20, 60, -20}));
    EXPECT_EQ(rec.strokes.front().points.front(), CPoint(0, 0));
    EXPECT_EQ(rec.strokes.back().points.back(), CPoint(4000, 0));
    // Fewer than two points: nothing.
    EXPECT_TRUE(draw_run({CPoint(3, 3)}, 800, 8000).strokes.empty());
}

TEST(BridgedRun, CloseCornersMerge) {
    // A notch-like zigzag: corners at x = 2000 and x = 2200 (5 mm apart), D = 20 mm.
    const std::vector<CPoint> run{{0, 0}, {2000, 0}, {2100, 400}, {2200, 0}, {6000, 0}};
    const Recorder rec = draw_run(run, 800, 80000);
    const auto p = pattern_mm(rec);
    // First-end bridge, a cut, one merged bridge over both corners, a cut, last-end bridge.
    ASSERT_EQ(p.size(), 5u) << ::testing::PrintToString(p);
    EXPECT_EQ(p[0], -20);
    EXPECT_GT(p[1], 0);
    EXPECT_LT(p[2], -20);
    EXPECT_GT(p[3], 0);
    EXPECT_EQ(p[4], -20);
}

TEST(BridgedRun, SharpCornersAndLength) {
    const std::vector<CPoint> run{{0, 0}, {400, 0}, {800, 0}, {800, 400}, {400, 1200}, {800, 1200}};
    BridgedRun b(run.data(), static_cast<int>(run.size()), 800, 8000, 40);
    EXPECT_FALSE(b.IsSharpCorner(0));  // the run's end
    EXPECT_FALSE(b.IsSharpCorner(1));  // straight on
    EXPECT_TRUE(b.IsSharpCorner(2));   // 90 degrees
    EXPECT_FALSE(b.IsSharpCorner(3));  // 153 degrees
    EXPECT_TRUE(b.IsSharpCorner(4));   // 63 degrees
    EXPECT_EQ(BridgedRun::PolylineLength(run.data(), 3), 800);
    EXPECT_EQ(BridgedRun::PolylineLength(run.data(), 0), 0);
}
