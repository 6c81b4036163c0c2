#include <gtest/gtest.h>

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

// One marker "F" with one style of two sizes, gathered into the document's
// style list so that the marker style links to its order.
struct SetFixture {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    CMarker* marker = nullptr;
    CStyle* style = nullptr;

    explicit SetFixture(int plies = 1) {
        auto m = std::make_unique<CMarker>();
        m->m_name = "F";
        m->m_def.m_plies = plies;
        auto st = std::make_unique<CStyle>();
        st->m_strName = "S";
        st->m_nResolution = 10;
        st->SetSizeCount(2);
        st->m_arSizeNames = {"M", "L"};
        st->m_arSets = {2, 2};
        style = st.get();
        m->m_styles.push_back(std::move(st));
        marker = doc.m_set.Add(std::move(m));
    }

    CPttn& piece(const std::string& name, int32_t per_set = 1, int32_t pair = 0) {
        auto p = std::make_unique<CPttn>();
        p->m_strPttnName = name;
        p->m_strFabric = "F";
        p->SetRowCount(2);
        for (int r = 0; r < 2; ++r) {
            PttnRow& row = p->m_rows[static_cast<size_t>(r)];
            row.size_index = r;
            row.per_set = per_set;
            row.pair_kind = pair;
            row.remaining = 20;
            CPttnElement outline(model::kElemOutline);
            for (const CPoint& pt : std::vector<CPoint>{{0, 0}, {100, 0}, {100, 40}, {0, 40}}) {
                CGradedItem item;
                item.AddSize(0, pt.x, pt.y);
                outline.m_listItems.push_back(item);
            }
            p->m_arOutline.push_back(outline);
        }
        return *style->AddPttn(std::move(p));
    }

    CPttn& place(CPttn& source, int row, bool mirrored = false, int32_t set = 1, bool buffer = false) {
        std::unique_ptr<CPttn> copy = source.CloneRows(row, true);
        if (mirrored)
            copy->Flip(0, nullptr, true);
        copy->m_iQueue = set;
        document::TakePttn(*copy, 1);
        CPttn& ref = *copy;
        (buffer ? marker->m_buffer : marker->m_placed).push_back(std::move(copy));
        return ref;
    }

    void open() {
        doc.ActivateMarker(0);
        doc.LoadMarkerStyles(0);
        doc.m_pPttnBox->Rebuild();
    }
};

TEST(CompleteSets, PairedCopiesCountInHalvesOnAOneWayMarkerOnly) {
    for (int facing : {0, 1}) {
        SetFixture f;
        CPttn& p = f.piece("P", 2, 4);
        for (int i = 0; i < 5; ++i)
            f.place(p, 0, i < 3);
        f.marker->m_def.m_fabric_mode = facing;
        f.open();
        EXPECT_EQ(f.doc.CountCompleteSets(1, f.style, "M", 0), 2) << "facing " << facing;
    }
}

TEST(CompleteSets, ASizeNoPieceNeedsIsNoSetInThePane) {
    SetFixture f;
    CPttn& p = f.piece("P", 0);
    f.place(p, 0);
    f.open();
    EXPECT_EQ(f.doc.CountCompleteSets(1, f.style, "M", 0), CMarkerDoc::kUnlimitedSets);
    int sets = -1;
    int surplus = -1;
    document::CountSetsAndSurplus(f.doc, 1, sets, surplus);
    EXPECT_EQ(sets, 0);
}

TEST(CompleteSets, PliesMultiplyEachCopy) {
    SetFixture f;
    CPttn& p = f.piece("P");
    for (int i = 0; i < 3; ++i)
        f.place(p, 1);
    f.open();
    EXPECT_EQ(f.doc.CountCompleteSets(10, f.style, "L", 1), 30);
    EXPECT_EQ(f.doc.CountSurplusPttns(10, 25, f.style, "L", 1), 5);
}

