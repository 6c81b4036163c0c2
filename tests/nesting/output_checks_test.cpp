// The checks before plotting, cutting and printing, and the overlap marking
// of a list of placed pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "document/undo.h"
#include "geometry/overlap_polygon.h"
#include "model/style.h"
#include "nest_pieces.h"
#include "nesting/output_checks.h"
#include "nesting/overlap_marking.h"
#include "platform/prompt.h"

namespace {

using platform::Answer;

struct ChecksFixture : nesting::OutputCheckHost {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    CMarker* marker = nullptr;
    CStyle* style = nullptr;
    std::vector<CPttn*> removed;
    int repaints = 0;
    nesting::OutputChecks checks{doc, *this, {}};

    ChecksFixture() {
        auto m = std::make_unique<CMarker>();
        m->m_def.m_length = 100000;
        m->m_def.m_width = 50000;
        auto st = std::make_unique<CStyle>();
        st->m_nResolution = 100;
        st->SetSizeCount(1);
        st->m_arSizeNames[0] = "M";
        style = st.get();
        m->m_styles.push_back(std::move(st));
        marker = doc.m_set.Add(std::move(m));
        doc.ActivateMarker(0);
        doc.m_pPttnBox->m_pStyles = {style};
    }

    // A new style piece with one size row; its copies are placed by `place`.
    CPttn* piece(const std::string& name, int32_t w, int32_t h, int remaining = 0, int pair = 0) {
        auto p = std::make_unique<CPttn>();
        p->m_strPttnName = name;
        p->SetRowCount(1);
        p->m_rows[0].name = name;
        p->m_rows[0].remaining = remaining;
        p->m_rows[0].pair_kind = pair;
        CPttnElement outline(model::kElemOutline);
        for (const CPoint& pt : std::vector<CPoint>{{0, 0}, {w, 0}, {w, h}, {0, h}}) {
            CGradedItem item;
            item.AddSize(0, pt.x, pt.y);
            outline.m_listItems.push_back(item);
        }
        p->m_arOutline.push_back(outline);
        return style->AddPttn(std::move(p));
    }
    CPttn& place(CPttn* source, int32_t x, int32_t y, bool mirrored = false) {
        std::unique_ptr<CPttn> copy = source->CloneRows(0, true);
        copy->m_offset_x = x;
        copy->m_offset_y = y;
        copy->Rebuild();
        copy->m_bMirrored = mirrored;
        CPttn& placed = *copy;
        document::TakePttn(placed, doc.m_def.m_plies);
        marker->m_placed.push_back(std::move(copy));
        return placed;
    }

