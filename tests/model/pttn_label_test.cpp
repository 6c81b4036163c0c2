#include <gtest/gtest.h>

#include "model/pttn.h"
#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

namespace {

struct LabelFixture {
    std::unique_ptr<CStyle> style = make_style(2);
    std::unique_ptr<CPttn> copy;

    LabelFixture() {
        style->m_strName = "shirt";
        style->m_strCustomer = "ACME";
        style->m_strOrderNo = "PO-7";
        style->m_strStyleFabric = "denim";
        style->m_arSizeNames = {"M", "L"};
        CPttn* piece = add_piece(*style, {rectangle(10, 10), rectangle(10, 10)});
        piece->m_strCode = "F1";
        piece->m_strDescription = "front panel";
        piece->m_strFabric = "shell";
        piece->m_strFabricKind = "-blue";
        piece->m_rows[1].name = "front";
        piece->m_rows[1].per_set = 2;
        piece->m_rows[1].pair_kind = 4;
        copy = piece->CloneRows(1, true);
        copy->m_iQueue = 3;
        copy->m_nOutputOrder = 5;
        copy->m_dZoomX = 1.5;
    }
};

}  // namespace

TEST(PttnLabel, FieldCodesTakeThePieceValues) {
    LabelFixture f;
    const CPttn::LabelOptions options{"<R>", true, "2026.12.17"};
    struct Row {
        const char* name;
        std::string text;
        std::string expected;
    };
    for (const Row& r : {Row{"style", "&T/&U/&O/&M", "shirt/ACME/PO-7/denim"},
                         Row{"piece", "&P &D &C &A", "front F1 front panel shell-blue"},
                         Row{"size and counts", "&S x&N set &Q cut &I", "L x2 set 3 cut 5"},
                         Row{"shrinkage and date", "&H% &E", "1.5% 2026.12.17"},
                         Row{"unknown codes stay", "&Z &V &&", "&Z &V &&"},
                         Row{"every occurrence", "&P+&P", "front+front"},
                         Row{"unmirrored: no reverse mark", "[&B]", "[]"}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f.copy->FormatDescription(r.text, true, options), r.expected);
    }
}

TEST(PttnLabel, BackMarkOfMirroredPairs) {
    LabelFixture f;
    f.copy->m_bMirrored = 1;
    const CPttn::LabelOptions on{"<R>", true, "d"};
    const CPttn::LabelOptions off{"<R>", false, "d"};
    EXPECT_EQ(f.copy->FormatDescription("&P", false, on), "front @");
    EXPECT_EQ(f.copy->FormatDescription("&T", true, on), "shirt @");
    EXPECT_EQ(f.copy->FormatDescription("&T", false, on), "shirt");
    EXPECT_EQ(f.copy->FormatDescription("&T&B", true, off), "shirt<R>");
    f.copy->m_rows[0].pair_kind = 1;  // a left piece, not a pair
    EXPECT_EQ(f.copy->FormatDescription("&P", true, on), "front");
}

TEST(PttnLabel, NewTextsTakeTheDefaultFont) {
    const LogFont before = CTextItem::DefaultFont();
    LogFont font;
    font.lfHeight = -500;
    font.lfFaceName = "SimSun";
    CTextItem::SetDefaultFont(font);
    const CTextItem text;
    CTextItem::SetDefaultFont(before);
    EXPECT_EQ(text.m_font, font);
    EXPECT_EQ(CTextItem().m_font, before);
}
