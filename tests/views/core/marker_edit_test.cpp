// Overlap flags, removing pieces, used length and the overlap check of the
// marker view's editing core.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "edit_fixture.h"
#include "nesting/nest_run_state.h"
#include "model/pttn_contour.h"
#include "nesting/overlap_marking.h"
#include "views/core/marker_status.h"
#include "views/core/view_mapping.h"

namespace {

using view_test::EditFixture;

TEST(MarkOverlappingPieces, TwentyOneUnitsBeyondAnEdgeStillCountInside) {
    struct Case {
        int32_t x, y;
        bool flagged;
    };
    // 1000-unit squares on a 100000 x 50000 marker.
    const Case cases[] = {
        {-21, 100, false},        {-22, 100, true},         {100, -21, false},
        {100, -22, true},         {99000 + 21, 100, false}, {99000 + 22, 100, true},
        {100, 49000 + 21, false}, {100, 49000 + 22, true},
    };
    for (const Case& c : cases) {
        EditFixture f;
        CPttn& p = f.place(c.x, c.y, 1000, 1000);
        EXPECT_EQ(f.edit.MarkOverlappingPieces(), c.flagged) << c.x << "," << c.y;
        EXPECT_EQ(p.m_bOverlap, c.flagged ? 1 : 0);
    }
}

TEST(MarkOverlappingPieces, AllowanceGroupsAndContours) {
    // Maximum overlap 1 mm: the allowance is 121 units.
    for (int32_t depth : {111, 131}) {
        EditFixture f;
        f.doc.m_def.m_max_overlap = 1.0;
        CPttn& a = f.place(1000, 1000, 2000, 2000);
        CPttn& b = f.place(3000 - depth, 1500, 2000, 2000);
        CPttn& far = f.place(20000, 1000, 2000, 2000);
        far.m_bOverlap = 1;  // stale
        EXPECT_EQ(f.edit.MarkOverlappingPieces(), depth > 121);
        EXPECT_EQ(a.m_bOverlap, depth > 121 ? 1 : 0);
        EXPECT_EQ(b.m_bOverlap, depth > 121 ? 1 : 0);
        EXPECT_EQ(far.m_bOverlap, 0);
    }
}

// Buffers that overlap around outlines that do not, with the overlap shown by
// buffer outlines: only a pair of one block (shared buffer or bound) passes.
TEST(MarkOverlappingPieces, OneBlockPairsCompareTheirOutlines) {
    struct Case {
        int group_a, group_b;
        bool common, tied;
        bool flagged;
    };
    const Case cases[] = {
        {4, 4, true, false, false},  // one buffer block
        {4, 4, false, true, false},  // one bound group
        {4, 5, true, true, true},    // different groups
        {0, 0, true, true, true},    // no group
        {4, 4, false, false, true},  // same group, neither rule
    };
    for (const Case& c : cases) {
        EditFixture f;
        f.settings->Preferences.ShowOverlapByNestBorder = 1;
        CPttn& a = f.place(1000, 1000, 2000, 2000);
        CPttn& b = f.place(3100, 1000, 2000, 2000);  // outlines 100 apart
        for (CPttn* p : {&a, &b}) {
            p->m_ptsBuffer = {{p->m_rcOutline.left - 500, p->m_rcOutline.top - 500},
                              {p->m_rcOutline.right + 500, p->m_rcOutline.top - 500},
                              {p->m_rcOutline.right + 500, p->m_rcOutline.bottom + 500},
                              {p->m_rcOutline.left - 500, p->m_rcOutline.bottom + 500}};
            p->UpdateBufferRect();
            p->m_bCommonOutline = c.common;
            p->m_bTied = c.tied;
        }
        a.m_nGroupId = c.group_a;
        b.m_nGroupId = c.group_b;
        f.edit.MarkOverlappingPieces();
        EXPECT_EQ(a.m_bOverlap, c.flagged ? 1 : 0) << c.group_a << c.group_b << c.common << c.tied;

        // The file-open marking and the nesting's marking follow the same rule.
        std::vector<CPttn*> list = f.placed();
        nesting::MarkOverlappingPttns(list, {}, f.edit.overlap_area());
        EXPECT_EQ(a.m_bOverlap, c.flagged ? 1 : 0);
    }
}

TEST(MarkOverlappingPieces, PieceInsideAContourIsNotFlagged) {
    EditFixture f;
    CPttn& big = f.place(1000, 1000, 10000, 10000);
    CPttn& small = f.place(4000, 4000, 1000, 1000);
    // A hole of the big piece around the small one (piece coordinates).
    CPttnContour hole;
    hole.m_nState = 1;
    hole.m_variants[0].points = {{2000, 2000}, {6000, 2000}, {6000, 6000}, {2000, 6000}};
    big.m_arContours.resize(1);
    big.m_arContours[0].push_back(hole);
    EXPECT_FALSE(f.edit.MarkOverlappingPieces());
    EXPECT_EQ(small.m_bOverlap, 0);
    big.m_arContours[0][0].m_nState = 0;
    EXPECT_TRUE(f.edit.MarkOverlappingPieces());
}

TEST(MarkOpenedMarker, MarkerAndBufferMarkerApart) {
    EditFixture f;
    CPttn& a = f.place(1000, 1000, 2000, 2000);
    CPttn& b = f.place(20000, 1000, 2000, 2000);
    b.m_bOverlap = 1;  // stale from the file
    // A buffer piece lying where `a` lies on the marker: never compared with it.
    auto copy = a.Clone();
    CPttn* on_buffer = copy.get();
    f.marker->m_buffer.push_back(std::move(copy));
    f.edit.MarkOpenedMarker();
    EXPECT_EQ(a.m_bOverlap + b.m_bOverlap + on_buffer->m_bOverlap, 0);
    f.marker->m_buffer.push_back(a.Clone());
    f.edit.MarkOpenedMarker();
    EXPECT_EQ(a.m_bOverlap, 0);
    EXPECT_EQ(on_buffer->m_bOverlap, 1);
}

TEST(MarkOverlaps, UnselectedPartnerWaitsForTheRetest) {
    EditFixture f;
    CPttn& moved = f.place(20000, 1000, 2000, 2000);
    CPttn& still = f.place(1000, 1000, 2000, 2000);
    f.select({&moved});
    f.edit.CollectOverlaps(f.doc.m_marker_selection);
    moved.MoveBy(-18500, 0, false);  // 500 units into `still`
    f.edit.MarkOverlaps(false);
    EXPECT_EQ(moved.m_bOverlap, 1);
    EXPECT_EQ(still.m_bOverlap, 0);
    EXPECT_EQ(f.marker->m_placed.front().get(), &moved);  // flagged piece on top

    f.edit.CollectOverlaps(f.doc.m_marker_selection);
    ASSERT_EQ(f.edit.m_listOverlapPttn.size(), 1u);
    f.edit.UpdateOverlapFlags();
    EXPECT_EQ(still.m_bOverlap, 1);
    EXPECT_TRUE(f.edit.m_listOverlapPttn.empty());
}

TEST(MarkOverlaps, SelectedPartnerIsFlaggedAtOnce) {
    EditFixture f;
    CPttn& a = f.place(1000, 1000, 2000, 2000);
    CPttn& b = f.place(2500, 1000, 2000, 2000);
    f.select({&a, &b});
    f.edit.MarkOverlaps(true);
    EXPECT_EQ(a.m_bOverlap, 1);
    EXPECT_EQ(b.m_bOverlap, 1);
    // b was compared from a's side only: the pair once per pass.
    EXPECT_EQ(a.m_listTestedPttn, std::vector<CPttn*>{&b});
    EXPECT_TRUE(b.m_listTestedPttn.empty());
}

TEST(UpdateOverlapFlags, ShowCurrentOverlapKeepsOldMarks) {
    for (int show_current : {0, 1}) {
        EditFixture f;
        f.settings->Marker.ShowCurrentOverlap = show_current;
        CPttn& moved = f.place(1000, 1000, 2000, 2000);
        CPttn& other = f.place(2500, 1000, 2000, 2000);
        f.edit.MarkOverlappingPieces();
        ASSERT_EQ(other.m_bOverlap, 1);
        f.select({&moved});
        f.edit.CollectOverlaps(f.doc.m_marker_selection);
        moved.MoveBy(30000, 0, false);
        f.edit.MarkOverlaps(false);
        f.edit.CollectOverlaps(f.doc.m_marker_selection);
        f.edit.UpdateOverlapFlags();
        EXPECT_EQ(moved.m_bOverlap, 0);
        EXPECT_EQ(other.m_bOverlap, show_current ? 1 : 0);
    }
}

// The calling order of an edit leaves the flags a full pass gives.
TEST(OverlapPasses, EditOrderMatchesAFullPassAfterRandomMoves) {
    EditFixture f(60000, 30000);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(0, 50000), posy(0, 25000), size(1000, 5000);
    for (int i = 0; i < 50; ++i)
        f.place(pos(rng) % 55000, posy(rng) % 25000, size(rng), size(rng));
    std::vector<CPttn*> all = f.placed();
    nesting::MarkOverlappingPttns(all, {}, f.edit.overlap_area());
    for (int round = 0; round < 40; ++round) {
        std::vector<CPttn*> pieces = f.placed();
        std::vector<CPttn*> chosen;
        for (int k = 0; k < 1 + round % 3; ++k)
            chosen.push_back(pieces[static_cast<size_t>(rng() % pieces.size())]);
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        f.doc.SelectOnMarker(&chosen);
        f.edit.CollectOverlaps(f.doc.m_marker_selection);
        for (CPttn* p : chosen) {
            const int32_t nx = pos(rng) % (60000 - p->m_rcOutline.Width());
            const int32_t ny = posy(rng) % (30000 - p->m_rcOutline.Height());
            p->MoveBy(nx - p->m_rcOutline.left, ny - p->m_rcOutline.top, false);
            f.edit.MarkOverlaps(false);
        }
        f.edit.CollectOverlaps(f.doc.m_marker_selection);
        f.edit.UpdateOverlapFlags();

        std::vector<int> flags;
        for (CPttn* p : f.placed())
            flags.push_back(p->m_bOverlap);
        std::vector<CPttn*> now = f.placed();
        nesting::MarkOverlappingPttns(now, {}, f.edit.overlap_area());
        for (size_t i = 0; i < now.size(); ++i)
            ASSERT_EQ(flags[i], now[i]->m_bOverlap) << "round " << round << " piece " << i;
    }
}

TEST(RemovePieces, PliesGoBackHalvedForFoldedPieces) {
    struct Case {
        int fold_mode;
        int plies;
        int returned;
    };
    for (const Case c : {Case{0, 3, 3}, Case{1, 3, 1}, Case{2, 4, 2}}) {
        EditFixture f;
        f.doc.m_def.m_plies = c.plies;
        CPttn& p = f.place(1000, 1000, 2000, 2000);
        p.m_rows[0].fold_mode = c.fold_mode;
        PttnRow& row = p.m_pStylePttn->m_rows[0];
        row.remaining = 10;
        document::TakePttn(p, c.plies);
        const int remaining = row.remaining;
        CPttn* source = p.m_pStylePttn;
        f.select({&p});
        f.edit.RemoveSelectedPieces();
        EXPECT_EQ(row.remaining - remaining, c.returned);
        EXPECT_TRUE(f.marker->m_placed.empty());
        EXPECT_TRUE(f.doc.m_marker_selection.empty());
        EXPECT_TRUE(source->m_arPlacedCopies.empty());
        EXPECT_TRUE(f.doc.m_modified);
    }
}

TEST(RemovePieces, ClearTakesEverythingTakeOverKeepsHeldPieces) {
    EditFixture f;
    CPttn& fixed = f.take(1000, 1000, 1000, 1000);
    fixed.m_bFixed = 1;
    CPttn& bound = f.take(3000, 1000, 1000, 1000);
    bound.m_bTied = 1;
    f.take(5000, 1000, 1000, 1000);
    f.take(7000, 1000, 1000, 1000);

    f.edit.RemoveMovablePieces();
    ASSERT_EQ(f.marker->m_placed.size(), 2u);
    EXPECT_EQ(f.marker->m_placed[0].get(), &fixed);
    EXPECT_EQ(f.marker->m_placed[1].get(), &bound);
    EXPECT_EQ(f.doc.m_arUndo.back()->m_nType, 3);

    f.prompt.answer(platform::Answer::No);
    f.edit.OnClearMarker();
    EXPECT_EQ(f.marker->m_placed.size(), 2u);
    f.prompt.answer(platform::Answer::Yes);
    f.edit.OnClearMarker();
    EXPECT_TRUE(f.marker->m_placed.empty());
    EXPECT_EQ(f.prompt.message_ids(), (std::vector<int>{20120, 20120}));
    // Undo brings the cleared pieces back.
    f.doc.OnEditUndo();
    EXPECT_EQ(f.marker->m_placed.size(), 2u);
}

TEST(RemovePieces, CommandUpdatesAndPartnerLosesItsMark) {
    EditFixture f;
    CPttn& a = f.take(1000, 1000, 2000, 2000);
    CPttn& b = f.take(2500, 1000, 2000, 2000);
    f.edit.MarkOverlappingPieces();
    ASSERT_EQ(b.m_bOverlap, 1);
    EXPECT_FALSE(f.edit.OnUpdateRemoveSelected());
    EXPECT_TRUE(f.edit.OnUpdateClearMarker());
    f.select({&a});
    EXPECT_TRUE(f.edit.OnUpdateRemoveSelected());
    f.edit.OnRemoveSelected();
    ASSERT_EQ(f.marker->m_placed.size(), 1u);
    EXPECT_EQ(b.m_bOverlap, 0);
    EXPECT_TRUE(f.edit.m_listOverlapPttn.empty());
    EXPECT_EQ(f.doc.m_arUndo.back()->m_nType, 3);

    // Only a buffer selection: the main marker keeps its pieces.
    auto extra = b.Clone();
    CPttn* buffered = extra.get();
    f.marker->m_buffer.push_back(std::move(extra));
    std::vector<CPttn*> sel{buffered};
    f.doc.SelectInBuffer(&sel);
    f.edit.OnRemoveSelected();
    EXPECT_EQ(f.marker->m_placed.size(), 1u);
    EXPECT_TRUE(f.marker->m_buffer.empty());
    EXPECT_EQ(f.doc.m_arUndo.back()->m_nType, 16);
}

TEST(UsedLength, EmptyKnownAreaAndDetachedCopies) {
    EditFixture f(200000, 150000);
    std::map<int, std::string> panes;
    const views::StatusSink sink = [&](int pane, const std::string& text) { panes[pane] = text; };
    f.doc.m_figures.utilisation = 55.0;
    views::UpdateMarkerFigures(*f.settings, f.doc, sink);
    EXPECT_EQ(f.doc.m_figures.used_length, 0);
    EXPECT_EQ(f.doc.m_figures.utilisation, 0.0);  // not the stale figure
    EXPECT_EQ(panes[views::kPaneUtilisation], "利用率:?");

    // 300,000,000 square units reaching x = 10,000 on a 150,000-wide marker.
    f.place(0, 0, 10000, 15000);
    f.place(0, 15000, 10000, 15000);
    views::UpdateMarkerFigures(*f.settings, f.doc, sink);
    EXPECT_DOUBLE_EQ(f.doc.m_figures.utilisation, 20.0);
    EXPECT_EQ(panes[views::kPaneUtilisation], "利用率: 20.00%");

    // A copy whose style piece went lies far right: neither length nor area.
    CPttn& orphan = f.place(150000, 0, 40000, 100000);
    orphan.m_bDetached = 1;
    views::UpdateMarkerFigures(*f.settings, f.doc, sink);
    EXPECT_EQ(f.doc.m_figures.used_length, 10000);
    EXPECT_EQ(panes[views::kPaneUtilisation], "利用率: 20.00%");
}

TEST(CheckOverlaps, ModesAndTheirMessages) {
    {
        EditFixture f;
        f.place(1000, 1000, 2000, 2000);
        f.place(2500, 1000, 2000, 2000);
        EXPECT_EQ(f.edit.CheckOverlaps(0).message_id, 20121);
        EXPECT_EQ(f.host.beeps, 1);
    }
    {
        EditFixture f;
        f.place(1000, 1000, 2000, 2000);
        EXPECT_EQ(f.edit.CheckOverlaps(0).message_id, 20122);
    }
    {
        // Threshold 0: every overlapping or overhanging piece.
        EditFixture f;
        f.settings->Preferences.OverlapValue = 0;
        CPttn& a = f.place(1000, 1000, 2000, 2000);
        CPttn& b = f.place(2500, 1000, 2000, 2000);
        f.place(10000, 1000, 2000, 2000);
        CPttn& out = f.place(-300, 10000, 2000, 2000);
        const views::OverlapCheckResult r = f.edit.CheckOverlaps(1);
        EXPECT_EQ(r.message_id, 20377);
        EXPECT_EQ(r.selected, (std::vector<CPttn*>{&a, &b, &out}));
        EXPECT_EQ(f.prompt.asked().back().text, "有 3 个纸样满足条件.");
        f.settings->Preferences.OverlapValue = 600;
        EXPECT_EQ(f.edit.CheckOverlaps(1).message_id, 20376);
    }
    {
        // 300 units out of the marker is the largest overlap.
        EditFixture f;
        f.settings->Unit.Length = 0;
        f.settings->Unit.DecimalOfLength = 1;
        f.place(1000, 1000, 2000, 2000);
        f.place(2900, 1000, 2000, 2000);  // 100 deep
        CPttn& out = f.place(-300, 10000, 2000, 2000);
        const views::OverlapCheckResult r = f.edit.CheckOverlaps(2);
        EXPECT_EQ(r.largest, 300);
        EXPECT_EQ(r.selected, std::vector<CPttn*>{&out});
        EXPECT_EQ(f.prompt.asked().back().text, "最大重叠量为  3  毫米 .");
    }
    for (int mode : {1, 2}) {
        // A piece lying wholly on a larger one stops the check at once.
        EditFixture f;
        CPttn& small = f.place(2000, 2000, 1000, 1000);
        CPttn& big = f.place(1000, 1000, 5000, 5000);
        f.place(2500, 20000, 5000, 5000);
        const views::OverlapCheckResult r = f.edit.CheckOverlaps(mode);
        EXPECT_EQ(r.message_id, 20374);
        ASSERT_EQ(r.selected.size(), 1u);  // only the piece the measurer reported
        EXPECT_TRUE(r.selected[0] == &small || r.selected[0] == &big);
        EXPECT_EQ(f.prompt.message_ids(), std::vector<int>{20374});
    }
}

TEST(OutputGates, EnableRules) {
    EditFixture f;
    EXPECT_FALSE(f.edit.OnUpdatePrint());
    EXPECT_FALSE(f.edit.OnUpdatePlot());
    f.place(1000, 1000, 1000, 1000);
    EXPECT_TRUE(f.edit.OnUpdatePrint());
    EXPECT_TRUE(f.edit.OnUpdatePlot());
    g_pNestRun->m_bIdle = false;
    EXPECT_FALSE(f.edit.OnUpdatePrint());
    EXPECT_FALSE(f.edit.OnUpdatePlot());
    EXPECT_FALSE(f.edit.OnUpdateClearMarker());
    g_pNestRun->m_bIdle = true;
    EXPECT_TRUE(views::MarkerEdit::OnUpdateZoomOut(1.5));
    EXPECT_FALSE(views::MarkerEdit::OnUpdateZoomOut(1.0));
}

TEST(PttnRedrawRect, TurnedLongTextBoxIsCovered) {
    EditFixture f;
    CPttn& p = f.place(10000, 10000, 2000, 2000);
    p.RotateAbout(11000, 11000, 90.0, true);
    views::ViewMapping map;
    map.m_dScaleX = map.m_dScaleY = 0.01;  // one pixel per millimetre, origin at pixel 2
    const CRect clip(0, 0, 2000, 2000);
    // A 6000 x 400 text box centred on the reference point: turned a quarter
    // it reaches 3000 units above and below the centre, past the outline.
    const CRect box(-3000, -200, 3000, 200);
    const CRect r = views::PttnRedrawRect(p, map, clip, {box});
    CRect piece = p.m_rcBuffer;
    map.MarkerToScreenRect(piece);
    EXPECT_LE(r.top, 112 - 30);
    EXPECT_GE(r.bottom, 112 + 30);
    EXPECT_LE(r.left, piece.left - 2);
    EXPECT_GE(r.right, piece.right + 2);
}

}  // namespace
