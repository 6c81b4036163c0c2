#include "model/style.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_pieces.h"

using namespace model_test;

TEST(Style, CopyHeaderLeavesPiecesAndMarks) {
    auto source = make_style(3);
    source->m_nMagic = 0x45475856;
    source->m_version = 12;
    source->m_nResolution = 40;
    source->m_strName = "shirt";
    source->m_strFilePath = "/tmp/a.vxge";
    source->m_arSets = {1, 2, 3};
    source->m_arReverseSets = {0, 1, 0};
    add_piece(*source, {rectangle(10, 10), rectangle(10, 10), rectangle(10, 10)});

    CStyle copy;
    copy.CopyHeader(*source);
    EXPECT_EQ(copy.m_nMagic, source->m_nMagic);
    EXPECT_EQ(copy.m_nResolution, 40);
    EXPECT_EQ(copy.TextSlot(2), "shirt");
    EXPECT_EQ(copy.TextSlot(5), "/tmp/a.vxge");
    EXPECT_EQ(copy.m_arSizeNames, source->m_arSizeNames);
    EXPECT_EQ(copy.m_arSets, source->m_arSets);
    EXPECT_EQ(copy.m_arLayQuantity.size(), 3u);
    EXPECT_TRUE(copy.m_plstPttns.empty());
}

TEST(Style, ChangeResolutionRescalesEveryPiece) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {rectangle(1000, 500)});
    piece->AddElement(graded_element(model::kElemDrillHole, {{{100, 200}}}));
    auto dir = std::make_unique<CPttnElement>(model::kElemButtonhole);
    dir->m_listItems.push_back(point(40, 900, 'x'));
    CPttnElement* buttonhole = piece->AddElement(std::move(dir));
    piece->RebuildRowElements(-1, 1);
    const double area = piece->GetArea(0);

    style->ChangeResolution(40);
    EXPECT_EQ(style->m_nResolution, 40);
    EXPECT_EQ(piece->GetRowRect(0), CRect(0, 0, 400, 200));
    EXPECT_EQ(piece->m_pSourcePttn->GetRowRect(0), CRect(0, 0, 400, 200));
    EXPECT_EQ(piece->m_listInternal[0]->m_listItems[0].m_arX[0], 40);
    EXPECT_EQ(buttonhole->m_listItems[0].m_arX[0], 16);
    EXPECT_EQ(buttonhole->m_listItems[0].m_arY[0], 900);  // a direction is no length
    EXPECT_DOUBLE_EQ(piece->GetArea(0), area);             // the same piece in other units

    style->ChangeResolution(0);
    EXPECT_EQ(style->m_nResolution, 40);
}

TEST(Style, OrderForFabricComesFromTheDocumentStyle) {
    auto document_style = make_style(2);
    document_style->m_listFabric = {{"lining", {0, 0}, {0, 0}}, {"shell", {0, 3}, {0, 0}}, {"shell", {0, 0}, {}}};
    auto marker_style = make_style(2);
    marker_style->m_pSourceStyle = document_style.get();
    EXPECT_TRUE(marker_style->HasOrderForFabric("shell"));
    EXPECT_FALSE(marker_style->HasOrderForFabric("lining"));
    EXPECT_FALSE(marker_style->HasOrderForFabric("none"));
    // The style's own rows answer the quantity question.
    EXPECT_FALSE(marker_style->HasFabricQuantity("shell"));
    marker_style->m_listFabric = {{"lining", {0, 1}, {0, 0}}};
    EXPECT_TRUE(marker_style->HasFabricQuantity("lining"));
    EXPECT_TRUE(document_style->HasFabricQuantity("shell"));
    EXPECT_FALSE(document_style->HasFabricQuantity("lining"));
    marker_style->m_nSizes = 1;  // the set lies in a size this style does not have
    EXPECT_FALSE(marker_style->HasOrderForFabric("shell"));
    EXPECT_FALSE(marker_style->HasFabricQuantity("lining"));
}

namespace {

// Two pieces of size 0; `a` carries marks 11 and 12, `b` marks 12 and 13.
struct StripeFixture {
    std::unique_ptr<CStyle> style = make_style(1);
    CPttn* a = nullptr;
    CPttn* b = nullptr;

    StripeFixture() {
        style->m_arStripeMarks.resize(1);
        style->m_arStripeGroups.resize(1);
        for (const char* name : {"m1", "m2", "m3"}) {
            auto mark = std::make_unique<CStripeMark>();
            mark->m_strName = name;
            mark->m_nNo = 10 + (name[1] - '0');  // numbers are not list positions
            mark->m_bMatchH = 1;
            style->m_arStripeMarks[0].push_back(std::move(mark));
        }
        a = add_piece(*style, {rectangle(1000, 1000)});
        b = add_piece(*style, {rectangle(1000, 1000)});
        mark(a, {100, 100}, 1, 11);
        mark(a, {300, 150}, 2, 12);
        mark(b, {500, 500}, 1, 12);
        mark(b, {600, 700}, 2, 13);
        mark(b, {0, 0}, 3, 3);  // names a mark that does not exist
    }

