#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/common_edges.h"
#include "output/cut_piece_record.h"
#include "output/notch_converter.h"
#include "output/output_file.h"

using namespace output;

namespace {

// A closed path through the points: a move to the first, cuts to the rest and
// back to the first.
std::vector<CutPathPoint> closed_path(const std::vector<CPoint>& pts, int x_offset = 0) {
    std::vector<CutPathPoint> path;
    CPoint prev(0, 0);
    for (size_t i = 0; i <= pts.size(); ++i) {
        const CPoint p = pts[i % pts.size()];
        path.push_back({p.x, p.y, i == 0 ? 1 : 0, prev.x, prev.y, x_offset});
        prev = p;
    }
    return path;
}

std::vector<CPoint> square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

CutNotch notch(CPoint p1, CPoint p2, int half_width = 10, int kind = 1) {
    CutNotch n;
    n.kind = kind;
    n.p[0] = p1;
    n.p[1] = p2;
    // Half the width beside P1, perpendicular to P1-P2.
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double len = std::hypot(dx, dy);
    const int ox = len > 0 ? static_cast<int>(std::lround(-dy / len * half_width)) : half_width;
    const int oy = len > 0 ? static_cast<int>(std::lround(dx / len * half_width)) : 0;
    n.p[2] = {p1.x + ox, p1.y + oy};
    n.p[3] = {p1.x - ox, p1.y - oy};
    n.p[4] = {p2.x - ox, p2.y - oy};
    n.p[5] = {p2.x + ox, p2.y + oy};
    return n;
}

std::string write_piece(CCutPieceRecord piece, int* unplaced = nullptr) {
    MemorySink sink;
    CCutPieceRecord copy(piece);
    copy.m_file = &sink;
    copy.m_snap_tolerance = 5.0;
    copy.WritePieceStart("VX_RS274D");
    copy.WriteTexts();
    copy.WriteMarks();
    const int left = copy.WritePath();
    if (unplaced)
        *unplaced = left;
    return sink.bytes();
}

}  // namespace

TEST(CutPieceRecord, RecordForms) {
    CCutPieceRecord piece;
    piece.m_number = 7;
    piece.m_texts.push_back({10, 20, "A1"});
    piece.m_marks = {{1, 2, 2}, {3, 4, 3}, {5, 6, 5}, {7, 8, 4}};
    EXPECT_EQ(write_piece(piece), "N7*\r\nM31*X10Y20*A1*\r\nM15X1Y2M43*\r\nM15X3Y4M44*\r\nM15X5Y6M45*\r\n");
    MemorySink sink;
    piece.m_file = &sink;
    piece.WritePieceStart("TAC");
    EXPECT_EQ(sink.bytes(), "M15*N7*\r\n");
}

TEST(CutPieceRecord, TextsStayOneRecord) {
    CCutPieceRecord piece;
    piece.m_texts.push_back({1, 2, "a*b\r\nc"});
    piece.m_texts.push_back({3, 4, "前片"});
    const std::string out = write_piece(piece);
    EXPECT_EQ(out, "N0*\r\nM31*X1Y2*a bc*\r\nM31*X3Y4*\xc7\xb0\xc6\xac*\r\n");
}

TEST(CutPieceRecord, NotchesOnThePath) {
    CCutPieceRecord piece;
    piece.m_path = {{0, 50, 1, 0, 0, 0}, {200, 50, 0, 0, 50, 0}};
    piece.m_notches = {notch({100, 50}, {100, 80})};
    EXPECT_EQ(write_piece(piece), "N0*\r\nM15*X0Y50*\r\nM14*X100Y50*M19*X100Y80*M15*X100Y50*\r\nM14*X200Y50*\r\n");

    // At a step's end point: cut on that step, not again on the next. With a
    // page offset every x moves.
    piece.m_path = {{0, 0, 1, 0, 0, 100}, {100, 0, 0, 0, 0, 100}, {100, 100, 0, 100, 0, 100}};
    piece.m_notches = {notch({100, 0}, {80, 0})};
    EXPECT_EQ(write_piece(piece),
              "N0*\r\nM15*X100Y0*\r\nM14*X200Y0*M19*X180Y0*M15*X200Y0*\r\nM14*X200Y0*\r\nM14*X200Y100*\r\n");
}

