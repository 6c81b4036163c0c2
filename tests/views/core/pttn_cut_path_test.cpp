#include "views/core/pttn_cut_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/segment.h"
#include "model/pttn_transform.h"
#include "output/plot_job.h"
#include "output/test_support.h"
#include "views/core/golden_plot.h"
#include "views/core/output_primitives.h"
#include "views/core/plot_job_output.h"
#include "views/core/pttn_drawer.h"
#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

namespace {

namespace fs = std::filesystem;
using view_test::Op;

constexpr int32_t code(int attribute, int notch_kind = 0, int subkind = 0) {
    return (attribute << 8) | (subkind << 12) | (notch_kind << 24);
}

using view_test::add_element;

// The recording output with what the marks send besides their kind, and the
// texts with their colour.
class CutRecorder : public view_test::RecordingOutput {
public:
    using RecordingOutput::RecordingOutput;
    struct MarkedPoint {
        CPoint p;
        int kind, subkind;
        double angle;
    };
    struct ColouredText {
        CPoint at;
        std::string text;
        uint32_t color;
    };
    void job_add_point(CPoint p, int kind, int subkind, double angle) override {
        RecordingOutput::job_add_point(p, kind, subkind, angle);
        points.push_back({p, kind, subkind, angle});
    }
    void job_add_notch(int kind, const std::array<CPoint, 6>& p) override {
        RecordingOutput::job_add_notch(kind, p);
        notches.push_back(p);
    }
    void pixel_font_text(CPoint at, const std::string& text, const platform::LogFont&) override {
        texts.push_back({at, text, text_color()});
    }
    std::vector<MarkedPoint> points;
    std::vector<std::array<CPoint, 6>> notches;
    std::vector<ColouredText> texts;
};

// The knife moves (M) and lines (L) and the flushes (F) of a cut job, or the
// moves and lines of a screen drawing, as one line of text.
std::string path_of(const view_test::RecordingOutput& out) {
    std::ostringstream s;
    for (const Op& op : out.ops) {
        switch (op.kind) {
        case Op::DeviceMove:
        case Op::Move: s << " M" << op.b.x << ',' << op.b.y; break;
        case Op::DeviceLine:
        case Op::Line: s << " L" << op.b.x << ',' << op.b.y; break;
        case Op::Flush: s << " F"; break;
        default: break;
        }
    }
    return s.str().empty() ? std::string() : s.str().substr(1);
}

CPttn& place_polygon(view_test::MarkerFixture& m, const std::vector<CPoint>& points, int32_t x = 1000,
                     int32_t y = 2000) {
    return m.place_polygon(points, x, y);
}

const std::vector<CPoint> kRect = {{0, 0}, {10000, 0}, {10000, 5000}, {0, 5000}};
// The same rectangle with a point in the middle of every edge.
const std::vector<CPoint> kRect8 = {{0, 0},         {5000, 0},    {10000, 0}, {10000, 2500},
                                    {10000, 5000}, {5000, 5000}, {0, 5000},  {0, 2500}};

void set_codes(CPttn& piece, const std::vector<int32_t>& codes) {
    auto& items = piece.m_arOutline[0].m_listItems;
    for (size_t i = 0; i < codes.size(); ++i)
        items[i].m_arSegCode = {codes[i]};
}

struct CutFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m{30000, 10000};
    views::PttnDrawer drawer{*settings, m.marker->m_styles};
    views::PttnCutPath cut{drawer, m.doc};
    CutRecorder job{views::kOutputPlot};
    CutRecorder screen{views::kOutputScreen};

    CPttn& rect(int start = 0, int end = -1, int dir = 1, int sym = 0) {
        CPttn& p = place_polygon(m, kRect);
        p.m_rows[0].cut_start = start;
        p.m_rows[0].cut_end = end;
        p.m_rows[0].cut_dir = dir;
        p.m_rows[0].cut_sym = sym;
        return p;
    }
};

// Placed corners of kRect at (1000, 2000): 0 (1000,2000), 1 (11000,2000),
// 2 (11000,7000), 3 (1000,7000).
constexpr const char* kLapFrom0 = "M1000,2000 L11000,2000 L11000,7000 L1000,7000 L1000,2000";

TEST_F(CutFixture, PlacedOutlineKeepsThePieceOrder) {
    const CPttn& p = rect();
    ASSERT_EQ(p.m_ptsOutline, (std::vector<CPoint>{{1000, 2000}, {11000, 2000}, {11000, 7000}, {1000, 7000}}));
}