    void RemoveFromMarker(const std::vector<CPttn*>& pieces) override {
        for (CPttn* p : pieces) {
            removed.push_back(p);
            std::erase(doc.m_marker_selection, p);
            document::ReturnPttn(*p, doc.m_def.m_plies);
            std::erase_if(marker->m_placed, [&](const auto& q) { return q.get() == p; });
        }
    }
    void RepaintViews(bool) override { ++repaints; }
};

TEST(FindUnbalancedPairedPttns, PairedCountsAgainstTheHalf) {
    struct Case {
        int needed, mirrored, plain, face;
        int result;
    };
    const Case cases[] = {
        {3, 2, 1, 0, 1}, {3, 3, 0, 0, 0}, {3, 0, 3, 0, 0}, {4, 2, 2, 0, 1},
        {4, 3, 1, 0, 0}, {4, 1, 3, 0, 0}, {3, 3, 0, 1, 1}, {4, 4, 0, 1, 1},
    };
    for (const Case& c : cases) {
        ChecksFixture f;
        f.doc.m_def.m_fabric_mode = c.face;
        CPttn* source = f.piece("front", 1000, 1000, c.needed, 4);
        for (int i = 0; i < c.mirrored + c.plain; ++i)
            f.place(source, 2000 * i, 0, i < c.mirrored);
        std::vector<CPttn*> out;
        EXPECT_EQ(f.checks.FindUnbalancedPairedPttns(out), c.result)
            << c.needed << " " << c.mirrored << "/" << c.plain << " face " << c.face;
        EXPECT_EQ(out.size(), c.result ? 0u : static_cast<size_t>(c.needed));
        // A size without the pair bit is never unbalanced.
        source->m_rows[0].pair_kind = 0;
        out.clear();
        EXPECT_EQ(f.checks.FindUnbalancedPairedPttns(out), 1);
    }
}

TEST(ConfirmSymmetricPttns, YesStopsWithTheCopiesSelected) {
    ChecksFixture f;
    CPttn* source = f.piece("front", 1000, 1000, 3, 4);
    CPttn& a = f.place(source, 0, 0);
    CPttn& b = f.place(source, 2000, 0);
    CPttn& c = f.place(source, 4000, 0);
    f.prompt.answer(Answer::No);
    EXPECT_EQ(f.checks.ConfirmSymmetricPttns(), 1);
    f.prompt.answer(Answer::Yes);
    EXPECT_EQ(f.checks.ConfirmSymmetricPttns(), 0);
    EXPECT_EQ(f.doc.m_marker_selection, (std::vector<CPttn*>{&a, &b, &c}));
    EXPECT_TRUE(a.m_bSelected && b.m_bSelected && c.m_bSelected);
    EXPECT_EQ(f.prompt.message_ids(), (std::vector<int>{20355, 20355}));
    f.checks.settings.WarnUnSymmetryBeforePlot = 0;
    EXPECT_EQ(f.checks.ConfirmSymmetricPttns(), 1);
}

TEST(ConfirmPttnsInsideMarker, SmallOverhangAsks) {
    for (int32_t over : {10, 11}) {
        ChecksFixture f;
        CPttn* source = f.piece("back", 1000, 1000, 5);
        f.place(source, 5000, 5000);
        CPttn& p = f.place(source, 99000 + over, 5000);
        f.prompt.answer(Answer::Yes);
        EXPECT_EQ(f.checks.ConfirmPttnsInsideMarker(), over > 10 ? 0 : 1);
        if (over > 10) {
            EXPECT_EQ(f.prompt.message_ids(), std::vector<int>{20385});
            EXPECT_EQ(f.doc.m_marker_selection, std::vector<CPttn*>{&p});
            EXPECT_EQ(p.m_bSelected, 1);  // the flag goes with the list
        } else {
            EXPECT_TRUE(f.prompt.message_ids().empty());
        }
    }
}

TEST(ConfirmPttnsInsideMarker, FarOutsideGoesBackWithAnUndoStep) {
    for (int32_t beyond : {80, 81}) {
        ChecksFixture f;
        CPttn* source = f.piece("sleeve", 100, 100, 5);
        f.place(source, 5000, 5000);
        CPttn& p = f.place(source, -beyond, 5000);  // 100 wide: 80 is four fifths
        f.prompt.answer(Answer::No);
        const int result = f.checks.ConfirmPttnsInsideMarker();
        if (beyond == 80) {
            EXPECT_EQ(result, 1);  // only overhanging: asked, No goes on
            EXPECT_EQ(f.prompt.message_ids(), std::vector<int>{20385});
            EXPECT_TRUE(f.removed.empty());
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(f.removed, std::vector<CPttn*>{&p});
        ASSERT_EQ(f.prompt.asked().size(), 1u);
        EXPECT_EQ(f.prompt.asked()[0].message_id, 20386);
        EXPECT_NE(f.prompt.asked()[0].text.find("\r\n  sleeve."), std::string::npos);
        ASSERT_EQ(f.doc.m_arUndo.size(), 1u);
        EXPECT_EQ(f.doc.m_arUndo[0]->m_nType, 3);
        EXPECT_EQ(source->m_rows[0].remaining, 4);
        // The step holds the piece as it lay, for undo to put back.
        ASSERT_EQ(f.doc.m_arUndo[0]->m_before.size(), 1u);
        EXPECT_EQ(f.doc.m_arUndo[0]->m_before[0]->m_rcOutline.left, -81);
    }
}

TEST(IsSelectionInsideMarker, OnlyTheSelectionCounts) {
    ChecksFixture f;
    CPttn* source = f.piece("p", 100, 100);
    CPttn& in = f.place(source, 5000, 5000);
    CPttn& out = f.place(source, -500, 5000);
    std::vector<CPttn*> sel{&in};
    f.doc.SelectOnMarker(&sel);
    EXPECT_EQ(f.checks.IsSelectionInsideMarker(), 1);
    sel = {&in, &out};
    f.doc.SelectOnMarker(&sel);
    EXPECT_EQ(f.checks.IsSelectionInsideMarker(), 0);
    EXPECT_TRUE(f.prompt.asked().empty());
}

TEST(OutputChains, EmptyMarkerPassesNoGoesOnAndPrintSkipsCutPoints) {
    {
        ChecksFixture f;
        EXPECT_EQ(f.checks.ConfirmBeforePlot(), 1);
        EXPECT_TRUE(f.prompt.asked().empty());
    }
    ChecksFixture f;
    f.checks.settings.WarnUnNestedBeforePlot = 1;
    CPttn* a = f.piece("a", 1000, 1000, 3);
    CPttn* b = f.piece("b", 1000, 1000, 3);
    b->m_strFabric = "lining";
    f.place(a, 1000, 1000);
    CPttn& cut = f.place(b, 5000, 1000);
    cut.m_rows[0].cut_start = 9;  // past the 4 outline points
    f.marker->m_buffer.push_back(a->CloneRows(0, true));
    // Every question answered No: each check goes on.
    for (int i = 0; i < 3; ++i)
        f.prompt.answer(Answer::No);
    EXPECT_EQ(f.checks.ConfirmBeforePrint(), 1);
    EXPECT_EQ(f.prompt.message_ids(), (std::vector<int>{20362, 20372, 20371}));
    for (int i = 0; i < 3; ++i)
        f.prompt.answer(Answer::No);
    EXPECT_EQ(f.checks.ConfirmBeforePlot(), 0);
    EXPECT_EQ(f.prompt.asked().back().text, "b symmetric cutting error, please set it again!");
    // Yes to the first question stops there.
    f.prompt.answer(Answer::Yes);
    const size_t before = f.prompt.asked().size();
    EXPECT_EQ(f.checks.ConfirmBeforePlot(), 0);
    EXPECT_EQ(f.prompt.asked().size(), before + 1);
    // An HP-GL drawing shown in place of the marker is plotted unchecked.
    f.doc.m_PlotImport.m_drawing_shown = true;
    EXPECT_EQ(f.checks.ConfirmBeforePlot(), 1);
}

// ---- MarkOverlappingPttns ---------------------------------------------------

TEST(MarkOverlappingPttns, EmptySingleAndStale) {
    model::OverlapArea area;
    EXPECT_EQ(nesting::MarkOverlappingPttns({}, {}, area), 1);
    auto one = nest_test::make_box(0, 0, 1000, 1000);
    one->m_bOverlap = 1;
    nesting::MarkOverlappingPttns({one.get()}, {}, area);
    EXPECT_EQ(one->m_bOverlap, 0);
    auto two = nest_test::make_box(500, 200, 1500, 1200);
    nesting::MarkOverlappingPttns({one.get(), two.get()}, {}, area);
    EXPECT_EQ(one->m_bOverlap + two->m_bOverlap, 2);
    two = nest_test::make_box(3000, 0, 4000, 1000);
    nesting::MarkOverlappingPttns({one.get(), two.get()}, {}, area);
    EXPECT_EQ(one->m_bOverlap + two->m_bOverlap, 0);
}

TEST(MarkOverlappingPttns, EqualsABruteForcePairwiseReference) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> pos(0, 40000), size(500, 6000), coin(0, 3);
    for (int nest_border : {0, 1}) {
        std::vector<std::unique_ptr<CPttn>> owned;
        for (int i = 0; i < 50; ++i) {
            const int32_t x = pos(rng), y = pos(rng) / 2, w = size(rng), h = size(rng);
            auto p = nest_test::make_box(x, y, x + w, y + h);
            const int32_t g = 100 + coin(rng) * 50;
            p->m_ptsBuffer = nest_test::rect_ring(x - g, y - g, x + w + g, y + h + g);
            p->m_rcBuffer = CRect(x - g, y - g, x + w + g, y + h + g);
            p->m_nGroupId = coin(rng);
            p->m_bTied = coin(rng) == 0;
            p->m_bCommonOutline = coin(rng) == 1;
            p->m_bOverlap = coin(rng) == 2;  // stale
            if (i % 7 == 0)  // a hole some other piece may fall into
                nest_test::add_contour(*p, nest_test::rect_ring(x + w / 4, y + h / 4, x + 3 * w / 4, y + 3 * h / 4));
            owned.push_back(std::move(p));
        }
        model::OverlapArea area;
        area.nest_border = nest_border != 0;
        const std::vector<CPttn*> list = nest_test::raw(owned);
        nesting::MarkOverlappingPttns(list, {}, area);

        std::vector<int> expected(list.size(), 0);
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = 0; j < list.size(); ++j) {
                if (i == j)
                    continue;
                const CPttn& a = *list[i];
                const CPttn& b = *list[j];
                const bool block = a.m_nGroupId != 0 && a.m_nGroupId == b.m_nGroupId &&
                                   ((a.m_bCommonOutline && b.m_bCommonOutline) || (a.m_bTied && b.m_bTied));
                const bool buffers = area.nest_border && !block;
                COverlapPolygon pa, pb;
                pa.SetPoints(buffers ? a.m_ptsBuffer : a.m_ptsOutline);
                pb.SetPoints(buffers ? b.m_ptsBuffer : b.m_ptsOutline);
                if (pa.Overlaps(pb, area.allowance) && !a.TouchesContours(b, area.nest_border) &&
                    !b.TouchesContours(a, area.nest_border))
                    expected[i] = 1;
            }
        }
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->m_bOverlap, expected[i]) << "piece " << i << " nest_border " << nest_border;
    }
}

}  // namespace