TEST(CutPieceRecord, SnapToleranceAndOrder) {
    CCutPieceRecord piece;
    piece.m_path = {{0, 0, 1, 0, 0, 0}, {1000, 0, 0, 0, 0, 0}};
    piece.m_notches = {notch({300, 5}, {300, 30}), notch({500, 0}, {500, 30}), notch({200, 0}, {200, 30}),
                       notch({700, -5}, {700, -30}), notch({600, 51}, {600, 80})};
    int unplaced = 0;
    std::string out = write_piece(piece, &unplaced);
    EXPECT_EQ(unplaced, 1);  // 5.1 units away: never reached
    // Snapped to the segment, nearest the start first.
    const size_t a = out.find("M14*X200Y0*");
    const size_t b = out.find("M14*X300Y0*");
    const size_t c = out.find("M14*X500Y0*");
    const size_t d = out.find("M14*X700Y0*");
    ASSERT_NE(d, std::string::npos);
    EXPECT_TRUE(a < b && b < c && c < d);
    EXPECT_EQ(out.find("X600"), std::string::npos);

    piece.m_notches = {notch({400, 0}, {400, 30}, 10, 1), notch({400, 0}, {400, -30}, 10, 2)};
    out = write_piece(piece);
    // Equal distances: the later notch first.
    EXPECT_LT(out.find("M19*X400Y-30*"), out.find("M19*X400Y30*"));

    CPoint snapped;
    EXPECT_EQ(CCutPieceRecord::SnapToSegment({500, 5}, 5.0, {0, 0}, {1000, 0}, &snapped), 1);
    EXPECT_EQ(snapped, CPoint(500, 0));
    EXPECT_EQ(CCutPieceRecord::SnapToSegment({1003, 3}, 5.0, {0, 0}, {1000, 0}, &snapped), 1);
    EXPECT_EQ(snapped, CPoint(1000, 0));
    EXPECT_EQ(CCutPieceRecord::SnapToSegment({1004, 4}, 5.0, {0, 0}, {1000, 0}, &snapped), 0);
}

TEST(CutPieceRecord, CopiesAndBounds) {
    CCutPieceRecord a;
    a.m_number = 3;
    a.m_snap_tolerance = 5.0;
    a.m_path = closed_path(square(-10, 20, 30, 40));
    CCutPieceRecord b;
    b.m_snap_tolerance = 9.0;
    b = a;
    EXPECT_EQ(b.m_number, 3);
    EXPECT_EQ(b.m_snap_tolerance, 9.0);
    CCutPieceRecord& self = b;
    b = self;
    EXPECT_EQ(b.m_path.size(), 5u);
    EXPECT_EQ(b.GetPathBounds(), CRect(-10, 20, 30, 40));
    EXPECT_EQ(CCutPieceRecord().GetPathBounds(), CRect(0, 0, 0, 0));
}

namespace {

// A 1000-unit square at x0 with one notch on its top edge (y = 0), pointing in.
CCutPieceRecord notched_square(int x0, int depth, int number) {
    CCutPieceRecord r;
    r.m_number = number;
    r.m_path = closed_path(square(x0, 0, x0 + 1000, 1000));
    r.m_notches = {notch({x0 + 500, 0}, {x0 + 500, depth})};
    return r;
}

// A neighbour above the square's top edge, `gap` units away.
CCutPieceRecord neighbour_above(int gap) {
    CCutPieceRecord r;
    r.m_number = 9;
    r.m_path = closed_path(square(0, -gap - 1000, 1000, -gap));
    return r;
}

}  // namespace

