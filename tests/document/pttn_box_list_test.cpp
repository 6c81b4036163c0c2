#include "document/pttn_box_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/prompt.h"

namespace {

// A document with one active marker "F" and styles built piece by piece.
struct BoxFixture {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    CMarker* marker = nullptr;
    std::map<int, std::string> panes;

    BoxFixture() {
        auto m = std::make_unique<CMarker>();
        m->m_name = "F";
        marker = doc.m_set.Add(std::move(m));
        doc.m_pPttnBox->m_host.set_pane_text = [this](int pane, const std::string& text) { panes[pane] = text; };
        doc.m_pPttnBox->m_host.format_length = [](double v) { return std::to_string(static_cast<int>(v * 100)); };
    }

    // A style of `sizes` sizes ordered `sets` each for fabric "F".
    CStyle& style(const std::string& name, int sizes, int32_t sets = 0) {
        auto st = std::make_unique<CStyle>();
        st->m_strName = name;
        st->m_nResolution = 10;
        st->SetSizeCount(sizes);
        for (int i = 0; i < sizes; ++i)
            st->m_arSizeNames[static_cast<size_t>(i)] = "S" + std::to_string(i);
        CStyle& ref = *st;
        if (sets != 0)
            ref.m_listFabric.push_back({"F", std::vector<int32_t>(static_cast<size_t>(sizes), sets), {}});
        marker->m_styles.push_back(std::move(st));
        return ref;
    }

    // A w x h rectangle (style units) with `remaining` per row still to place.
    CPttn& piece(CStyle& st, const std::string& name, int32_t order, int32_t w = 100, int32_t h = 50,
                 int32_t remaining = 1) {
        auto p = std::make_unique<CPttn>();
        p->m_strPttnName = name;
        p->m_int_c = order;
        p->SetRowCount(st.m_nSizes);
        for (int r = 0; r < st.m_nSizes; ++r) {
            PttnRow& row = p->m_rows[static_cast<size_t>(r)];
            row.size_index = r;
            row.name = name;
            row.per_set = 1;
            row.remaining = remaining;
            CPttnElement outline(model::kElemOutline);
            for (const CPoint& pt : std::vector<CPoint>{{0, 0}, {w + r * 10, 0}, {w + r * 10, h}, {0, h}}) {
                CGradedItem item;
                item.AddSize(0, pt.x, pt.y);
                outline.m_listItems.push_back(item);
            }
            p->m_arOutline.push_back(outline);
        }
        return *st.AddPttn(std::move(p));
    }

    // A copy of the piece's row on the marker; its quantity leaves the row.
    CPttn& place(CPttn& source, int row, bool mirrored = false, int32_t fold = 0) {
        std::unique_ptr<CPttn> copy = source.CloneRows(row, true);
        copy->m_bMirrored = mirrored ? 1 : 0;
        copy->m_rows[0].fold_mode = fold;
        CPttn& ref = *copy;
        source.m_arPlacedCopies.push_back(copy.get());
        PttnRow& r = source.m_rows[static_cast<size_t>(row)];
        r.remaining -= doc.m_def.m_plies;
        r.placed += doc.m_def.m_plies;
        marker->m_placed.push_back(std::move(copy));
        return ref;
    }

    void activate() {
        doc.ActivateMarker(0);
        doc.m_pPttnBox->Rebuild();
    }

    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const CPttn* p : doc.m_pPttnBox->m_pPttns)
            names.push_back(p->m_strPttnName);
        return names;
    }
};

std::unique_ptr<CMarkerAppSettings> settings_without_zero_pieces() {
    auto s = std::make_unique<CMarkerAppSettings>(appcore::SettingsFiles::in_folder("/nonexistent"));
    s->Marker.ShowZeroPttn = 0;
    return s;
}

}  // namespace

TEST(PttnBoxList, RebuildSortsStablyByDisplayOrderAcrossStyles) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    CStyle& b = f.style("B", 1);
    f.piece(a, "a0", 2);
    f.piece(a, "a1", 1);
    f.piece(b, "b0", 1);
    f.piece(b, "b1", 0);
    f.activate();
    EXPECT_EQ(f.listed(), (std::vector<std::string>{"b1", "a1", "b0", "a0"}));
    // Numbers follow the sorted list.
    EXPECT_EQ(f.doc.m_pPttnBox->m_pPttns[0]->m_box_number, 1);
    EXPECT_EQ(f.doc.m_pPttnBox->m_pPttns[3]->m_box_number, 4);
}

