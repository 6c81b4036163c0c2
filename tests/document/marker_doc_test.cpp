#include "document/marker_doc.h"

#include <gtest/gtest.h>

#include "marker_fixture.h"

namespace {

struct MarkerSnapshot {
    std::string name;
    CMarkerDef def;
    MarkerFigures figures;
    std::vector<const CPttn*> placed;
    std::vector<const CPttn*> buffer;
    std::vector<PttnRow> placed_rows;
    std::vector<const CStyle*> styles;
};

std::vector<MarkerSnapshot> snapshot(const CMarkerSet& set) {
    std::vector<MarkerSnapshot> out;
    for (const auto& m : set.m_markers) {
        MarkerSnapshot s{m->m_name, m->m_def, m->m_figures, {}, {}, {}, {}};
        for (const auto& p : m->m_placed) {
            s.placed.push_back(p.get());
            s.placed_rows.push_back(p->m_rows.at(0));
        }
        for (const auto& p : m->m_buffer)
            s.buffer.push_back(p.get());
        for (const auto& st : m->m_styles)
            s.styles.push_back(st.get());
        out.push_back(std::move(s));
    }
    return out;
}

void expect_same(const std::vector<MarkerSnapshot>& a, const std::vector<MarkerSnapshot>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].def, b[i].def);
        EXPECT_EQ(a[i].figures, b[i].figures);
        EXPECT_EQ(a[i].placed, b[i].placed);
        EXPECT_EQ(a[i].buffer, b[i].buffer);
        EXPECT_EQ(a[i].placed_rows, b[i].placed_rows);
        EXPECT_EQ(a[i].styles, b[i].styles);
    }
}

}  // namespace

TEST(MarkerDoc, SwitchingMarkersKeepsEachMarkersPiecesAndDefinition) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    EXPECT_EQ(g_pDoc, &doc);
    fixture::fill(doc);
    ASSERT_EQ(doc.m_set.Count(), 2);
    ASSERT_NE(doc.m_set.At(0)->m_def.m_width, doc.m_set.At(1)->m_def.m_width);
    const auto before = snapshot(doc.m_set);

    for (int round = 0; round < 3; ++round) {
        for (int next : {1, 0}) {
            doc.StoreActiveMarker(doc.m_iActiveMarker);
            doc.ActivateMarker(next);
            EXPECT_EQ(doc.m_iActiveMarker, next);
            EXPECT_EQ(doc.m_name, doc.m_set.At(next)->m_name);
            EXPECT_EQ(doc.m_def, doc.m_set.At(next)->m_def);
            EXPECT_EQ(doc.m_figures, doc.m_set.At(next)->m_figures);
            EXPECT_EQ(doc.PlacedPttns(), &doc.m_set.At(next)->m_placed);
            EXPECT_EQ(doc.m_annotations, &doc.m_set.At(next)->m_annotations);
        }
    }
    expect_same(before, snapshot(doc.m_set));
}

TEST(MarkerDoc, WorkingValuesGoBackOnlyIntoTheActiveMarker) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    const CMarkerDef lining = doc.m_set.At(1)->m_def;

    doc.m_def.m_width = 160000;
    doc.m_figures.picture_x = 11;  // origin x and y stay two values
    doc.m_figures.picture_y = 22;
    doc.m_figures.used_length = 777;
    // Until stored, the marker's own copy is stale.
    EXPECT_EQ(doc.m_set.At(0)->m_def.m_width, 150000);
    doc.StoreActiveMarker(0);
    doc.ActivateMarker(1);
    EXPECT_EQ(doc.m_def, lining);
    doc.ActivateMarker(0);
    EXPECT_EQ(doc.m_def.m_width, 160000);
    EXPECT_EQ(doc.m_figures.picture_x, 11);
    EXPECT_EQ(doc.m_figures.picture_y, 22);
    EXPECT_EQ(doc.m_figures.used_length, 777);
    EXPECT_EQ(doc.m_set.At(1)->m_def, lining);
}

TEST(MarkerDoc, SelectionFollowsTheSelectedFlags) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    CMarker& cotton = *doc.m_set.At(0);
    cotton.m_placed[1]->m_bSelected = 1;
    cotton.m_buffer[0]->m_bSelected = 1;
    doc.ActivateMarker(1);
    EXPECT_TRUE(doc.m_marker_selection.empty());
    doc.ActivateMarker(0);
    EXPECT_EQ(doc.m_marker_selection, std::vector<CPttn*>{cotton.m_placed[1].get()});
    EXPECT_EQ(doc.m_buffer_selection, std::vector<CPttn*>{cotton.m_buffer[0].get()});
}