TEST(NotchConverter, Classes) {
    struct Case {
        const char* what;
        int depth;
        double knife;
        int gap;  // 0: no neighbour
        size_t steps_after;
        int notch_length;  // |P1P2| of the written notch; 0: gone
    };
    const Case cases[] = {
        {"deep enough", 30, 30, 0, 5, 30},
        {"shallow, no neighbour, kept in mode 0", 30, 31, 0, 5, 30},
        {"room beside it: lengthened", 20, 50, 40, 8, 50},
        {"too little room", 20, 50, 25, 5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CCutPieceRecord> page{notched_square(0, c.depth, 1)};
        if (c.gap)
            page.push_back(neighbour_above(c.gap));
        ConvertSmallNotches(page, kNotchAsIs, 40, c.knife);
        EXPECT_EQ(page[0].m_path.size(), c.steps_after);
        ASSERT_EQ(page[0].m_notches.size(), 1u);
        const CutNotch& n = page[0].m_notches[0];
        EXPECT_EQ(std::lround(std::hypot(n.p[0].x - n.p[1].x, n.p[0].y - n.p[1].y)), c.notch_length);
    }
    // The detour: out to 30 beyond P1 and back, then the notch from there.
    std::vector<CCutPieceRecord> page{notched_square(0, 20, 1), neighbour_above(40)};
    ConvertSmallNotches(page, kNotchAsIs, 40, 50);
    const auto& path = page[0].m_path;
    EXPECT_EQ(CPoint(path[1].x, path[1].y), CPoint(500, 0));
    EXPECT_EQ(CPoint(path[2].x, path[2].y), CPoint(500, -30));
    EXPECT_EQ(path[3].kind, 1);
    EXPECT_EQ(CPoint(path[4].x, path[4].y), CPoint(1000, 0));
    EXPECT_EQ(page[0].m_notches[0].p[0], CPoint(500, -30));
    int unplaced = -1;
    const std::string out = write_piece(page[0], &unplaced);
    EXPECT_EQ(unplaced, 0);
    EXPECT_NE(out.find("M14*X500Y-30*M19*X500Y20*M15*X500Y-30*"), std::string::npos);
}

TEST(NotchConverter, Modes) {
    // Mode 3: a drill mark half the diameter inside; a piece on the second
    // page carries that page's offset.
    std::vector<CCutPieceRecord> page{notched_square(0, 30, 1)};
    for (auto& s : page[0].m_path)
        s.x_offset = 8000;
    ConvertSmallNotches(page, kNotchDrill, 40, 31);
    EXPECT_TRUE(page[0].m_notches.empty());
    ASSERT_EQ(page[0].m_marks.size(), 1u);
    EXPECT_EQ(page[0].m_marks[0].x, 8500);
    EXPECT_EQ(page[0].m_marks[0].y, 20);
    EXPECT_EQ(page[0].m_marks[0].kind, 2);

    // Mode 4 as the driver calls it: every I notch, diameter setting 40 + 20.
    page = {notched_square(0, 100, 1)};
    page[0].m_notches[0].kind = 3;
    page[0].m_notches.push_back(notch({1000, 500}, {900, 500}));
    ConvertSmallNotches(page, kNotchDrillAllI, 40 + 20.0, 2147483647.0);
    ASSERT_EQ(page[0].m_marks.size(), 1u);
    EXPECT_EQ(page[0].m_marks[0].y, 30);
    ASSERT_EQ(page[0].m_notches.size(), 1u);
    EXPECT_EQ(page[0].m_notches[0].kind, 1);

    // Mode 2: a slanted cut at 45 degrees to the edge, then back.
    page = {notched_square(0, 20, 1)};
    ConvertSmallNotches(page, kNotchSlant, 40, 50);
    EXPECT_TRUE(page[0].m_notches.empty());
    ASSERT_EQ(page[0].m_path.size(), 8u);
    EXPECT_EQ(CPoint(page[0].m_path[1].x, page[0].m_path[1].y), CPoint(500, 0));
    EXPECT_EQ(CPoint(page[0].m_path[2].x, page[0].m_path[2].y), CPoint(514, -14));
    EXPECT_EQ(page[0].m_path[3].kind, 1);

    // Mode 1: a V into the outline, even when half the width passes the segment's end.
    page = {notched_square(0, 20, 1)};
    page[0].m_notches[0] = notch({990, 0}, {990, 20}, 30);
    ConvertSmallNotches(page, kNotchMerge, 40, 50);
    EXPECT_TRUE(page[0].m_notches.empty());
    const auto& v = page[0].m_path;
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(CPoint(v[1].x, v[1].y), CPoint(960, 0));
    EXPECT_EQ(CPoint(v[2].x, v[2].y), CPoint(990, 20));
    EXPECT_EQ(CPoint(v[3].x, v[3].y), CPoint(1000, 20));
    EXPECT_EQ(CPoint(v[4].x, v[4].y), CPoint(1000, 1000));

    // Depth 0 has no direction: written as it is.
    page = {notched_square(0, 0, 1)};
    ConvertSmallNotches(page, kNotchSlant, 40, 50);
    EXPECT_EQ(page[0].m_notches.size(), 1u);
    EXPECT_EQ(page[0].m_path.size(), 5u);
}

namespace {

CCutPieceRecord piece_from(const std::vector<CPoint>& pts, int number) {
    CCutPieceRecord r;
    r.m_number = number;
    r.m_path = closed_path(pts);
    return r;
}

int moves(const CCutPieceRecord& r) {
    int n = 0;
    for (const CutPathPoint& s : r.m_path)
        n += s.kind == 1;
    return n;
}

}  // namespace

TEST(CommonEdges, SharedSideIsCutOnce) {
    struct Case {
        const char* what;
        int y0;  // piece 2 spans y0 .. 1000 beside piece 1's right side
        int gap;
        bool lifted;
    };
    const Case cases[] = {
        {"a whole 100 mm side", 0, 0, true},
        {"only 40 mm shared", 600, 0, false},
        {"boxes 3 units apart", 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = 1000 + c.gap;
        std::vector<CCutPieceRecord> page{piece_from(square(0, 0, 1000, 1000), 1),
                                          piece_from({{x, c.y0}, {x + 1000, c.y0}, {x + 1000, 1000}, {x, 1000}}, 2)};
        const CCutPieceRecord first = page[0];
        OptimizeCommonEdges(page, 2, 500);
        EXPECT_EQ(page[0].m_path.size(), first.m_path.size());
        EXPECT_EQ(moves(page[0]), 1);
        EXPECT_EQ(moves(page[1]), c.lifted ? 2 : 1);
        if (c.lifted) {
            EXPECT_EQ(page[1].m_path.back().kind, 1);  // the side x = 1000 back to the start
            EXPECT_EQ(page[1].m_path.back().y, 0);
        }
    }
}

TEST(CommonEdges, ShortCutBetweenLiftsStartsTenMillimetresEarly) {
    std::vector<CCutPieceRecord> page{
        piece_from({{0, 0}, {1000, 0}, {1000, 600}, {800, 600}, {800, 650}, {1000, 650}, {1000, 1250}, {0, 1250}}, 1),
        piece_from({{1000, 0}, {2000, 0}, {2000, 1250}, {1000, 1250}, {1000, 650}, {1000, 600}}, 2)};
    OptimizeCommonEdges(page, 2, 500);
    const auto& path = page[1].m_path;
    std::vector<std::pair<CPoint, int>> tail;
    for (size_t i = 3; i < path.size(); ++i)
        tail.emplace_back(CPoint(path[i].x, path[i].y), path[i].kind);
    const std::vector<std::pair<CPoint, int>> want{{{1000, 1250}, 0}, {{1000, 750}, 1}, {{1000, 650}, 0},
                                                   {{1000, 600}, 0},  {{1000, 0}, 1}};
    EXPECT_EQ(tail, want);
}

TEST(CommonEdges, NotchesOnALiftedSideGoToTheEarlierPiece) {
    CCommonEdgeOptimizer opt;
    CCutPieceRecord r = piece_from(square(1000, 0, 2000, 1000), 2);
    r.m_path.back().kind = 1;
    CCutPieceRecord s = piece_from(square(0, 0, 1000, 1000), 1);
    s.m_path[2].x = 960;  // piece 1's side leans 40 away towards the top
    r.m_notches = {notch({1000, 500}, {1100, 500}), notch({1000, 950}, {1100, 950}), notch({1500, 0}, {1500, 50})};
    opt.m_state = {1, 1, 1, -1, 0};
    opt.HandOverNotches(r, s);
    ASSERT_EQ(s.m_notches.size(), 1u);
    EXPECT_EQ(s.m_notches[0].p[0].x, 980);
    ASSERT_EQ(r.m_notches.size(), 2u);  // 38 away at y = 950 stays, as does the one on a cut side
}

TEST(CommonEdges, CornersAndOrder) {
    // Pieces numbered 1, 3, 2 are processed as 1, 2, 3.
    std::vector<CCutPieceRecord> page{piece_from(square(0, 0, 1000, 1000), 1),
                                      piece_from(square(5000, 0, 6000, 1000), 3),
                                      piece_from(square(1000, 0, 2000, 1000), 2)};
    OptimizeCommonEdges(page, 2, 500);
    EXPECT_EQ(page[1].m_number, 2);
    EXPECT_EQ(page[2].m_number, 3);
    EXPECT_EQ(moves(page[1]), 2);

    // A small corner of the later piece standing off the earlier one is adopted.
    CCommonEdgeOptimizer opt;
    CCutPieceRecord r = piece_from(square(0, 0, 1000, 1000), 1);
    CCutPieceRecord s = piece_from({{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 420}, {1008, 410},
                                    {1000, 400}},
                                   2);
    opt.AdoptCorners(r, s);
    std::vector<CPoint> side;
    for (const auto& step : r.m_path)
        side.emplace_back(step.x, step.y);
    EXPECT_EQ(side, (std::vector<CPoint>{{0, 0}, {1000, 0}, {1000, 400}, {1008, 410}, {1000, 420}, {1000, 1000},
                                         {0, 1000}, {0, 0}}));

    // A straight run across 180 degrees is no corner.
    CCutPieceRecord below = piece_from(square(0, 0, 2000, 500), 1);
    CCutPieceRecord above =
        piece_from({{2000, 500}, {1000, 500}, {990, 501}, {980, 500}, {0, 500}, {0, -500}, {2000, -500}}, 2);
    const size_t before = below.m_path.size();
    opt.AdoptCorners(below, above);
    EXPECT_EQ(below.m_path.size(), before);
}

TEST(CutFilePasses, RandomPagesStayWellFormed) {
    const std::regex line(
        R"((N-?\d+\*)|(M15\*N-?\d+\*)|(M15X-?\d+Y-?\d+M4[345]\*)|(M15\*X-?\d+Y-?\d+\*)|(M14\*X-?\d+Y-?\d+\*))"
        R"(|(M14\*X-?\d+Y-?\d+\*M19\*X-?\d+Y-?\d+\*M15\*X-?\d+Y-?\d+\*))");
    std::mt19937 rng(4242);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        std::vector<CCutPieceRecord> page;
        const int count = uni(2, 12);
        for (int i = 0; i < count; ++i) {
            const int kind = uni(0, 2);  // abutting, overlapping, isolated
            const int x0 = kind == 0 ? (i % 4) * 1000 : kind == 1 ? (i % 4) * 900 : i * 3000;
            const int y0 = kind == 0 ? (i / 4) * 800 : kind == 1 ? (i / 4) * 700 : 5000;
            std::vector<CPoint> pts = square(x0, y0, x0 + uni(500, 1000), y0 + uni(500, 800));
            if (uni(0, 1))
                pts.insert(pts.begin() + 1, CPoint(x0 + uni(1, 400), y0 + uni(-8, 8)));
            CCutPieceRecord r = piece_from(pts, uni(1, count));
            for (int k = uni(0, 4); k > 0; --k) {
                const int nx = x0 + uni(0, 500);
                r.m_notches.push_back(notch({nx, y0}, {nx, y0 + uni(0, 60)}, uni(5, 40), uni(1, 3)));
            }
            page.push_back(std::move(r));
        }
        ConvertSmallNotches(page, uni(0, 4), uni(10, 60), uni(20, 70));
        OptimizeCommonEdges(page, 2, 500);
        for (const CCutPieceRecord& r : page) {
            std::istringstream in(write_piece(r));
            std::string text;
            while (std::getline(in, text)) {
                ASSERT_FALSE(text.empty());
                ASSERT_EQ(text.back(), '\r');
                text.pop_back();
                EXPECT_TRUE(std::regex_match(text, line)) << "round " << round << ": " << text;
            }
        }
    }
}