TEST(PttnBoxList, RebuildWithoutActiveMarkerOnlyListsThePieces) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    CPttn& p = f.piece(a, "a0", 0);
    p.m_box_number = 7;
    f.doc.m_pPttnBox->m_pStyles.push_back(&a);
    f.doc.m_pPttnBox->Rebuild();
    EXPECT_EQ(f.listed(), std::vector<std::string>{"a0"});
    EXPECT_EQ(p.m_box_number, 7);
    EXPECT_TRUE(f.panes.empty());
    EXPECT_EQ(f.doc.m_pPttnBox->m_szMaxCell, CSize());
}

TEST(PttnBoxList, ActivatingAndClearingTheDocumentFollowTheMarker) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    f.piece(a, "a0", 0);
    f.activate();
    CPttnBoxList& box = *f.doc.m_pPttnBox;
    ASSERT_EQ(box.m_pStyles, std::vector<CStyle*>{&a});
    box.m_pSelPttn = box.m_pPttns[0];
    f.doc.DeleteContents();
    EXPECT_TRUE(box.m_pStyles.empty());
    EXPECT_TRUE(box.m_pPttns.empty());
    EXPECT_EQ(box.m_pSelPttn, nullptr);
}

TEST(PttnBoxList, RebuildForgetsASelectedPieceNoLongerListed) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    CStyle& b = f.style("B", 1);
    f.piece(a, "a0", 0);
    CPttn& gone = f.piece(b, "b0", 0);
    f.activate();
    f.doc.m_pPttnBox->m_pSelPttn = &gone;
    f.marker->m_styles.pop_back();  // the style and its piece are deleted
    f.doc.ActivateMarker(0);
    f.doc.m_pPttnBox->Rebuild();
    EXPECT_EQ(f.doc.m_pPttnBox->m_pSelPttn, nullptr);
}

TEST(PttnBoxList, HitTestTakesLeftAndTopEdgesButNotRightAndBottom) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    CPttn& p0 = f.piece(a, "a0", 0);
    CPttn& p1 = f.piece(a, "a1", 1);
    CPttn& hidden = f.piece(a, "a2", 2);
    f.activate();
    p0.m_box_cell_rect = CRect(0, 0, 75, 65);
    p1.m_box_cell_rect = CRect(75, 0, 150, 65);
    hidden.m_box_cell_rect = CRect(-1, -1, -1, -1);
    struct Row {
        const char* name;
        int x, y;
        const CPttn* hit;
    };
    for (const Row& r : {Row{"inside", 10, 10, &p0}, Row{"left and top edge", 0, 0, &p0},
                         Row{"shared edge goes right", 75, 10, &p1}, Row{"right edge", 150, 10, nullptr},
                         Row{"bottom edge", 10, 65, nullptr}, Row{"hidden cell corner", -1, -1, nullptr}}) {
        SCOPED_TRACE(r.name);
        f.doc.m_pPttnBox->m_pSelPttn = &hidden;
        EXPECT_EQ(f.doc.m_pPttnBox->HitTest(r.x, r.y), r.hit);
        // A miss keeps the previous selection.
        EXPECT_EQ(f.doc.m_pPttnBox->m_pSelPttn, r.hit ? r.hit : &hidden);
    }
}

TEST(PttnBoxList, FindByKeyMatchesTheRegisteredSizeList) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    CPttn& p0 = f.piece(a, "a0", 0);
    CPttn& p1 = f.piece(a, "a1", 1);
    f.activate();
    CPttnBoxList& box = *f.doc.m_pPttnBox;
    int list0 = 0, list1 = 0, stray = 0;
    box.SetSizeControl(&p0, &list0);
    box.SetSizeControl(&p1, &list1);
    EXPECT_EQ(box.FindByKey(nullptr), nullptr);
    EXPECT_EQ(box.FindByKey(&stray), nullptr);
    EXPECT_EQ(box.m_pSelPttn, nullptr);
    EXPECT_EQ(box.FindByKey(&list1), &p1);
    EXPECT_EQ(box.m_pSelPttn, &p1);
    box.SetSizeControl(&p1, nullptr);
    EXPECT_EQ(box.FindByKey(&list1), nullptr);
}