TEST(MarkerDoc, ClearingFreesEverythingAndDeactivates) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.DeleteContents();
    EXPECT_EQ(doc.m_set.Count(), 0);
    EXPECT_EQ(doc.m_iActiveMarker, -1);
    EXPECT_EQ(doc.ActiveMarker(), nullptr);
    EXPECT_EQ(doc.PlacedPttns(), nullptr);
    EXPECT_EQ(doc.m_annotations, nullptr);
    EXPECT_FALSE(doc.m_has_marker);
    // The same document takes the next file.
    fixture::fill(doc);
    EXPECT_EQ(doc.m_set.Count(), 2);
    EXPECT_EQ(doc.m_iActiveMarker, 0);
    // Activating a marker that does not exist shows none.
    doc.ActivateMarker(5);
    EXPECT_EQ(doc.m_iActiveMarker, -1);
}

TEST(MarkerDoc, DefinitionDefaults) {
    const CMarkerDef def;
    EXPECT_EQ(def.m_width, 150000);
    EXPECT_EQ(def.m_length, 400000);
    EXPECT_EQ(def.m_plies, 1);
    EXPECT_EQ(def.m_reserved_index, -1);
    EXPECT_EQ(def.m_cut_order_index, -1);
    const CMarker marker;
    EXPECT_EQ(marker.m_figures.tile_height, 5000);
    EXPECT_EQ(marker.m_figures.stripe_repeat_x, 10000.0);
}

TEST(MarkerDoc, PieceBoxScrollsWhenTheCellsDoNotFit) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    std::vector<std::unique_ptr<CPttn>> owned;
    std::vector<CPttn*> pieces;
    for (int i = 0; i < 11; ++i) {
        owned.push_back(std::make_unique<CPttn>());
        owned.back()->SetRowCount(1);
        owned.back()->m_rows[0].remaining = i < 10 ? 1 : 0;  // the last has nothing left to place
        pieces.push_back(owned.back().get());
    }
    doc.m_box.cell_width = 100;
    doc.m_box.cell_height = 80;
    doc.m_box.label_height = 20;
    struct Row {
        int32_t view_width;
        bool show_zero;
        bool scroll;
        int32_t range;
    };
    for (const Row& r : {Row{1000, false, false, 0}, Row{999, false, true, 101}, Row{1000, true, true, 200}}) {
        SCOPED_TRACE(r.view_width);
        doc.UpdatePttnBoxScroll(r.view_width, pieces, r.show_zero, true);
        EXPECT_EQ(doc.m_box.has_scroll_bar, r.scroll);
        EXPECT_EQ(doc.m_box.scroll_range, r.range);
        if (r.scroll) {
            EXPECT_EQ(doc.m_box.scroll_rect, CRect(0, 80, r.view_width, 96));
        }
    }

    doc.UpdatePttnBoxScroll(999, pieces, false, true);
    doc.m_box.x = -50;  // scrolled by 50
    for (CPttn* p : pieces)
        doc.LayoutPttnBoxCell(999, *p, false);
    EXPECT_EQ(pieces[0]->m_box_cell_rect, CRect(-50, 0, 50, 80));
    EXPECT_EQ(pieces[1]->m_box_label_rect, CRect(50, 98, 150, 118));  // below the scroll bar
    EXPECT_EQ(pieces[10]->m_box_cell_rect, CRect(-1, -1, -1, -1));
    EXPECT_EQ(doc.m_box.x, 950);
}

TEST(MarkerDoc, CharacterClassesOfThePlotImport) {
    for (char c : {'+', '-', '.', '0', '9'})
        EXPECT_TRUE(IsNumberChar(c)) << c;
    for (char c : {'e', ',', ' '})
        EXPECT_FALSE(IsNumberChar(c)) << c;
    EXPECT_TRUE(IsLetterChar('a'));
    EXPECT_TRUE(IsLetterChar('Z'));
    EXPECT_FALSE(IsLetterChar('1'));
    EXPECT_FALSE(IsLetterChar(static_cast<char>(0xC1)));  // above 127
}

TEST(MarkerDoc, PlotImportResetKeepsTheDrawingAndTheLastPenUpX) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    CPlotImport& st = doc.m_PlotImport;
    st.m_pen = 4;
    st.m_scale_x = 40.0;
    st.m_terminator = '$';
    st.m_frame_advance_seen = true;
    st.m_drawing_shown = true;
    st.m_last_pen_up_x = 700.0;
    st.m_primitives.emplace_back();
    st.m_labels.emplace_back();
    doc.ResetPlotImportState();
    EXPECT_EQ(st.m_pen, 0);
    EXPECT_EQ(st.m_scale_x, 1.0);
    EXPECT_EQ(st.m_terminator, 3);
    EXPECT_FALSE(st.m_frame_advance_seen);
    EXPECT_FALSE(st.m_drawing_shown);
    EXPECT_EQ(st.m_char_height, 0.375);
    EXPECT_EQ(st.m_hard_clip.right, 40000);
    EXPECT_EQ(st.m_last_pen_up_x, 700.0);
    EXPECT_EQ(st.m_primitives.size(), 1u);
    EXPECT_EQ(st.m_labels.size(), 1u);
}
