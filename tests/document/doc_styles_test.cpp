#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "document/undo.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/prompt.h"

namespace {

// Markers named after their fabric, each with the styles "a.sty" and
// "b.sty" of two sizes, in that order.
struct StylesFixture {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    std::map<int, std::string> panes;
    int fabric_list_refreshed = 0;

    StylesFixture() {
        doc.m_pPttnBox->m_host.set_pane_text = [this](int pane, const std::string& text) { panes[pane] = text; };
        doc.m_view_host.refresh_fabric_list = [this] { ++fabric_list_refreshed; };
    }

    CMarker& marker(const std::string& fabric, int plies = 1, std::vector<std::string> paths = {"a.sty", "b.sty"}) {
        auto m = std::make_unique<CMarker>();
        m->m_name = fabric;
        m->m_def.m_plies = plies;
        for (const std::string& path : paths) {
            auto st = std::make_unique<CStyle>();
            st->m_strName = path.substr(0, 1);
            st->m_strFilePath = path;
            st->m_nResolution = 10;
            st->SetSizeCount(2);
            st->m_arSizeNames = {"M", "L"};
            st->m_arSets = {3, 3};
            m->m_styles.push_back(std::move(st));
        }
        return *doc.m_set.Add(std::move(m));
    }

    CStyle& style(CMarker& m, const std::string& path) {
        for (auto& st : m.m_styles)
            if (st->m_strFilePath == path)
                return *st;
        throw std::runtime_error(path);
    }

    CPttn& piece(CMarker& m, const std::string& path, const std::string& name, int32_t order = 0) {
        auto p = std::make_unique<CPttn>();
        p->m_strPttnName = name;
        p->m_strFabric = m.m_name;
        p->m_int_c = order;
        p->SetRowCount(2);
        for (int r = 0; r < 2; ++r) {
            PttnRow& row = p->m_rows[static_cast<size_t>(r)];
            row.size_index = r;
            row.name = name;
            row.remaining = 3;
            CPttnElement outline(model::kElemOutline);
            for (const CPoint& pt : std::vector<CPoint>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}) {
                CGradedItem item;
                item.AddSize(0, pt.x, pt.y);
                outline.m_listItems.push_back(item);
            }
            p->m_arOutline.push_back(outline);
        }
        return *style(m, path).AddPttn(std::move(p));
    }

    CPttn& place(CMarker& m, CPttn& source, int row, bool buffer = false, int32_t fold = 0) {
        std::unique_ptr<CPttn> copy = source.CloneRows(row, true);
        copy->m_rows[0].fold_mode = fold;
        document::TakePttn(*copy, m.m_def.m_plies);
        CPttn& ref = *copy;
        (buffer ? m.m_buffer : m.m_placed).push_back(std::move(copy));
        return ref;
    }

    void open(int active = 0) {
        doc.ActivateMarker(active);
        doc.LoadMarkerStyles(active);
        doc.m_pPttnBox->Rebuild();
    }

    std::vector<std::string> marker_names() const {
        std::vector<std::string> names;
        for (const auto& m : doc.m_set.m_markers)
            names.push_back(m->m_name);
        return names;
    }
    std::vector<std::string> box_names() const {
        std::vector<std::string> names;
        for (const CPttn* p : doc.m_pPttnBox->m_pPttns)
            names.push_back(p->m_strPttnName);
        return names;
    }
};

TEST(DocStyles, LoadGathersEveryMarkersPiecesAndOrders) {
    StylesFixture f;
    CMarker& a = f.marker("F");
    CMarker& b = f.marker("G");
    f.piece(a, "a.sty", "A2", 2);
    f.piece(a, "a.sty", "A1", 1);
    f.piece(b, "a.sty", "A0", 0);
    f.style(b, "b.sty").m_arSets = {0, 0};
    f.open(7);  // outside the set: the first marker's headers
    ASSERT_EQ(f.doc.m_styles.size(), 2u);
    EXPECT_EQ(f.doc.m_style_paths, (std::vector<std::string>{"a.sty", "b.sty"}));
    std::vector<std::string> names;
    for (const CPttn* p : f.doc.m_style_pttns[0])
        names.push_back(p->m_strPttnName);
    EXPECT_EQ(names, (std::vector<std::string>{"A0", "A1", "A2"}));
    EXPECT_TRUE(f.doc.m_styles[0]->m_plstPttns.empty());  // the markers own the pieces
    ASSERT_EQ(f.doc.m_styles[0]->m_listFabric.size(), 2u);
    EXPECT_EQ(f.doc.m_styles[0]->m_listFabric[1].fabric, "G");
    EXPECT_TRUE(f.doc.m_styles[1]->m_listFabric.empty());  // no pieces, no order row
    EXPECT_EQ(f.style(b, "a.sty").m_pSourceStyle, f.doc.m_styles[0].get());
}