TEST(PttnBoxList, CountPanesShowExcessAndCountFoldedAndOrphanedCopies) {
    BoxFixture f;
    f.doc.m_def.m_plies = 3;
    CStyle& a = f.style("A", 2);
    CPttn& p = f.piece(a, "a0", 0, 100, 50, 2);
    f.activate();
    f.doc.m_def.m_plies = 3;
    f.place(p, 0);
    f.place(p, 1, false, 1);         // a folded copy counts 3 / 2
    f.place(p, 1).m_bDetached = 1;   // lost its style piece: counts nothing
    p.m_rows[0].remaining = -2;      // two more placed than ordered
    p.m_rows[0].placed = 3;
    p.m_rows[1].remaining = 0;
    p.m_rows[1].placed = 6;
    f.doc.m_pPttnBox->UpdateStatusPanes();
    // The total already holds the -2; the excess is shown apart.
    EXPECT_EQ(f.doc.m_pPttnBox->m_nTotal, 7);
    EXPECT_EQ(f.panes[CPttnBoxList::kPaneTotal], "总数: 7+2");
    EXPECT_EQ(f.doc.m_pPttnBox->m_nPlaced, 3 + 1);
    EXPECT_EQ(f.panes[CPttnBoxList::kPanePlaced], "放置数: 4");
}

// Plies and quantities come from the marker file as stored: counts beyond
// the 32-bit range stop at its ends instead of wrapping.
TEST(PttnBoxList, CountPanesSaturateOnHugeStoredCounts) {
    BoxFixture f;
    CStyle& a = f.style("A", 2);
    CPttn& p = f.piece(a, "a0", 0);
    f.activate();
    f.place(p, 0);
    f.place(p, 1);
    f.place(p, 1, false, 1);
    f.doc.m_def.m_plies = INT32_MAX;
    p.m_rows[0].remaining = INT32_MAX;
    p.m_rows[0].placed = INT32_MAX;
    p.m_rows[1].remaining = INT32_MIN;
    p.m_rows[1].placed = 0;
    f.doc.m_pPttnBox->UpdateStatusPanes();
    EXPECT_EQ(f.doc.m_pPttnBox->m_nPlaced, INT32_MAX);
    EXPECT_EQ(f.doc.m_pPttnBox->m_nTotal, 2 * int64_t{INT32_MAX} + INT32_MIN);
    EXPECT_EQ(f.panes[CPttnBoxList::kPaneTotal], "总数: 2147483646+2147483648");

    p.m_rows[1].remaining = INT32_MAX;
    f.doc.m_pPttnBox->UpdateStatusPanes();
    EXPECT_EQ(f.doc.m_pPttnBox->m_nTotal, INT32_MAX);
    EXPECT_EQ(f.panes[CPttnBoxList::kPaneTotal], "总数: 2147483647");

    // Area and box numbers weigh the same stored counts.
    p.m_rows[1].remaining = 0;
    p.m_rows[1].placed = 0;
    EXPECT_DOUBLE_EQ(f.doc.m_pPttnBox->GetTotalArea(), 2.0 * INT32_MAX * p.GetArea(0));
    const auto settings = settings_without_zero_pieces();
    f.doc.m_pPttnBox->m_host.settings = PttnBoxSettings::Of(*settings);
    p.m_rows[0].placed = 1;
    p.m_box_number = 0;
    f.doc.m_pPttnBox->NumberPttns();
    EXPECT_EQ(p.m_box_number, 1);
}