TEST_F(CutFixture, StartIndexRepair) {
    struct Row {
        const char* name;
        int start;
        bool mirrored;
        const char* first;  // where the knife goes down
        int stored;         // the start index left in the piece
        int mirror_start;   // -1: not worked out
    };
    const Row rows[] = {
        {"unset starts at point 0", -1, false, "M1000,2000", -1, -1},
        {"a set start", 2, false, "M11000,7000", 2, -1},
        {"beyond the last point is the last point", 7, false, "M1000,7000", 7, -1},
        {"a mirrored unset start counts from the other end", -1, true, "M1000,7000", -1, 3},
        {"a mirrored start", 1, true, "M11000,7000", 1, 2},
        {"a mirrored start beyond the outline", 9, true, "M1000,2000", 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (int mode : {views::kOutputPlot, views::kOutputScreen}) {
            CutRecorder out(mode);
            CPttn& p = rect(r.start);
            p.m_bMirrored = r.mirrored ? 1 : 0;
            cut.BuildPttnCutPath(out, p);
            EXPECT_EQ(path_of(out).substr(0, std::string(r.first).size()), r.first);
            EXPECT_EQ(p.m_rows[0].cut_start, r.stored);
            EXPECT_EQ(p.m_bMirrorStartSet, r.mirror_start >= 0 ? 1 : 0);
            if (r.mirror_start >= 0) {
                EXPECT_EQ(p.m_nMirrorStart, r.mirror_start);
            }
        }
    }
}

TEST_F(CutFixture, MirroredStartIsWorkedOutOnce) {
    CPttn& p = rect(1);
    p.m_bMirrored = 1;
    cut.BuildPttnCutPath(job, p);
    p.m_rows[0].cut_start = 3;  // the stored index no longer moves the mirrored start
    CutRecorder again(views::kOutputPlot);
    cut.BuildPttnCutPath(again, p);
    EXPECT_EQ(p.m_nMirrorStart, 2);
    EXPECT_EQ(path_of(again), path_of(job));
}

TEST_F(CutFixture, OnePassAroundWithoutSegmentCodes) {
    struct Row {
        int start, dir;
        const char* path;
    };
    const Row rows[] = {
        {0, 1, kLapFrom0},
        {0, 0, "M1000,2000 L1000,7000 L11000,7000 L11000,2000 L1000,2000"},
        {2, 1, "M11000,7000 L1000,7000 L1000,2000 L11000,2000 L11000,7000"},
    };
    for (const Row& r : rows) {
        for (int mode : {views::kOutputPlot, views::kOutputScreen}) {
            CutRecorder out(mode);
            CPttn& p = rect(r.start, -1, r.dir);
            cut.BuildPttnCutPath(out, p);
            EXPECT_EQ(path_of(out), r.path) << "start " << r.start << " direction " << r.dir << " mode " << mode;
        }
    }
}

TEST_F(CutFixture, NoCuttingDataNoPath) {
    CPttn& p = rect();
    p.m_rows.clear();
    cut.BuildPttnCutPath(job, p);
    cut.DrawPttnCutArrows(screen, p);
    EXPECT_TRUE(job.ops.empty());
    EXPECT_TRUE(screen.ops.empty());
}

TEST_F(CutFixture, StartAndEndSnapToThePlacedVertices) {
    // The placed outline holds more points than the piece's own: a start on
    // the piece's third point becomes the placed point on that corner.
    CPttn& p = rect(2, 0, 1, 1);
    p.m_ptsOutline = {{1000, 2000}, {6000, 2000}, {11000, 2000}, {11000, 4500},
                      {11000, 7000}, {6000, 7000}, {1000, 7000}, {1000, 4500}};
    cut.BuildPttnCutPath(job, p);
    EXPECT_EQ(path_of(job), "M11000,7000 L6000,7000 L1000,7000 L1000,4500 L1000,2000 L6000,2000 L11000,2000 "
                            "L11000,4500 L11000,7000");

    // Off the placed vertices by a few units: still the nearest one; the end
    // snaps too, so the symmetric passes stop on it.
    settings->Preferences.SymmetricCutting = 1;
    drawer.m_state.cutter_job = true;
    CutRecorder cutter(views::kOutputPlot);
    cutter.type_name = "YMK_RS274D";
    CPttn& q = rect(2, 0, 1, 1);
    q.m_ptsOutline = {{1003, 1998}, {6000, 2000}, {11000, 2004}, {11000, 4500},
                      {10996, 7001}, {6000, 7000}, {1000, 7000}, {1000, 4500}};
    cut.BuildPttnCutPath(cutter, q);
    EXPECT_EQ(path_of(cutter), "M10996,7001 L6000,7000 L1000,7000 L1000,4500 L1003,1998 "
                               "M10996,7001 L11000,4500 L11000,2004 L6000,2000 L1003,1998");
}

TEST_F(CutFixture, EqualConsecutiveDevicePointsAreSentOnce) {
    // A device of a millimetre a unit: the points 0.4 mm apart meet.
    struct Coarse : CutRecorder {
        Coarse() : CutRecorder(views::kOutputPlot) {}
        CPoint marker_to_plot(CPoint p) const override { return {p.x / 100, p.y / 100}; }
    } out;
    CPttn& p = place_polygon(m, {{0, 0}, {10000, 0}, {10040, 0}, {10000, 5000}, {0, 5000}});
    p.m_rows[0].cut_start = 0;
    cut.BuildPttnCutPath(out, p);
    EXPECT_EQ(path_of(out), "M10,20 L110,20 L110,70 L10,70 L10,20");
}

TEST_F(CutFixture, FoldEdgeIsLeftUncutUnlessShown) {
    struct Row {
        const char* name;
        int fold_side, show, dir;
        bool eight_points;
        const char* path;
    };
    const Row rows[] = {
        {"top", 1, 0, 1, false, "M1000,2000 M11000,2000 L11000,7000 L1000,7000 L1000,2000"},
        {"top shown", 1, 1, 1, false, kLapFrom0},
        {"bottom", 2, 0, 1, false, "M1000,2000 L11000,2000 L11000,7000 M1000,7000 L1000,2000"},
        {"left", 3, 0, 1, false, "M1000,2000 L11000,2000 L11000,7000 L1000,7000 M1000,2000"},
        {"right", 4, 0, 1, false, "M1000,2000 L11000,2000 M11000,7000 L1000,7000 L1000,2000"},
        {"mixed sides fold nothing here", 5, 0, 1, false, kLapFrom0},
        // Backward the fold edge is the last line, not the one ending on the
        // fold's right-most point.
        {"top, backward", 1, 0, 0, false, "M1000,2000 L1000,7000 L11000,7000 L11000,2000 M1000,2000"},
        // A point in the middle of the fold: both halves stay uncut.
        {"top of two lines", 1, 0, 1, true,
         "M1000,2000 M6000,2000 M11000,2000 L11000,4500 L11000,7000 L6000,7000 L1000,7000 L1000,4500 L1000,2000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->Preferences.ShowFoldBorder = r.show;
        CutRecorder out(views::kOutputPlot);
        CPttn& p = place_polygon(m, r.eight_points ? kRect8 : kRect);
        p.m_rows[0].cut_start = 0;
        p.m_rows[0].cut_dir = r.dir;
        p.m_nFoldSide = r.fold_side;
        cut.BuildPttnCutPath(out, p);
        EXPECT_EQ(path_of(out), r.path);
    }
}

TEST_F(CutFixture, SymmetricCuttingDialects) {
    constexpr const char* kTwoPasses = "M1000,2000 L11000,2000 L11000,7000 M1000,2000 L1000,7000 L11000,7000";
    struct Row {
        const char* name;
        const char* type;
        bool cutter;
        int sym, setting, fold;
        bool mirrored;
        const char* path;
    };
    const Row rows[] = {
        {"a two-pass cutter", "YMK_RS274D", true, 1, 1, 0, false, kTwoPasses},
        {"another of them", "TAC_RS274D", true, 1, 1, 0, false, kTwoPasses},
        {"an HP-GL type cuts once", "HPGL_VX", true, 1, 1, 0, false, kLapFrom0},
        {"not going to a cutter", "YMK_RS274D", false, 1, 1, 0, false, kLapFrom0},
        {"the piece is not symmetric", "YMK_RS274D", true, 0, 1, 0, false, kLapFrom0},
        {"\"SymmetricCutting\" off", "YMK_RS274D", true, 1, 0, 0, false, kLapFrom0},
        {"a folded piece", "YMK_RS274D", true, 1, 1, 1, false,
         "M1000,2000 M11000,2000 L11000,7000 L1000,7000 L1000,2000"},
        // Mirrored: the start is point 3 - 2 - 1 = 1 of the placed points,
        // the end point 4 - 2 - 1 = 1 as well, so both passes go all round.
        {"a mirrored piece takes its end from the other end", "YMK_RS274D", true, 1, 1, 0, true,
         "M11000,2000 L11000,7000 L1000,7000 L1000,2000 L11000,2000 "
         "M11000,2000 L1000,2000 L1000,7000 L11000,7000 L11000,2000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->Preferences.SymmetricCutting = r.setting;
        drawer.m_state.cutter_job = r.cutter;
        CutRecorder out(views::kOutputPlot);
        out.type_name = r.type;
        CPttn& p = rect(r.mirrored ? 2 : 0, 2, 1, r.sym);
        p.m_bMirrored = r.mirrored ? 1 : 0;
        p.m_nFoldSide = r.fold;
        cut.BuildPttnCutPath(out, p);
        EXPECT_EQ(path_of(out), r.path);
    }
}

TEST_F(CutFixture, SymmetricPassesWithoutAnEndGoAllRound) {
    settings->Preferences.SymmetricCutting = 1;
    drawer.m_state.cutter_job = true;
    for (int end : {0, -1, 9}) {
        CutRecorder out(views::kOutputPlot);
        out.type_name = "YMK_RS274D";
        CPttn& p = rect(0, end, 1, 1);
        cut.BuildPttnCutPath(out, p);
        EXPECT_EQ(path_of(out), std::string(kLapFrom0) + " M1000,2000 L1000,7000 L11000,7000 L11000,2000 L1000,2000")
            << "end " << end;
    }
}

TEST_F(CutFixture, SegmentGroupsCutEachEdgeOnceInTheirOrder) {
    struct Row {
        const char* name;
        std::vector<int32_t> codes;
        const char* path;
        int dir_after;
    };
    // Placed kRect8 points: 0 (1000,2000) 1 (6000,2000) 2 (11000,2000)
    // 3 (11000,4500) 4 (11000,7000) 5 (6000,7000) 6 (1000,7000) 7 (1000,4500).
    const Row rows[] = {
        {"0 -> 4 second, 4 -> 0 first", {2, 2, 2, 2, 1, 1, 1, 1},
         "M11000,7000 L6000,7000 L1000,7000 L1000,4500 L1000,2000 "
         "M1000,2000 L6000,2000 L11000,2000 L11000,4500 L11000,7000",
         1},
        {"backward runs", {-1, -1, -1, -1, -2, -2, -2, -2},
         "M11000,7000 L11000,4500 L11000,2000 L6000,2000 L1000,2000 "
         "M1000,2000 L1000,4500 L1000,7000 L6000,7000 L11000,7000",
         0},
        {"one group cuts the whole outline from the start, in its direction", {-3, -3, -3, -3, -3, -3, -3, -3},
         "M1000,2000 L1000,4500 L1000,7000 L6000,7000 L11000,7000 L11000,4500 L11000,2000 L6000,2000 L1000,2000", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CutRecorder out(views::kOutputPlot);
        CPttn& p = place_polygon(m, kRect8);
        p.m_rows[0].cut_start = 0;
        set_codes(p, r.codes);
        cut.BuildPttnCutPath(out, p);
        EXPECT_EQ(path_of(out), r.path);
        EXPECT_EQ(p.m_rows[0].cut_dir, r.dir_after);
    }
}

TEST_F(CutFixture, SymmetricCuttingKeepsThePieceDirection) {
    // Backward codes on a forward piece: the two passes start forward, and
    // the direction stays as it was.
    settings->Preferences.SymmetricCutting = 1;
    drawer.m_state.cutter_job = true;
    job.type_name = "YMK_RS274D";
    CPttn& p = place_polygon(m, kRect8);
    p.m_rows[0].cut_start = 0;
    p.m_rows[0].cut_end = 4;
    p.m_rows[0].cut_sym = 1;
    set_codes(p, {-1, -1, -1, -1, -1, -1, -1, -1});
    cut.BuildPttnCutPath(job, p);
    EXPECT_EQ(path_of(job), "M1000,2000 L6000,2000 L11000,2000 L11000,4500 L11000,7000 "
                            "M1000,2000 L1000,4500 L1000,7000 L6000,7000 L11000,7000");
    EXPECT_EQ(p.m_rows[0].cut_dir, 1);
}

TEST_F(CutFixture, SegmentRunsEndOnThePlacedVertices) {
    // The piece's eight points carry the codes; the placed outline keeps
    // only the corners, so the runs 0 -> 4 and 4 -> 0 run between corners 0
    // and 2 of it.
    CPttn& p = place_polygon(m, kRect8);
    p.m_rows[0].cut_start = 0;
    set_codes(p, {2, 2, 2, 2, 1, 1, 1, 1});
    p.m_ptsOutline = {{1000, 2000}, {11000, 2000}, {11000, 7000}, {1000, 7000}};
    cut.BuildPttnCutPath(job, p);
    EXPECT_EQ(path_of(job), "M11000,7000 L1000,7000 L1000,2000 M1000,2000 L11000,2000 L11000,7000");
}

TEST_F(CutFixture, NotchLiftCheck) {
    struct Row {
        const char* name;
        const char* type;
        int optimize, merge;
        const char* path;
        size_t left;
    };
    const Row rows[] = {
        {"each check takes one lift point on the start", "VX_RS274D", 1, 1,
         "M1000,2000 F L11000,2000 F L11000,7000 L1000,7000 L1000,2000", 1},
        {"another cutter", "YMK_RS274D", 1, 1, kLapFrom0, 3},
        {"common edges not optimised", "VX_RS274D", 0, 1, kLapFrom0, 3},
        {"notches not merged", "VX_RS274D", 1, 0, kLapFrom0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->Preferences.OptimizeCommonEdge = r.optimize;
        settings->Preferences.MergeAllNotchsToOutBorder = r.merge;
        CutRecorder out(views::kOutputPlot);
        out.type_name = r.type;
        CPttn& p = rect();
        p.m_arNotchLiftPts = {{1000, 2000}, {5, 5}, {1000, 2000}};
        cut.BuildPttnCutPath(out, p);
        EXPECT_EQ(path_of(out), r.path);
        EXPECT_EQ(p.m_arNotchLiftPts.size(), r.left);
    }
}

TEST_F(CutFixture, HoleMarks) {
    struct Row {
        const char* name;
        int attribute, subkind, mode;
        int sent_kind;  // -1: no marked point
        bool cross;
    };
    const Row rows[] = {
        {"drill kind 2", 2, 1, views::kOutputPlot, 2, false},
        {"drill kind 3", 3, 0, views::kOutputPlot, 3, false},
        {"kind 4 is sent as 5", 4, 2, views::kOutputPlot, 5, false},
        {"a cut hole is no marked point", 0, 0, views::kOutputPlot, -1, false},
        {"a drawn hole neither", 1, 0, views::kOutputPlot, -1, false},
        {"on the screen a cross", 4, 0, views::kOutputScreen, -1, true},
        {"a symbol kind without its record", 7, 0, views::kOutputPlot, -1, false},
        {"a symbol kind is not drawn on the screen", 6, 0, views::kOutputScreen, -1, false},
    };
    m.style->m_arHoleKinds.push_back({6, {}, {0, 0}, {100, 0}});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CutRecorder out(r.mode);
        CPttn& p = rect();
        add_element(p, model::kElemDrillHole, {{code(r.attribute, 0, r.subkind), 2000, 2500}, {0, 150, 0}, {0, 0, 0}});
        cut.AddPttnCutElems(out, p);
        if (r.sent_kind < 0) {
            EXPECT_TRUE(out.points.empty());
        } else {
            ASSERT_EQ(out.points.size(), 1u);
            EXPECT_EQ(out.points[0].p, CPoint(3000, 4500));
            EXPECT_EQ(out.points[0].kind, r.sent_kind);
            EXPECT_EQ(out.points[0].subkind, r.subkind);
        }
        EXPECT_EQ(out.of(Op::Line).size(), r.cross ? 2u : 0u);
    }
}

TEST_F(CutFixture, SymbolAngleFollowsTheTurnedPiece) {
    // The angle that turns the symbol's reference line onto the element's
    // direction line as both lie on the marker.
    m.style->m_nStyleId = 42;
    m.style->m_arHoleKinds.push_back({5, {}, {0, 0}, {100, 0}});
    m.style->m_arHoleKinds.push_back({6, {}, {0, 0}, {0, 100}});
    struct Row {
        int kind;
        double turn;
        CPoint direction;
    };
    const Row rows[] = {{6, 0.0, {2000, 3500}}, {6, 30.0, {2000, 3500}}, {5, 0.0, {3000, 2500}},
                        {5, 135.0, {2700, 3200}}, {6, -60.0, {1000, 1500}}};
    for (const Row& r : rows) {
        CutRecorder out(views::kOutputPlot);
        CPttn& p = rect();
        p.m_dAngle = r.turn;
        p.Rebuild();
        add_element(p, model::kElemDrillHole,
                    {{code(r.kind), 2000, 2500}, {0, 150, 0}, {0, 0, 0}, {0, r.direction.x, r.direction.y}});
        cut.AddPttnCutElems(out, p);
        ASSERT_EQ(out.points.size(), 1u) << "turn " << r.turn;
        const CDrillShape& shape = m.style->m_arHoleKinds[static_cast<size_t>(r.kind - 5)];
        const CPoint a = model::PttnPointToMarker(p, 2000, 2500);
        const CPoint b = model::PttnPointToMarker(p, r.direction.x, r.direction.y);
        const double expected = geometry::AngleBetweenLines(shape.ref1, shape.ref2, a, b) * 180 / 3.14159265359;
        EXPECT_NEAR(std::remainder(out.points[0].angle - expected, 360.0), 0.0, 0.01) << "turn " << r.turn;
        EXPECT_EQ(out.points[0].kind, r.kind);
        EXPECT_EQ(out.points[0].subkind, 0);
    }
    // A style of another id has no records for the piece.
    m.style->m_nStyleId = 0;
    CPttn& p = rect();
    m.style->m_nStyleId = 42;
    views::StyleList other;
    views::PttnDrawer other_drawer(*settings, other);
    CutRecorder out(views::kOutputPlot);
    add_element(p, model::kElemDrillHole, {{code(5), 2000, 2500}, {0, 150, 0}, {0, 0, 0}});
    views::PttnCutPath(other_drawer, m.doc).AddPttnCutElems(out, p);
    EXPECT_TRUE(out.points.empty());
}

TEST_F(CutFixture, NotchRecords) {
    struct Row {
        const char* name;
        int attribute, merge, out_border_notch, mode;
        bool record, line;
    };
    const Row rows[] = {
        {"a cut notch on the outline", 0, 0, 1, views::kOutputPlot, true, false},
        {"no record while all notches merge into the borders", 0, 1, 1, views::kOutputPlot, false, false},
        {"a drawn notch is not cut", 1, 0, 1, views::kOutputPlot, false, false},
        {"outline notches hidden", 0, 0, 0, views::kOutputPlot, false, false},
        {"on the screen its line", 0, 0, 1, views::kOutputScreen, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->Preferences.MergeAllNotchsToOutBorder = r.merge;
        settings->ShowItems.OutBorderNotch = r.out_border_notch;
        CutRecorder out(r.mode);
        CPttn& p = rect();
        add_element(p, model::kElemNotch,
                    {{code(r.attribute, views::kNotchU), 3000, 0}, {0, 3000, 1000}, {0, 400, 0}, {0, 200, 0}});
        cut.AddPttnCutElems(out, p);
        ASSERT_EQ(out.notches.size(), r.record ? 1u : 0u);
        if (r.record) {
            EXPECT_EQ(out.of(Op::AddNotch)[0].count, views::kNotchU);
            // p1, p2 400 deep, then the band's corners in the order c1, c3,
            // c4, c2: round the band, both long sides from p1's end.
            std::array<CPoint, 6> band;
            views::MakeLineBand({4000, 2000}, {4000, 2400}, 200, band[2], band[5], band[3], band[4]);
            band[0] = {4000, 2000};
            band[1] = {4000, 2400};
            EXPECT_EQ(out.notches[0], band);
            EXPECT_EQ(std::abs(out.notches[0][2].x - out.notches[0][3].x), 200);
            EXPECT_EQ(out.notches[0][2].y, 2000);
            EXPECT_EQ(out.notches[0][4].y, 2400);
        }
        EXPECT_EQ(path_of(out), r.line ? "M4000,2000 L4000,2400" : "");
    }
}

TEST_F(CutFixture, InnerCuts) {
    const auto with_contour = [&](std::vector<CPoint> points) -> CPttn& {
        CPttn& p = rect();
        p.m_arContours.assign(1, {});
        CPttnContour c;
        c.m_variants[0].points = std::move(points);
        p.m_arContours[0].push_back(c);
        return p;
    };
    // A repeated point is cut once, the contour is closed.
    {
        CutRecorder out(views::kOutputPlot);
        CPttn& p = with_contour({{2000, 1000}, {4000, 1000}, {4000, 1000}, {4000, 3000}, {2000, 3000}});
        cut.OutputPttnInnerCuts(out, p);
        EXPECT_EQ(path_of(out), "M3000,3000 L5000,3000 L5000,5000 L3000,5000 L3000,3000");
    }
    {
        CutRecorder out(views::kOutputScreen);
        CPttn& p = with_contour({{2000, 1000}, {4000, 1000}, {4000, 3000}, {2000, 3000}});
        cut.OutputPttnInnerCuts(out, p);
        EXPECT_EQ(path_of(out), "M3000,3000 L5000,3000 L5000,5000 L3000,5000 L3000,3000");
    }
    // With every notch merged into the borders, a slit on the contour is
    // cut on the way: in to its bottom and back out.
    {
        settings->Preferences.MergeAllNotchsToOutBorder = 1;
        CutRecorder out(views::kOutputPlot);
        CPttn& p = with_contour({{2000, 1000}, {4000, 1000}, {4000, 3000}, {2000, 3000}});
        add_element(p, model::kElemNotch,
                    {{code(0, views::kNotchSlit), 3000, 1000}, {0, 3000, 2000}, {0, 300, 0}, {0, 0, 0}});
        cut.OutputPttnInnerCuts(out, p);
        EXPECT_EQ(path_of(out),
                  "M3000,3000 L4000,3000 L4000,3300 L4000,3000 L4000,3000 L5000,3000 L5000,5000 L3000,5000 L3000,3000");
    }
}

TEST_F(CutFixture, CutNumberColours) {
    struct Row {
        int number, current;
        uint32_t back, text;
    };
    const Row rows[] = {
        {3, 3, 0x0500FF, 0x00FFFF},  // RGB(255, 0, 5) behind RGB(255, 255, 0)
        {3, 4, 0x000000, 0xFFFFFF},
        {0, 0, 0x000000, 0xFFFFFF},  // no current number
    };
    for (const Row& r : rows) {
        drawer.m_state.current_cut_no = r.current;
        CutRecorder out(views::kOutputScreen);
        out.map.m_dScaleX = out.map.m_dScaleY = 0.01;
        out.set_text_color(0x123456);
        CPttn& p = rect();
        p.m_nOutputOrder = r.number;
        cut.DrawPttnCutNumber(out, p);
        ASSERT_EQ(out.texts.size(), 1u);
        EXPECT_EQ(out.texts[0].text, std::to_string(r.number));
        EXPECT_EQ(out.texts[0].color, r.text);
        const auto fills = out.of(Op::PixelFill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, r.back);
        // Centred on the label point, the middle of the piece: (6000, 4500)
        // at a pixel a millimetre is pixel (62, 47).
        EXPECT_EQ(fills[0].a + fills[0].b, CPoint(2 * 62, 2 * 47));
        EXPECT_EQ(out.texts[0].at, fills[0].a);
        EXPECT_EQ(out.text_color(), 0x123456u);
    }
    CutRecorder plot(views::kOutputPlot);
    cut.DrawPttnCutNumber(plot, rect());
    EXPECT_TRUE(plot.ops.empty());
}

TEST_F(CutFixture, StartArrows) {
    // A pixel a millimetre at 96 dots an inch: the arrow is 9.6 mm long,
    // its head 4.8 mm, the square 3 pixels from the start each way.
    struct Row {
        const char* name;
        int dir, sym;
        std::vector<CPoint> tips;
    };
    const Row rows[] = {
        {"forward skips the point closer than a millimetre", 1, 0, {{1960, 2000}}},
        {"backward", 0, 0, {{1000, 2960}}},
        {"symmetric: the other way too, to the next point", 1, 1, {{1960, 2000}, {1000, 2960}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CutRecorder out(views::kOutputScreen);
        out.map.m_dScaleX = out.map.m_dScaleY = 0.01;
        CPttn& p = place_polygon(m, {{0, 0}, {60, 60}, {10000, 0}, {10000, 5000}, {0, 5000}});
        p.m_rows[0].cut_start = 0;
        p.m_rows[0].cut_dir = r.dir;
        p.m_rows[0].cut_sym = r.sym;
        cut.DrawPttnCutArrows(out, p);
        const auto lines = out.of(Op::Line);
        ASSERT_EQ(lines.size(), 3 * r.tips.size());
        for (size_t i = 0; i < r.tips.size(); ++i) {
            EXPECT_EQ(lines[3 * i].a, CPoint(1000, 2000));
            EXPECT_EQ(lines[3 * i].b, r.tips[i]);
            EXPECT_EQ(lines[3 * i + 1].a, r.tips[i]);
            EXPECT_EQ(lines[3 * i + 2].a, r.tips[i]);
            const CPoint h = lines[3 * i + 1].b;
            EXPECT_NEAR(std::hypot(h.x - r.tips[i].x, h.y - r.tips[i].y), 480.0, 1.0);
            EXPECT_EQ(lines[3 * i].pen, (views::Pen{views::kPenSolid, 2, 0}));
        }
        const auto fills = out.of(Op::PixelFill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].a, CPoint(12 - 3, 22 - 3));
        EXPECT_EQ(fills[0].b, CPoint(12 + 3, 22 + 3));
        EXPECT_EQ(out.of(Op::PixelLine).size(), 4u);
    }
}

TEST_F(CutFixture, SymmetricLine) {
    struct Row {
        const char* name;
        int start, end;
        bool mirrored;
        CPoint a, b;  // pixels
    };
    const Row rows[] = {
        {"start to end", 0, 2, false, {12, 22}, {112, 72}},
        {"mirrored: counted from the other end", 0, 1, true, {12, 72}, {112, 72}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CutRecorder out(views::kOutputScreen);
        out.map.m_dScaleX = out.map.m_dScaleY = 0.01;
        CPttn& p = rect(r.start, r.end, 1, 1);
        p.m_bMirrored = r.mirrored ? 1 : 0;
        cut.DrawPttnSymLine(out, p);
        const auto lines = out.of(Op::PixelLine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].a, r.a);
        EXPECT_EQ(lines[0].b, r.b);
        EXPECT_EQ(lines[0].pen.style, views::kPenDot);
    }
    CutRecorder out(views::kOutputScreen);
    cut.DrawPttnSymLine(out, rect(0, -1, 1, 1));
    EXPECT_TRUE(out.ops.empty());
}

TEST_F(CutFixture, CutOrderToolDrawsTheKnifePath) {
    views::connect_pttn_cut_path(drawer, &m.doc);
    CPttn& p = rect(2);
    p.m_nOutputOrder = 5;
    for (int tool : {0, 9}) {
        drawer.m_state.tool_mode = tool;
        CutRecorder out(views::kOutputScreen);
        out.map.m_dScaleX = out.map.m_dScaleY = 0.01;
        drawer.DrawPttn(out, p);
        const std::string path = path_of(out);
        if (tool == 9) {
            EXPECT_EQ(path.substr(0, 44), "M11000,7000 L1000,7000 L1000,2000 L11000,200");
            ASSERT_EQ(out.texts.size(), 1u);
            EXPECT_EQ(out.texts[0].text, "5");
        } else {
            // The outline as a figure closed from its last point.
            EXPECT_EQ(path.substr(0, 11), "M1000,7000 ");
            EXPECT_TRUE(out.texts.empty());
        }
    }
    views::connect_pttn_cut_path(drawer, nullptr);
    CutRecorder out(views::kOutputScreen);
    drawer.DrawPttn(out, p);
    EXPECT_EQ(path_of(out).substr(0, 11), "M1000,7000 ");
}

// The cut-job writer's calls for two pieces into a real "HPGL_VX" job:
// drill holes, a notch, an inner contour and the knife paths of a folded and
// of a backward piece, compared byte for byte with a reference plot.
std::string plot_knife_paths(const fs::path& folder) {
    auto settings = view_test::make_settings();
    view_test::MarkerFixture m(30000, 10000);
    views::PttnDrawer drawer(*settings, m.marker->m_styles);
    CPttn& a = place_polygon(m, kRect8, 500, 500);
    a.m_rows[0].cut_start = 2;
    a.m_nFoldSide = 1;
    add_element(a, model::kElemDrillHole, {{code(2), 2000, 2500}, {0, 150, 0}, {0, 0, 0}});
    add_element(a, model::kElemNotch, {{code(0, views::kNotchT), 3000, 5000}, {0, 3000, 4000}, {0, 400, 0}, {0, 200, 0}});
    a.m_arContours.assign(1, {});
    CPttnContour c;
    c.m_variants[0].points = {{6000, 1000}, {8000, 1000}, {8000, 3000}};
    a.m_arContours[0].push_back(c);
    CPttn& b = place_polygon(m, {{0, 0}, {6000, 0}, {6000, 4000}, {3000, 6000}, {0, 4000}}, 12000, 500);
    b.m_rows[0].cut_start = 3;
    b.m_rows[0].cut_dir = 0;

    auto job = view_test::make_hpgl_job(folder, "knife.mkr", 300, 100, 120, 400);
    if (!job)
        return {};
    views::PlotJobOutput out(*job, {job->GetUnitsPerMm(), 1.0, 0, 0.0, 0.0});
    views::PttnCutPath cut(drawer, m.doc);
    for (int page = 0; page < job->GetPageCount(); ++page) {
        job->BeginNextPage(1);
        for (CPttn* piece : {&a, &b}) {
            job->SetPieceNumber(piece == &a ? 1 : 2);
            cut.AddPttnCutElems(out, *piece);
            cut.OutputPttnInnerCuts(out, *piece);
            cut.BuildPttnCutPath(out, *piece);
            piece->m_arNotchLiftPts.clear();
            job->EndPiece();
        }
        job->EndPage();
    }
    return view_test::job_bytes(*job);
}

TEST(KnifePathPlot, TwoPiecesMatchTheReferencePlot) {
    TempDir dir;
    view_test::expect_golden_plot(plot_knife_paths(dir.path), "knife_path/HPGL_VX.plt");
}

}  // namespace