TEST(DocStyles, MarkersWithDifferentStyleListsMatchByPath) {
    StylesFixture f;
    CMarker& a = f.marker("F", 1, {"a.sty"});
    CMarker& b = f.marker("G", 1, {"c.sty", "a.sty"});
    f.piece(a, "a.sty", "A");
    f.piece(b, "a.sty", "AG");
    f.piece(b, "c.sty", "C");
    f.open();
    ASSERT_EQ(f.doc.m_styles.size(), 2u);
    EXPECT_EQ(f.doc.m_style_paths, (std::vector<std::string>{"a.sty", "c.sty"}));
    EXPECT_EQ(f.doc.m_style_pttns[0].size(), 2u);
    EXPECT_EQ(f.doc.m_style_pttns[1].size(), 1u);
    EXPECT_EQ(f.style(b, "a.sty").m_pSourceStyle, f.doc.m_styles[0].get());
}

TEST(DocStyles, RemovedStyleLeavesEveryMarkerWithItsCopies) {
    StylesFixture f;
    CMarker& a = f.marker("F");
    CMarker& b = f.marker("G");
    CPttn& pa = f.piece(a, "a.sty", "A");
    f.piece(a, "b.sty", "B");
    CPttn& pg = f.piece(b, "a.sty", "AG");
    f.piece(b, "b.sty", "BG");
    f.place(a, pa, 0);
    f.place(a, pa, 1, true);
    f.place(b, pg, 0);
    f.open();
    f.doc.SelectOnMarker(nullptr);
    std::vector<CPttn*> sel{a.m_placed[0].get()};
    f.doc.SelectOnMarker(&sel);
    f.doc.RemoveDocumentStyle(0);
    f.doc.SyncMarkersWithStyles();
    EXPECT_EQ(f.marker_names(), (std::vector<std::string>{"F", "G"}));
    for (const auto& m : f.doc.m_set.m_markers) {
        ASSERT_EQ(m->m_styles.size(), 1u);
        EXPECT_EQ(m->m_styles[0]->m_strFilePath, "b.sty");
        EXPECT_TRUE(m->m_placed.empty());
        EXPECT_TRUE(m->m_buffer.empty());
    }
    EXPECT_TRUE(f.doc.m_marker_selection.empty());
    EXPECT_EQ(f.box_names(), std::vector<std::string>{"B"});
    EXPECT_EQ(f.doc.m_iActiveMarker, 0);
    EXPECT_EQ(f.fabric_list_refreshed, 1);
    EXPECT_EQ(f.doc.m_nUndoIndex, 0);  // copies went: the history starts again
}

TEST(DocStyles, PieceMovedToANewFabricGoesToANewMarkerAndGivesItsPliesBack) {
    StylesFixture f;
    CMarker& a = f.marker("F", 2);
    CPttn& pa = f.piece(a, "a.sty", "A");
    f.piece(a, "a.sty", "A2");
    pa.m_rows[1].remaining = 10;
    f.place(a, pa, 1);
    f.place(a, pa, 1, false, 1);  // folded: one ply
    f.open();
    ASSERT_EQ(pa.m_rows[1].placed, 3);
    ASSERT_EQ(pa.m_rows[1].remaining, 7);
    pa.m_strFabric = "N";
    f.doc.SyncMarkersWithStyles();
    EXPECT_EQ(f.marker_names(), (std::vector<std::string>{"F", "N"}));
    EXPECT_TRUE(f.doc.m_set.At(0)->m_placed.empty());
    EXPECT_EQ(pa.m_rows[1].placed, 0);
    EXPECT_EQ(pa.m_rows[1].remaining, 10);  // no order for "N": the plies given back stay
    const CMarker* n = f.doc.m_set.At(1);
    ASSERT_EQ(n->m_styles.size(), 2u);
    ASSERT_EQ(n->m_styles[0]->m_plstPttns.size(), 1u);
    EXPECT_EQ(n->m_styles[0]->m_plstPttns[0].get(), &pa);
    EXPECT_EQ(pa.m_pStyle, n->m_styles[0].get());
    EXPECT_EQ(f.doc.m_set.At(0)->m_styles[0]->m_plstPttns.size(), 1u);
    EXPECT_TRUE(pa.m_arPlacedCopies.empty());
}

TEST(DocStyles, QuantitiesFollowTheOrder) {
    struct Case {
        const char* what;
        int32_t sets;
        int32_t placed;
        int32_t size_h;
        int32_t pair;
        int32_t remaining;
        int32_t unmirrored;
        int32_t mirrored;
    };
    const Case cases[] = {
        {"plain", 4, 1, 0, 0, 3, 0, 0},
        {"size not cut", 4, 1, -1, 0, 0, 0, 0},
        {"pair", 7, 2, 0, 4, 5, 4, 3},
        {"pair even", 6, 2, 0, 4, 4, 3, 3},
    };
    for (const Case& c : cases) {
        StylesFixture f;
        CMarker& a = f.marker("F");
        CPttn& p = f.piece(a, "a.sty", "A");
        PttnRow& row = p.m_rows[0];
        row.placed = c.placed;
        row.size_h = c.size_h;
        row.pair_kind = c.pair;
        f.open();
        f.doc.m_styles[0]->m_listFabric[0].sets[0] = c.sets;
        f.doc.SyncMarkersWithStyles();
        EXPECT_EQ(row.remaining, c.remaining) << c.what;
        EXPECT_EQ(row.unmirrored, c.unmirrored) << c.what;
        EXPECT_EQ(row.mirrored, c.mirrored) << c.what;
        EXPECT_EQ(f.style(*f.doc.m_set.At(0), "a.sty").m_arSets[0], c.sets) << c.what;
    }
}