TEST(PttnBoxList, FabricPerSetPane) {
    struct Row {
        const char* name;
        int32_t sets_ordered;
        int copies_a, copies_b;  // copies in size S0 of two pieces needed once a set
        bool pane_written;
        const char* text;        // the test's length formatter writes hundredths
    };
    for (const Row& r : {Row{"no order for the fabric", 0, 1, 1, false, ""},
                         Row{"no complete set", 2, 0, 0, true, "每套用料:0"},
                         Row{"two sets", 2, 2, 2, true, "每套用料:5000"},
                         Row{"a piece beyond the sets", 2, 2, 1, true, "每套用料:10000【有不成套纸样】"}}) {
        SCOPED_TRACE(r.name);
        BoxFixture f;
        CStyle& a = f.style("A", 2, r.sets_ordered);
        CPttn& pa = f.piece(a, "a", 0, 100, 50, 5);
        CPttn& pb = f.piece(a, "b", 1, 100, 50, 5);
        f.activate();
        for (int i = 0; i < r.copies_a; ++i)
            f.place(pa, 0);
        for (int i = 0; i < r.copies_b; ++i)
            f.place(pb, 0);
        f.doc.m_styles.push_back(std::make_unique<CStyle>());
        f.doc.m_styles.back()->m_listFabric = a.m_listFabric;
        f.doc.m_figures.used_length = 10000;  // 100 mm
        f.panes.clear();
        f.doc.m_pPttnBox->UpdateStatusPanes();
        EXPECT_EQ(f.panes.count(CPttnBoxList::kPaneFabricPerSet) != 0, r.pane_written);
        if (r.pane_written) {
            EXPECT_EQ(f.panes[CPttnBoxList::kPaneFabricPerSet], r.text);
        }
    }
}

TEST(PttnBoxList, NumbersSkipEmptyPiecesOnlyWhenTheyAreHidden) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    CPttn& p0 = f.piece(a, "a0", 0);
    CPttn& empty = f.piece(a, "a1", 1, 100, 50, 0);
    CPttn& p2 = f.piece(a, "a2", 2);
    empty.m_box_number = 9;
    f.activate();
    EXPECT_EQ(empty.m_box_number, 2);
    EXPECT_EQ(p2.m_box_number, 3);

    const auto settings = settings_without_zero_pieces();
    f.doc.m_pPttnBox->m_host.settings = PttnBoxSettings::Of(*settings);
    empty.m_box_number = 9;
    f.doc.m_pPttnBox->NumberPttns();
    EXPECT_EQ(p0.m_box_number, 1);
    EXPECT_EQ(empty.m_box_number, 9);
    EXPECT_EQ(p2.m_box_number, 2);
}

TEST(PttnBoxList, LayoutAndAreaMeasureEveryRow) {
    BoxFixture f;
    CStyle& a = f.style("A", 2);  // resolution 10: 10 units a millimetre
    f.piece(a, "a0", 0, 105, 30, 2);   // rows 105 and 115 wide
    f.piece(a, "a1", 1, 40, 209, 1);
    CStyle& unknown = f.style("B", 1);
    unknown.m_nResolution = 0;         // measured as 100 units a millimetre
    f.piece(unknown, "b0", 2, 1500, 2500, 0);
    f.activate();
    EXPECT_EQ(f.doc.m_pPttnBox->m_szMaxCell, CSize(15, 25));
    unknown.m_plstPttns[0]->m_rows[0].remaining = 0;
    f.doc.m_pPttnBox->m_pStyles.pop_back();
    f.doc.m_pPttnBox->Layout();
    EXPECT_EQ(f.doc.m_pPttnBox->m_szMaxCell, CSize(11, 20));  // 115 / 10 and 209 / 10, truncated
    // A style unit is 10 hundredths of a millimetre; quantities weigh each row.
    const double units = 2.0 * 105 * 30 + 2.0 * 115 * 30 + 40.0 * 209 + 50.0 * 209;
    EXPECT_DOUBLE_EQ(f.doc.m_pPttnBox->GetTotalArea(), units * 100.0);
}

TEST(PttnBoxList, WarnsOfPiecesWithoutShrinkageByRowName) {
    BoxFixture f;
    CStyle& a = f.style("A", 1);
    f.piece(a, "a0", 0);
    f.piece(a, "a1", 1).m_dZoomY = 1.0;
    f.piece(a, "a2", 2);
    f.activate();
    f.doc.m_pPttnBox->WarnUnshrunkPttns();
    ASSERT_EQ(f.prompt.asked().size(), 1u);
    EXPECT_EQ(f.prompt.asked()[0].message_id, 61217);
    EXPECT_EQ(f.prompt.asked()[0].text, "a0,a2");
}