TEST(CompleteSets, SelectionsSplitTheCopiesAtTheFirstSets) {
    SetFixture f;
    CPttn& single = f.piece("A");
    CPttn& pair = f.piece("B", 2, 4);
    std::vector<CPttn*> singles;
    for (int i = 0; i < 3; ++i)
        singles.push_back(&f.place(single, 0));
    CPttn& m1 = f.place(pair, 0, true);
    CPttn& u1 = f.place(pair, 0, false);
    CPttn& m2 = f.place(pair, 0, true);
    f.place(single, 1);  // another size
    f.open();
    f.doc.SelectCompleteSets(1, f.style, "M", 0);
    EXPECT_EQ(f.doc.m_marker_selection, (std::vector<CPttn*>{singles[0], &m1, &u1}));
    f.doc.SelectSurplusPttns(1, f.style, "M", 0);
    EXPECT_EQ(f.doc.m_marker_selection, (std::vector<CPttn*>{singles[1], singles[2], &m2}));
    EXPECT_EQ(singles[0]->m_bSelected, 0);
    f.doc.SelectCompleteSets(2, f.style, "M", 0);
    EXPECT_EQ(f.doc.m_marker_selection.size(), 5u);
}

struct TurnFixture : SetFixture {
    CPttn* a = nullptr;
    CPttn* b = nullptr;
    CPttn* other = nullptr;
    TurnFixture() {
        CPttn& pa = piece("A");
        CPttn& pb = piece("B");
        a = &place(pa, 0, false, 1);
        b = &place(pb, 0, false, 1, true);  // the set's piece on the buffer marker
        other = &place(pa, 0, false, 2);    // another set
        open();
        std::vector<CPttn*> sel{a};
        doc.SelectOnMarker(&sel);
    }
    std::vector<int32_t> counts() const {
        return {style->m_arReverseSets[0], doc.m_styles[0]->m_listFabric[0].reverse_sets[0]};
    }
};

TEST(CompleteSets, TurningASetTwiceRestoresPiecesAndCounts) {
    TurnFixture f;
    ASSERT_TRUE(f.doc.OnUpdateRotateSet180());
    const std::vector<CPoint> start = f.a->m_ptsOutline;
    f.doc.OnRotateSet180();
    EXPECT_EQ(f.a->m_dAngle, 180.0);
    EXPECT_EQ(f.b->m_dAngle, 180.0);
    EXPECT_EQ(f.other->m_dAngle, 0.0);
    EXPECT_EQ(f.counts(), (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(f.doc.m_modified);
    EXPECT_EQ(f.doc.m_nUndoIndex, -1);
    f.doc.OnRotateSet180();
    EXPECT_EQ(f.counts(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(f.a->m_ptsOutline, start);
    EXPECT_TRUE(f.prompt.asked().empty());
}

TEST(CompleteSets, ASetFacingBothWaysAsksFirst) {
    for (auto answer : {platform::Answer::No, platform::Answer::Yes}) {
        TurnFixture f;
        f.b->Rotate180();
        f.prompt.answer(answer);
        f.doc.OnRotateSet180();
        ASSERT_EQ(f.prompt.asked().size(), 1u);
        EXPECT_EQ(f.prompt.asked()[0].message_id, 20387);
        EXPECT_EQ(f.counts(), (std::vector<int32_t>{0, 0}));
        const bool yes = answer == platform::Answer::Yes;
        EXPECT_EQ(f.a->m_dAngle, yes ? 180.0 : 0.0);
        EXPECT_EQ(f.doc.m_modified, yes);
    }
}

TEST(CompleteSets, TurnWithoutAnOrderRowCountsInTheMarkerStyleOnly) {
    TurnFixture f;
    f.doc.m_styles[0]->m_listFabric[0].fabric = "G";
    f.doc.OnRotateSet180();
    EXPECT_EQ(f.counts(), (std::vector<int32_t>{1, 0}));
}

TEST(CompleteSets, TurnNeedsExactlyOneSelectedPiece) {
    TurnFixture f;
    f.doc.m_view_host.nest_running = [] { return true; };
    EXPECT_FALSE(f.doc.OnUpdateRotateSet180());
    f.doc.m_view_host.nest_running = nullptr;
    std::vector<CPttn*> two{f.a, f.other};
    f.doc.SelectOnMarker(&two);
    EXPECT_FALSE(f.doc.OnUpdateRotateSet180());
    f.doc.OnRotateSet180();
    EXPECT_EQ(f.a->m_dAngle, 0.0);
    std::vector<CPttn*> one{f.b};
    f.doc.SelectInBuffer(&one);
    EXPECT_TRUE(f.doc.OnUpdateRotateSet180());
    f.doc.OnRotateSet180();
    EXPECT_EQ(f.a->m_dAngle, 180.0);
}

}  // namespace
