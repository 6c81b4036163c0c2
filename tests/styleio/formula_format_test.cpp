#include <gtest/gtest.h>

#include "style_bytes.h"
#include "styleio/style_reader.h"

using namespace style_test;

namespace {

LetterHeader formula_header(int32_t version, int sizes = 1) {
    LetterHeader h;
    h.version = version;
    h.formula = true;
    h.sizes.resize(static_cast<size_t>(sizes), {"S", "s2"});
    return h;
}

LetterPiece formula_piece(int32_t version, std::vector<std::vector<std::string>> more = {}, int sizes = 1) {
    LetterPiece p;
    p.fabrics = {{"A", std::vector<int32_t>(static_cast<size_t>(sizes), 2), std::vector<int32_t>(static_cast<size_t>(sizes), 1)}};
    const std::string outline = outline_record(version, rect(0, 0, 1000, 500));
    const std::string grain = grain_record({0, 0}, {100, 0}, 2);
    p.groups = {std::vector<std::string>(static_cast<size_t>(sizes), outline),
                std::vector<std::string>(static_cast<size_t>(sizes), grain)};
    for (auto& g : more)
        p.groups.push_back(std::move(g));
    return p;
}

Result<std::unique_ptr<CStyle>> read(const LetterHeader& h, const std::vector<LetterPiece>& pieces,
                                     const styleio::ReadOptions& o = options()) {
    return styleio::read_style_bytes(letter_file(styleio::kMagicVXFE, h, pieces), "f.qwy", o);
}

}  // namespace

TEST(FormulaFormat, HeaderRowsByVersion) {
    struct Row {
        int32_t version;
        bool values;
    };
    for (const Row& r : {Row{101, true}, Row{100, false}, Row{102, true}, Row{122, true}, Row{123, true}, Row{250, true}}) {
        SCOPED_TRACE(r.version);
        auto style = read(formula_header(r.version, 2), {formula_piece(r.version, {}, 2)});
        ASSERT_TRUE(style) << style.status().detail();
        EXPECT_EQ((*style)->m_version, r.version);
        EXPECT_EQ((*style)->m_strName, "STYLE-1");
        EXPECT_EQ((*style)->m_arSizeNames.size(), 2u);
        EXPECT_EQ((*style)->m_size_texts2[1], "m-2");
        EXPECT_EQ((*style)->m_header_values[0], r.values ? 0x11223344 : -1);
    }
}

TEST(FormulaFormat, TagFaults) {
    const LetterHeader h = formula_header(150);
    const std::string good = letter_file(styleio::kMagicVXFE, h, {formula_piece(150)});
    std::string bad_end = good;
    bad_end[good.size() - 1] = 0;
    std::string bad_mark = good;
    bad_mark[good.size() - 8] ^= 4;
    for (const auto& [bytes, id] : {std::pair{bad_end, styleio::kMsgIncomplete}, std::pair{bad_mark, styleio::kMsgBadSectionMark}}) {
        auto style = styleio::read_style_bytes(bytes, "f", options());
        ASSERT_FALSE(style);
        EXPECT_EQ(style.status().message_id(), id);
    }
}

TEST(FormulaFormat, PointAttributesFromVersion216) {
    for (int32_t version : {215, 216}) {
        SCOPED_TRACE(version);
        auto style = read(formula_header(version), {formula_piece(version)});
        ASSERT_TRUE(style) << style.status().detail();
        for (const CGradedItem& item : (*style)->m_plstPttns[0]->m_arOutline[0].m_listItems)
            EXPECT_EQ(item.m_arPointId, std::vector<int32_t>{version >= 216 ? 5 : -1});
    }
}

TEST(FormulaFormat, PlanFilterCoversBothCountsAndBuffersStayZero) {
    struct Row {
        const char* name;
        int32_t plan_state;
        int32_t per_set;
    };
    for (const Row& r : {Row{"preparing another fabric", 0, 0}, Row{"no plan", -1, 2}, Row{"processing", 1, 2}}) {
        SCOPED_TRACE(r.name);
        styleio::ReadOptions o;
        o.plan_state = r.plan_state;
        o.plan_fabric = "NOT-IN-FILE";
        o.load_last_buffer = true;
        o.last_buffer = 500;
        auto style = read(formula_header(150), {formula_piece(150)}, o);
        ASSERT_TRUE(style);
        const PttnRow& row = (*style)->m_plstPttns[0]->m_rows[0];
        EXPECT_EQ(row.per_set, r.per_set);
        EXPECT_EQ(row.buffer, CRect());
    }
}

TEST(FormulaFormat, DartAndPleatCodesOfTheirOwn) {
    const int32_t v = 150;
    ByteWriter dart;  // sub-kind 8 reads a dart of kind 2
    dart.i32(32).i32(8).i32(1).i32(2).i32(3).pt(1, 1).pt(2, 2).pt(3, 3).points({}).points({}).i32(4).i32(5);
    ByteWriter pleat;  // type 4 reads a pleat of kind 2, one side
    pleat.i32(64).i32(4).i32(1).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8).i32(9).i32(10).i32(20).i32(1);
    for (int i = 0; i < 14; ++i)
        pleat.pt(i, 0);
    for (int i = 0; i < 7; ++i)
        pleat.points({});
    pleat.points({}).points({});
    pleat.i32(0);
    ByteWriter odd_dart;  // sub-kind 3 reads nothing more
    odd_dart.i32(32).i32(3);
    ByteWriter odd_pleat;  // type 3 reads the header only
    odd_pleat.i32(64).i32(3).i32(1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    ByteWriter contour;  // formula kind 2048 is the contour
    contour.i32(2048).i32(0).points(rect(10, 10, 20, 20)).i32(0);
    ByteWriter odd_kind;  // a kind outside the formula table reads nothing more
    odd_kind.i32(4096);
    auto style = read(formula_header(v),
                      {formula_piece(v, {{dart.bytes()}, {pleat.bytes()}, {odd_dart.bytes()}, {odd_pleat.bytes()},
                                         {odd_kind.bytes()}, {contour.bytes()}})});
    ASSERT_TRUE(style) << style.status().detail();
    const CPttn& piece = *(*style)->m_plstPttns[0];
    ASSERT_EQ(piece.m_arDarts[0].size(), 1u);
    EXPECT_EQ(piece.m_arDarts[0][0].m_nKind, 2);
    EXPECT_EQ(piece.m_arDarts[0][0].m_values, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(piece.m_arPleats[0].size(), 1u);
    EXPECT_EQ(piece.m_arPleats[0][0].m_nKind, 2);
    EXPECT_EQ(piece.m_arPleats[0][0].m_values[9], 20);
    ASSERT_EQ(piece.m_arContours[0].size(), 1u);
    EXPECT_TRUE(piece.m_pGrainLine);
}

TEST(FormulaFormat, PieceIntFromVersion114) {
    for (int32_t version : {113, 114}) {
        auto style = read(formula_header(version), {formula_piece(version)});
        ASSERT_TRUE(style);
        EXPECT_EQ((*style)->m_plstPttns[0]->m_piece_id, version >= 114 ? 77 : 0);
    }
}