TEST(CompleteSets, CountsPairsSinglesAndPlies) {
    struct Row {
        const char* name;
        int32_t fabric_mode;
        int32_t per_set;
        int32_t pair_kind;
        int mirrored, unmirrored;
        int plies;
        int sets;
    };
    for (const Row& r : {Row{"pairs on a one-way marker", 0, 2, 4, 3, 2, 1, 2},
                         Row{"pairs on a facing marker count as singles", 1, 2, 4, 3, 2, 1, 2},
                         Row{"singles over ten plies", 0, 1, 0, 0, 3, 10, 30},
                         Row{"one side of a pair only", 0, 2, 4, 3, 0, 1, 0}}) {
        SCOPED_TRACE(r.name);
        BoxFixture f;
        CStyle& a = f.style("A", 1);
        CPttn& p = f.piece(a, "a0", 0, 100, 50, 10);
        p.m_rows[0].per_set = r.per_set;
        p.m_rows[0].pair_kind = r.pair_kind;
        f.activate();
        f.doc.m_def.m_fabric_mode = r.fabric_mode;
        for (int i = 0; i < r.mirrored + r.unmirrored; ++i)
            f.place(p, 0, i < r.mirrored);
        EXPECT_EQ(f.doc.CountCompleteSets(r.plies, &a, "S0", 0), r.sets);
    }
}

TEST(CompleteSets, EdgeCasesAndSurplus) {
    BoxFixture f;
    CStyle& a = f.style("A", 2);
    CPttn& once = f.piece(a, "once", 0, 100, 50, 10);
    CPttn& twice = f.piece(a, "twice", 1, 100, 50, 10);
    twice.m_rows[0].per_set = 2;
    CStyle& outside = f.style("B", 1);
    f.activate();
    for (int i = 0; i < 3; ++i)
        f.place(once, 0);
    for (int i = 0; i < 5; ++i)
        f.place(twice, 0);
    f.place(twice, 1);
    // min(3 / 1, 5 / 2) = 2 sets of S0; surplus (3 - 2) + (5 - 4) = 2.
    EXPECT_EQ(f.doc.CountCompleteSets(1, &a, "S0", 0), 2);
    EXPECT_EQ(f.doc.CountSurplusPttns(1, 2, &a, "S0", 0), 2);
    EXPECT_EQ(f.doc.CountSurplusPttns(4, 2, &a, "S0", 0), 8 * 4 - 2 * 3);
    int sets = 0, surplus = 0;
    document::CountSetsAndSurplus(f.doc, 1, sets, surplus);
    EXPECT_EQ(sets, 2 + 0);
    EXPECT_EQ(surplus, 2 + 1);

    once.m_rows[0].per_set = 0;
    twice.m_rows[0].per_set = 0;
    EXPECT_EQ(f.doc.CountCompleteSets(1, &a, "S0", 0), 1000000);
    f.doc.m_pPttnBox->m_pStyles.pop_back();
    EXPECT_EQ(f.doc.CountCompleteSets(1, &outside, "S0", 0), 0);
    EXPECT_EQ(f.doc.CountSurplusPttns(1, 0, &outside, "S0", 0), 0);
}

TEST(CompleteSets, HugePliesSaturateInsteadOfWrapping) {
    BoxFixture f;
    CStyle& a = f.style("A", 2);
    CPttn& p = f.piece(a, "a0", 0, 100, 50, 10);
    f.activate();
    for (int row = 0; row < 2; ++row) {
        p.m_rows[static_cast<size_t>(row)].per_set = 2;
        p.m_rows[static_cast<size_t>(row)].pair_kind = 4;
        for (int i = 0; i < 4; ++i)
            f.place(p, row, i % 2 == 0);
    }
    // 2 x min(2, 2) x plies / 2 sets as far as the piece goes: beyond the start value.
    EXPECT_EQ(f.doc.CountCompleteSets(INT32_MAX, &a, "S0", 0), 1000000);
    EXPECT_EQ(f.doc.CountSurplusPttns(INT32_MAX, 0, &a, "S0", 0), INT32_MAX);
    EXPECT_EQ(f.doc.CountSurplusPttns(1, INT32_MAX, &a, "S0", 0), INT32_MIN);
    int sets = 0, surplus = 0;
    document::CountSetsAndSurplus(f.doc, INT32_MAX, sets, surplus);
    EXPECT_EQ(sets, 2 * 1000000);
    EXPECT_EQ(surplus, INT32_MAX);
}
