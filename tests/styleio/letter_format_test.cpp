#include <gtest/gtest.h>

#include "style_bytes.h"
#include "styleio/style_reader.h"

using namespace style_test;
using styleio::read_style_bytes;

namespace {

// One piece with a rectangle and a grain line along +x in each of two sizes.
LetterPiece plain_piece(int32_t version) {
    LetterPiece p;
    p.groups = {{outline_record(version, rect(10, 20, 100, 50)), outline_record(version, rect(0, 0, 120, 60))},
                {grain_record({0, 0}, {50, 0}), grain_record({0, 0}, {60, 0})}};
    return p;
}

std::unique_ptr<CStyle> read_ok(const std::string& bytes, const styleio::ReadOptions& o = options()) {
    auto style = read_style_bytes(bytes, "front.vxs", o);
    EXPECT_TRUE(style) << style.status().message_id() << " " << style.status().detail();
    return style ? std::move(*style) : nullptr;
}

std::vector<CPoint> outline_of(const CPttn& piece, int row) {
    std::vector<CPoint> out;
    for (const CGradedItem& item : piece.m_arOutline[row].m_listItems)
        out.emplace_back(item.m_arX[0], item.m_arY[0]);
    return out;
}

}  // namespace

TEST(LetterFormat, ReadsHeaderSizesAndPieces) {
    LetterHeader h;
    styleio::ReadOptions o;
    o.init_size_count = 3;
    auto style = read_ok(letter_file(styleio::kMagicVXGE, h, {plain_piece(h.version)}), o);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->m_nMagic, styleio::kMagicVXGE);
    EXPECT_EQ(style->m_version, 150);
    EXPECT_EQ(style->m_nResolution, 10);
    EXPECT_EQ(style->m_strOrderNo, "ORDER-1");
    EXPECT_EQ(style->m_strName, "STYLE-1");
    EXPECT_EQ(style->m_strCustomer, "CUSTOMER");
    EXPECT_EQ(style->m_fifth_text, "FIFTH");
    EXPECT_EQ(style->m_strStyleFabric, "");
    EXPECT_EQ(style->m_arSizeNames, (std::vector<std::string>{"S", "M"}));
    EXPECT_EQ(style->m_size_texts2, (std::vector<std::string>{"s-2", "m-2"}));
    EXPECT_EQ(style->m_arSets, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(style->m_header_values[0], 0x11223344);
    EXPECT_EQ(style->m_header_values[1], 0x55667788);
    EXPECT_EQ(style->m_undo_reset, 1);
    EXPECT_NE(style->m_strInfo.find("front.vxs"), std::string::npos);

    ASSERT_EQ(style->m_plstPttns.size(), 1u);
    const CPttn& piece = *style->m_plstPttns[0];
    EXPECT_EQ(piece.m_strPttnName, "front");
    EXPECT_EQ(piece.m_strFabric, "A");
    EXPECT_EQ(piece.m_piece_id, 77);
    EXPECT_EQ(piece.m_tilt_value, 66);
    EXPECT_DOUBLE_EQ(piece.m_dMaxTilt, 1.5);
    ASSERT_EQ(piece.RowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const PttnRow& row = piece.m_rows[r];
        EXPECT_EQ(row.size_index, r);
        EXPECT_EQ(row.name, "front");
        EXPECT_EQ(row.per_set, 1);
        EXPECT_EQ(row.remaining, 3);
        EXPECT_EQ(row.buffer_sides, 15);
        EXPECT_EQ(row.cut_dir, 1);
        EXPECT_EQ(row.cut_start, 0);
    }
    // Rows end at the origin, counter-clockwise with y up, companion in step.
    EXPECT_EQ(outline_of(piece, 0), rect(0, 0, 100, 50));
    EXPECT_EQ(outline_of(piece, 1), rect(0, 0, 120, 60));
    ASSERT_TRUE(piece.m_pSourcePttn);
    EXPECT_EQ(piece.m_pSourcePttn->m_arOutline[0], piece.m_arOutline[0]);
    EXPECT_EQ(piece.m_pSourcePttn->RowCount(), 2);
    EXPECT_EQ(piece.m_pSourcePttn->m_pStyle, style.get());
    EXPECT_TRUE(piece.m_arNetLine.empty());
}