    void mark(CPttn* piece, CPoint at, int32_t number, int32_t mark_no) {
        auto e = graded_element(model::kElemDrillHole, {{at}});
        e->m_arNo = {number};
        e->m_arStripeMarkNo = {mark_no};
        piece->AddElement(std::move(e));
    }
};

}  // namespace

TEST(Style, ResetStripeGroupsRelinksMarks) {
    StripeFixture f;
    f.style->m_arStripeGroups[0].push_back(std::make_unique<CStripeGroup>());
    f.style->ResetStripeGroups(0);
    auto& marks = f.style->m_arStripeMarks[0];
    EXPECT_TRUE(f.style->m_arStripeGroups[0].empty());
    EXPECT_EQ(marks[0]->m_plstLinks, (std::vector<CStripeLink>{{f.a, 1}}));
    EXPECT_EQ(marks[1]->m_plstLinks, (std::vector<CStripeLink>{{f.a, 2}, {f.b, 1}}));
    EXPECT_EQ(marks[2]->m_plstLinks, (std::vector<CStripeLink>{{f.b, 2}}));
    EXPECT_EQ(f.b->m_listInternal[2]->m_arStripeMarkNo[0], 0);
    f.style->ResetStripeGroups(5);  // no such size: nothing
}

TEST(Style, MergeStripeGroupsJoinsMarksThroughSharedPieces) {
    StripeFixture f;
    f.style->ResetStripeGroups(0);
    f.style->MergeStripeGroups(0);
    auto& groups = f.style->m_arStripeGroups[0];
    ASSERT_EQ(groups.size(), 1u);
    const CStripeGroup& g = *groups[0];
    EXPECT_EQ(g.m_plstMarks.size(), 3u);
    EXPECT_EQ(g.m_bMatchH, 1);
    EXPECT_EQ(g.m_bMatchV, 0);
    ASSERT_EQ(g.m_plstPttnLinks.size(), 2u);
    EXPECT_EQ(g.m_plstPttnLinks[1]->m_pPttn, f.b);
    auto& marks = f.style->m_arStripeMarks[0];
    EXPECT_EQ(marks[0]->m_ptOffset, CPoint(0, 0));
    EXPECT_EQ(marks[1]->m_ptOffset, CPoint(200, 50));             // on a, 200 right and 50 down of m1
    EXPECT_EQ(marks[2]->m_ptOffset, CPoint(200 + 100, 50 + 200));  // on b, relative to m2

    // Marks that match in different directions stay apart.
    marks[2]->m_bMatchH = 0;
    marks[2]->m_bMatchV = 1;
    f.style->MergeStripeGroups(0);
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]->m_bMatchV, 1);
}

TEST(Style, FlippingAPieceMovesItsMatchOffsets) {
    StripeFixture f;
    f.style->ResetStripeGroups(0);
    f.style->MergeStripeGroups(0);
    f.a->FlipRows(-1, 0);  // a's marks go to (900, 100) and (700, 150)
    auto& marks = f.style->m_arStripeMarks[0];
    EXPECT_EQ(marks[0]->m_ptOffset, CPoint(0, 0));
    EXPECT_EQ(marks[1]->m_ptOffset, CPoint(-200, 50));
    EXPECT_EQ(marks[2]->m_ptOffset, CPoint(-200 + 100, 50 + 200));
    EXPECT_EQ(f.style->m_arStripeGroups[0].size(), 1u);
}

TEST(Style, FileVersionFollowsTheMagic) {
    const auto dir = std::filesystem::temp_directory_path() / "model_style_test";
    std::filesystem::create_directories(dir);
    struct Row {
        const char* name;
        std::string bytes;
        int32_t version;
    };
    for (const Row& r : {Row{"VXGE", std::string("VXGE\x2c\x01\0\0", 8), 300}, Row{"other magic", "VXSE\x01\0\0\0", -1},
                         Row{"short", "VXG", -1}}) {
        SCOPED_TRACE(r.name);
        const auto path = dir / "style.bin";
        std::ofstream(path, std::ios::binary) << r.bytes;
        EXPECT_EQ(model::GetStyleFileVersion(path), r.version);
    }
    EXPECT_EQ(model::GetStyleFileVersion(dir / "missing"), -1);
    std::filesystem::remove_all(dir);
}

TEST(Style, LooksUpSizesAndPiecesByName) {
    auto style = make_style(3);
    style->m_arSizeNames = {"S", "M", "L"};
    CPttn* front = add_piece(*style, {rectangle(10, 10), rectangle(10, 10)});
    CPttn* back = add_piece(*style, {rectangle(10, 10)});
    back->m_strPttnName = "back";
    front->m_rows[1].size_index = 2;
    EXPECT_EQ(style->find_size_index("L"), 2);
    EXPECT_EQ(style->find_size_index("l"), -1);
    EXPECT_EQ(style->find_pttn("back"), back);
    EXPECT_EQ(style->find_pttn("front"), front);
    EXPECT_EQ(style->find_pttn("sleeve"), nullptr);
    EXPECT_EQ(front->row_of_size(2), 1);
    EXPECT_EQ(front->row_of_size(1), 2);
}