TEST(DocStyles, MarkerWithoutPiecesIsDeleted) {
    StylesFixture f;
    CMarker& a = f.marker("F");
    CMarker& b = f.marker("G");
    f.piece(a, "a.sty", "A");
    CPttn& pg = f.piece(b, "b.sty", "BG");
    f.place(b, pg, 0);
    f.open(1);
    f.doc.RemoveDocumentStyle(1);
    f.doc.SyncMarkersWithStyles();
    EXPECT_EQ(f.marker_names(), std::vector<std::string>{"F"});
    EXPECT_EQ(f.doc.m_iActiveMarker, 0);  // the active marker went: the first one shows
    EXPECT_EQ(f.box_names(), std::vector<std::string>{"A"});

    f.doc.RemoveDocumentStyle(0);
    f.doc.SyncMarkersWithStyles();
    EXPECT_EQ(f.doc.m_set.Count(), 0);
    EXPECT_EQ(f.doc.m_iActiveMarker, -1);
    EXPECT_EQ(f.doc.PlacedPttns(), nullptr);
}

TEST(DocStyles, NewStyleJoinsEveryMarkerAndHandsItsPiecesOver) {
    StylesFixture f;
    CMarker& a = f.marker("F", 1, {"a.sty"});
    f.piece(a, "a.sty", "A");
    f.open();
    auto st = std::make_unique<CStyle>();
    st->m_strFilePath = "n.sty";
    st->SetSizeCount(2);
    auto p = std::make_unique<CPttn>();
    p->m_strPttnName = "NF";
    p->m_strFabric = "F";
    p->SetRowCount(2);
    CPttn* nf = st->AddPttn(std::move(p));
    p = std::make_unique<CPttn>();
    p->m_strPttnName = "NH";
    p->m_strFabric = "H";
    p->SetRowCount(2);
    CPttn* nh = st->AddPttn(std::move(p));
    st->m_listFabric.push_back({"H", {2, 1}, {0, 0}});
    f.doc.m_styles.push_back(std::move(st));
    f.doc.m_style_paths.push_back("n.sty");
    f.doc.SyncMarkersWithStyles();
    EXPECT_EQ(f.marker_names(), (std::vector<std::string>{"F", "H"}));
    EXPECT_TRUE(f.doc.m_styles[1]->m_plstPttns.empty());
    EXPECT_EQ(f.doc.m_style_pttns[1], (std::vector<CPttn*>{nf, nh}));
    const CMarker* h = f.doc.m_set.At(1);
    ASSERT_EQ(h->m_styles.size(), 2u);
    EXPECT_EQ(h->m_styles[1]->m_plstPttns[0].get(), nh);
    EXPECT_EQ(nh->m_rows[0].remaining, 2);
    EXPECT_EQ(h->m_styles[1]->m_arSets, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(f.doc.m_set.At(0)->m_styles[1]->m_plstPttns[0].get(), nf);
    EXPECT_EQ(f.box_names(), (std::vector<std::string>{"A", "NF"}));
}

TEST(DocStyles, OpenedFileShowsTheFabricPerSet) {
    const auto path = std::filesystem::temp_directory_path() / "doc_styles_pane1.mkr";
    {
        StylesFixture f;
        CMarker& a = f.marker("F", 1, {"a.sty"});
        CPttn& p = f.piece(a, "a.sty", "A");
        f.place(a, p, 0);
        f.place(a, p, 1);
        a.m_figures.used_length = 50000;
        f.open();
        ASSERT_TRUE(f.doc.SaveMarkerFile(path));
    }
    StylesFixture g;
    ASSERT_TRUE(g.doc.ReadMarkerFileByPath(path, true));
    std::filesystem::remove(path);
    ASSERT_EQ(g.doc.m_styles.size(), 1u);
    g.doc.m_pPttnBox->Rebuild();
    ASSERT_TRUE(g.panes.count(CPttnBoxList::kPaneFabricPerSet));
    EXPECT_NE(g.panes[CPttnBoxList::kPaneFabricPerSet].find("250"), std::string::npos)
        << g.panes[CPttnBoxList::kPaneFabricPerSet];
    EXPECT_EQ(g.doc.m_nUndoIndex, 0);
}

}  // namespace