TEST(LetterFormat, EachMagicOfTheFamilyReadsAlike) {
    const LetterHeader h;
    const std::string se = letter_file(styleio::kMagicVXSE, h, {plain_piece(h.version)});
    auto reference = read_ok(se);
    ASSERT_TRUE(reference);
    for (int32_t magic : {styleio::kMagicVXGE, styleio::kMagicVXAE, styleio::kMagicVXAF}) {
        auto style = read_ok(letter_file(magic, h, {plain_piece(h.version)}));
        ASSERT_TRUE(style);
        EXPECT_EQ(style->m_nMagic, magic);
        EXPECT_EQ(style->m_plstPttns[0]->m_arOutline, reference->m_plstPttns[0]->m_arOutline);
    }
    // The magic is stored with its first letter in the top byte: E S X V on disk.
    EXPECT_EQ(se.substr(0, 4), "ESXV");
    // "VXAP" files belong to the family but are only read behind a switch
    // that nothing turns on.
    auto ap = read_style_bytes(letter_file(styleio::kMagicVXAP, h, {plain_piece(h.version)}), "x", options());
    ASSERT_FALSE(ap);
    EXPECT_EQ(ap.status().message_id(), styleio::kMsgNotStyleFile);
}

TEST(LetterFormat, RefusesWithTheMessageOfEachFault) {
    const LetterHeader h;
    const std::string good = letter_file(styleio::kMagicVXSE, h, {plain_piece(h.version)});
    const auto with = [&](size_t at, uint32_t value) {
        std::string b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(value >> (8 * i));
        return b;
    };
    LetterHeader v200 = h;
    v200.version = 200;
    struct Row {
        const char* name;
        std::string bytes;
        int message;
    };
    const std::vector<Row> rows = {
        {"version 200", letter_file(styleio::kMagicVXSE, v200, {}), styleio::kMsgCannotOpen},
        {"version 200 of an eight-byte file", good.substr(0, 4) + std::string("\xC8\0\0\0", 4),
         styleio::kMsgCannotOpen},
        {"end mark wrong", with(good.size() - 4, 0xAA456E65u), styleio::kMsgIncomplete},
        {"cut short", good.substr(0, good.size() - 3), styleio::kMsgIncomplete},
        {"trailer offset one off", with(good.size() - 8, static_cast<uint32_t>(good.size() - 100)),
         styleio::kMsgBadSectionMark},
        {"trailer offset past the end", with(good.size() - 8, 0xFFFFFFF0u), styleio::kMsgBadSectionMark},
        {"unknown magic", with(0, 0x12345678u), styleio::kMsgNotStyleFile},
        {"empty file", std::string(), styleio::kMsgIncomplete},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto style = read_style_bytes(r.bytes, "x.vxs", options());
        ASSERT_FALSE(style);
        EXPECT_EQ(style.status().message_id(), r.message);
    }
    LetterHeader v199 = h;
    v199.version = 199;
    EXPECT_TRUE(read_ok(letter_file(styleio::kMagicVXSE, v199, {plain_piece(199)})));
}

TEST(LetterFormat, BytesBetweenHeaderAndPieceMarkAreNeverRead) {
    const LetterHeader h;
    auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {plain_piece(h.version)}, std::string(37, '\xFF')));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->m_plstPttns.size(), 1u);
}

TEST(LetterFormat, HeaderValuesFromVersion116) {
    for (int32_t version : {115, 116}) {
        SCOPED_TRACE(version);
        LetterHeader h;
        h.version = version;
        auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {plain_piece(version)}));
        ASSERT_TRUE(style);
        EXPECT_EQ(style->m_header_values[0], version >= 116 ? 0x11223344 : -1);
        EXPECT_EQ(style->m_header_values[1], version >= 116 ? 0x55667788 : 0);
    }
}

TEST(LetterFormat, OldLegacyListLayout) {
    LetterHeader h;
    h.version = 101;
    auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {plain_piece(101)}));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->m_arSizeNames.size(), 2u);
}

TEST(LetterFormat, PresetSizeOrderGivesSetsByExactName) {
    LetterHeader h;
    h.sizes = {{"M", ""}, {"XL", ""}};
    styleio::ReadOptions o;
    o.preset_size_order = {{"S", 10}, {"M", 20}, {"L", 30}, {"M", 99}};
    auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {plain_piece(h.version)}), o);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->m_arSets, (std::vector<int32_t>{20, 0}));
    EXPECT_EQ(style->m_plstPttns[0]->m_rows[0].remaining, 20);
}

TEST(LetterFormat, ZeroSizesGiveRowlessPieces) {
    LetterHeader h;
    h.sizes.clear();
    LetterPiece p;
    p.fabrics = {{"A", {}, {}}};
    p.groups = {{}, {}};
    auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {p}));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->m_nSizes, 0);
    ASSERT_EQ(style->m_plstPttns.size(), 1u);
    EXPECT_EQ(style->m_plstPttns[0]->RowCount(), 0);
}

TEST(LetterFormat, PieceFieldsByVersionAndValue) {
    struct Row {
        const char* name;
        int32_t version;
        int32_t rotate_in_file;
        int32_t rotate;
        int32_t id;
    };
    for (const Row& r : {Row{"v113 has no piece value", 113, 1, 0, 0}, Row{"v114 has it", 114, 1, 0, 77},
                         Row{"freedom 0 is any angle", 150, 0, 3, 77}, Row{"freedom 4 is any angle", 150, 4, 3, 77},
                         Row{"freedom 2 is two-way", 150, 2, 1, 77}}) {
        SCOPED_TRACE(r.name);
        LetterHeader h;
        h.version = r.version;
        LetterPiece p = plain_piece(r.version);
        p.rotate = r.rotate_in_file;
        p.shrink_x = 0.02;
        p.shrink_y = 0.0;
        auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {p}));
        ASSERT_TRUE(style);
        const CPttn& piece = *style->m_plstPttns[0];
        EXPECT_EQ(piece.m_piece_id, r.id);
        EXPECT_EQ(piece.m_rows[1].rotate_free, r.rotate);
        EXPECT_DOUBLE_EQ(piece.m_style_shrink_x, 2.0);
        EXPECT_NEAR(piece.m_dZoomX, 2.0408163, 1e-6);
        EXPECT_EQ(piece.m_dZoomY, 0.0);
    }
}

TEST(LetterFormat, LastUsedBufferIsTruncated) {
    const LetterHeader h;
    styleio::ReadOptions o;
    o.load_last_buffer = true;
    o.last_buffer = 150.7;
    auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {plain_piece(h.version)}), o);
    ASSERT_TRUE(style);
    for (const PttnRow& row : style->m_plstPttns[0]->m_rows)
        EXPECT_EQ(row.buffer, CRect(150, 150, 150, 150));
}

TEST(LetterFormat, PlanFilterKeepsLeftCountsOfThePlanFabricOnly) {
    LetterHeader h;
    h.version = 117;
    struct Row {
        const char* name;
        int32_t plan_state;
        const char* fabric;
        bool left_kept;
    };
    for (const Row& r : {Row{"preparing, other fabric", 0, "B", false}, Row{"preparing, plan fabric", 0, "A", true},
                         Row{"no plan", -1, "B", true}, Row{"processing", 1, "B", true}}) {
        SCOPED_TRACE(r.name);
        LetterPiece p = plain_piece(117);
        p.pair = 4;
        p.fabrics = {{r.fabric, {2, 2}, {1, 1}}};
        styleio::ReadOptions o;
        o.plan_state = r.plan_state;
        o.plan_fabric = "A";
        auto style = read_ok(letter_file(styleio::kMagicVXSE, h, {p}), o);
        ASSERT_TRUE(style);
        // Kept left counts balance the pair: one piece of two. Dropped ones
        // leave no left pieces and a right piece of two.
        ASSERT_EQ(style->m_plstPttns.size(), r.left_kept ? 1u : 2u);
        EXPECT_EQ(style->m_plstPttns[0]->m_rows[0].per_set, r.left_kept ? 2 : 0);
        EXPECT_EQ(style->m_plstPttns.back()->m_rows[0].per_set, 2);
    }
}

TEST(LetterFormat, NegativeFabricCountIsRefused) {
    const LetterHeader h;
    LetterPiece p = plain_piece(h.version);
    p.fabric_count = -1;
    auto style = read_style_bytes(letter_file(styleio::kMagicVXSE, h, {p}), "x", options());
    ASSERT_FALSE(style);
    EXPECT_EQ(style.status().detail(), "No set of pieces!");
}

TEST(LetterFormat, DamagedCountsAreRefusedWithoutAStyle) {
    const LetterHeader h;
    const std::string good = letter_file(styleio::kMagicVXSE, h, {plain_piece(h.version)});
    // Every four-byte window set to a huge or negative value: no crash, and a
    // refusal or a complete style, never anything between.
    for (uint32_t value : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        for (size_t at = 12; at + 12 <= good.size(); ++at) {
            std::string b = good;
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<char>(value >> (8 * i));
            auto style = read_style_bytes(b, "x", options());
            if (style) {
                for (const auto& piece : (*style)->m_plstPttns)
                    EXPECT_EQ(piece->RowCount(), (*style)->m_nSizes);
            }
        }
    }
}
