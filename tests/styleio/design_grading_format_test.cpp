#include <gtest/gtest.h>

#include "dg_bytes.h"
#include "styleio/style_reader.h"

using namespace style_test;

namespace {

// Records of one size row, appended to a piece.
struct Rows {
    explicit Rows(DgPiece& p) : piece(p) {}
    DgPiece& piece;
    ByteWriter w;
    int32_t per_row = -1;
    int32_t in_row = 0;
    Rows& rec(int32_t t) {
        w.i32(t);
        ++in_row;
        return *this;
    }
    void end_row() {
        if (per_row < 0)
            per_row = in_row;
        in_row = 0;
        piece.records = per_row;
        piece.element_bytes = w.bytes();
    }
};

void outline(Rows& r, const std::vector<CPoint>& pts) {
    r.rec(1);
    r.w.points(pts);
}

void grain(Rows& r, CPoint a, CPoint b) {
    r.rec(2);
    r.w.pt(a).pt(b);
}

void notch(Rows& r, CPoint p1, CPoint p2, int32_t shape, int32_t width) {
    r.rec(16);
    r.w.pt(p1).pt(p2).i32(shape).i32(width).i32(1).i32(2).i32(0).i32(1).i32(0);
}

void drill(Rows& r, int32_t version, CPoint p, int32_t direction, double degrees) {
    r.rec(4);
    r.w.pt(p).i32(2).i32(1).i32(0).i32(0).i32(1).i32(direction);
    if (version >= 111)
        r.w.i32(11).i32(22);
    if (version >= 112)
        r.w.f64(degrees);
}

Result<std::unique_ptr<CStyle>> read(const DgFile& f, const styleio::ReadOptions& o = options()) {
    return styleio::read_style_bytes(dg_file(f), "s.zfc", o);
}

std::vector<int32_t> codes(const CGradedItem& item) {
    return {item.m_arCode.begin(), item.m_arCode.end()};
}

// A piece of two sizes with an outline and a grain line along +x in each row.
DgPiece plain_piece() {
    DgPiece p;
    Rows r{p};
    for (int row = 0; row < 2; ++row) {
        outline(r, rect(0, 0, 1000 + 100 * row, 500));
        grain(r, {0, 0}, {100, 0});
        r.end_row();
    }
    return p;
}

}  // namespace

TEST(DesignGradingFormat, BothLayoutsGiveTheSameStyle) {
    for (int32_t version : {115, 116}) {
        for (bool e_layout : {false, true}) {
            SCOPED_TRACE(std::to_string(version) + (e_layout ? " E" : " B"));
            DgFile f;
            f.version = version;
            f.e_layout = e_layout;
            f.pieces = {plain_piece()};
            auto style = read(f);
            ASSERT_TRUE(style) << style.status().detail();
            const CStyle& s = **style;
            EXPECT_EQ(s.m_nMagic, static_cast<int32_t>(e_layout ? 0xE5686E9Du : 0xB5686E9Du));
            EXPECT_EQ(s.m_version, version);
            EXPECT_EQ(s.m_header_h, 42);
            EXPECT_EQ(s.m_nResolution, 10);
            EXPECT_EQ(s.m_strOrderNo, "ORDER");
            EXPECT_EQ(s.m_strName, "STYLE");
            EXPECT_EQ(s.m_strCustomer, "CUST");
            EXPECT_EQ(s.m_fifth_text, "FOURTH");
            EXPECT_EQ(s.m_arSizeNames, (std::vector<std::string>{"S", "M"}));
            ASSERT_EQ(s.m_plstPttns.size(), 1u);
            const CPttn& piece = *s.m_plstPttns[0];
            EXPECT_EQ(piece.m_strPttnName, "back");
            EXPECT_EQ(piece.m_strFabric, "COTTON");
            EXPECT_EQ(piece.m_tilt_value, 9);
            ASSERT_EQ(piece.RowCount(), 2);
            EXPECT_EQ(piece.m_rows[1].remaining, 2);
            EXPECT_EQ(piece.m_rows[1].cut_start, -1);
            EXPECT_EQ(piece.m_arOutline[1].m_listItems.size(), 4u);
            EXPECT_EQ(piece.m_pGrainLine->m_listItems[0].SizeCount(), 2);
            EXPECT_EQ(piece.m_pGrainLine->m_arInSize, (std::vector<int32_t>{1, 1}));
            ASSERT_TRUE(piece.m_pSourcePttn);
            EXPECT_EQ(piece.m_pSourcePttn->m_arOutline.size(), 2u);
        }
    }
}

TEST(DesignGradingFormat, PieceFieldRules) {
    struct Row {
        const char* name;
        int32_t count;
        int32_t pair;
        int32_t rotate;
        double shrink;
        const char* fabric;
        int32_t plan_state;
        int32_t pair_out;
        int32_t rotate_out;
        double zoom;
        int32_t per_set;
    };
    const std::vector<Row> rows = {
        {"odd count is never paired", 3, 5, 1, 0.0, "COTTON", -1, 1, 0, 0.0, 3},
        {"even count stays paired", 4, 5, 2, 2.0, "COTTON", -1, 5, 1, 100.0 * 2 / 98, 4},
        {"R 0 is any angle", 2, 0, 0, 0.0, "COTTON", -1, 0, 3, 0.0, 2},
        {"R past 4 is any angle", 2, 0, 7, 0.0, "COTTON", -1, 0, 3, 0.0, 2},
        {"plan fabric trimmed before the comparison", 2, 0, 1, 0.0, " COTTON ", 0, 0, 0, 0.0, 2},
        {"other fabric while preparing", 2, 0, 1, 0.0, "LINEN", 0, 0, 0, 0.0, 0},
        {"shrinkage of 100 percent has no compensation", 2, 0, 1, 100.0, "COTTON", -1, 0, 0, 0.0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DgPiece p = plain_piece();
        p.count = r.count;
        p.pair = r.pair;
        p.rotate = r.rotate;
        p.shrink_x = r.shrink;
        p.fabric = r.fabric;
        DgFile f;
        f.pieces = {p};
        styleio::ReadOptions o;
        o.plan_state = r.plan_state;
        o.plan_fabric = "COTTON";
        auto style = read(f, o);
        ASSERT_TRUE(style) << style.status().detail();
        const CPttn& piece = *(*style)->m_plstPttns[0];
        EXPECT_EQ(piece.m_nPairKind, r.pair_out);
        EXPECT_EQ(piece.m_rows[0].pair_kind, r.pair_out);
        EXPECT_EQ(piece.m_rows[0].rotate_free, r.rotate_out);
        EXPECT_DOUBLE_EQ(piece.m_style_shrink_x, r.shrink);
        EXPECT_NEAR(piece.m_dZoomX, r.zoom, 1e-12);
        EXPECT_EQ(piece.m_rows[1].per_set, r.per_set);
        EXPECT_EQ(piece.m_rows[1].remaining, r.per_set);
    }
}

TEST(DesignGradingFormat, SharedRecordsGatherEveryRow) {
    DgPiece p;
    Rows r{p};
    for (int row = 0; row < 2; ++row) {
        outline(r, rect(0, 0, 1000, 500));
        grain(r, {0, 0}, {100, 0});
        notch(r, {0, 0}, {3 + row, 4}, row == 0 ? 3 : 1, 25);
        drill(r, 112, {100 + row, 100}, 0, 12.34);
        r.end_row();
    }
    DgFile f;
    f.version = 112;
    f.pieces = {p};
    auto style = read(f);
    ASSERT_TRUE(style) << style.status().detail();
    const CPttn& piece = *(*style)->m_plstPttns[0];
    ASSERT_EQ(piece.m_listElements.size(), 3u);
    ASSERT_EQ(piece.m_listInternal.size(), 2u);
    const CPttnElement& n = *piece.m_listInternal[0];
    EXPECT_EQ(n.m_nType, model::kElemNotch);
    EXPECT_EQ(n.m_arOnOutline, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(n.m_arNo, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(codes(n.m_listItems[0]), (std::vector<int32_t>{(2 << 24) | 0x2100 | (1 << 16), 0x2100 | (1 << 16)}));
    EXPECT_EQ(codes(n.m_listItems[1]), (std::vector<int32_t>{0x201, 1}));
    EXPECT_EQ(n.m_listItems[2].m_arX[0], 5) << "(0,0) to (3,4)";
    EXPECT_EQ(n.m_listItems[3].m_arX, (std::vector<int32_t>{25, 25}));
    const CPttnElement& d = *piece.m_listInternal[1];
    EXPECT_EQ(d.m_nType, model::kElemDrillHole);
    EXPECT_EQ(d.m_arNo, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(d.m_listItems[0].m_arX, (std::vector<int32_t>{100, 101}));
    EXPECT_EQ(d.m_listItems[1].m_arX, (std::vector<int32_t>{123, 123})) << "12.34 degrees";
    EXPECT_EQ(codes(d.m_listItems[0]), (std::vector<int32_t>{0x21200, 0x21200}));
    EXPECT_EQ(codes(d.m_listItems[1]), (std::vector<int32_t>{'x', 0x21200 | 'x'}));
    EXPECT_EQ(d.m_listItems[2].m_arX, (std::vector<int32_t>{11, 11}));
}

TEST(DesignGradingFormat, DrillDefaultsAndDirectionByVersion) {
    struct Row {
        int32_t version;
        int32_t direction;
        CPoint value;
    };
    for (const Row& row : {Row{110, 7, {30, 50}}, Row{111, 7, {11, 22}}, Row{112, 123, {11, 22}}}) {
        SCOPED_TRACE(row.version);
        DgPiece p;
        Rows r{p};
        for (int i = 0; i < 2; ++i) {
            outline(r, rect(0, 0, 1000, 500));
            drill(r, row.version, {5, 5}, 7, 12.34);
            r.end_row();
        }
        DgFile f;
        f.version = row.version;
        f.pieces = {p};
        styleio::ReadOptions o;
        o.notch_width = 300;
        o.notch_length = 500;
        auto style = read(f, o);
        ASSERT_TRUE(style) << style.status().detail();
        const CPttnElement& d = *(*style)->m_plstPttns[0]->m_listInternal[0];
        EXPECT_EQ(d.m_listItems[1].m_arX, (std::vector<int32_t>{row.direction, row.direction}));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(d.m_listItems[2].m_arX[i], row.value.x);
            EXPECT_EQ(d.m_listItems[2].m_arY[i], row.value.y);
        }
        EXPECT_EQ(d.m_arInSize, (std::vector<int32_t>{1, 1})) << "no grain line: present everywhere";
    }
}

TEST(DesignGradingFormat, DartsMarksTextsAndAuxiliaryRecords) {
    DgPiece p;
    Rows r{p};
    for (int row = 0; row < 2; ++row) {
        outline(r, rect(0, 0, 1000, 500));
        r.rec(32);  // dart 16: 3 points, V, a b pair, a b c h-f pair
        r.w.i32(16).pt(1, 1).pt(2, 2).pt(3, 3).i32(9).i32(1).i32(2).i32(10).i32(11).i32(0).i32(1).i32(3).i32(12).i32(13);
        r.rec(64);  // sub-kind 2: 4 points, a b c, two values
        r.w.i32(2).pt(0, 0).pt(1, 0).pt(1, 1).pt(0, 1).i32(1).i32(0).i32(2).i32(7).i32(8);
        r.rec(1024);  // sub-kind 64: two points
        r.w.i32(64).pt(4, 4).pt(5, 5);
        r.rec(8);  // text
        r.w.pt(20, 30).itext("SIZE").i32(50).i32(77).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
        r.w.itext(std::string(40, 'F'));
        if (row == 1) {  // auxiliary records belong to their row alone
            r.rec(128);
            r.w.pt(9, 9);
            r.rec(512);
            r.w.i32(3).points({{1, 1}, {2, 2}, {3, 3}});
        }
        r.end_row();
    }
    p.records = 4;
    // Row 1 carries two more records; the writer's E counts row 0.
    DgFile f;
    f.pieces = {p};
    auto style = read(f);
    ASSERT_FALSE(style) << "rows that differ in their record count are read out of step";

    // The same with the auxiliary records in both rows.
    DgPiece q;
    Rows s{q};
    for (int row = 0; row < 2; ++row) {
        outline(s, rect(0, 0, 1000, 500));
        s.rec(32);
        s.w.i32(16).pt(1, 1).pt(2, 2).pt(3, 3).i32(9).i32(1).i32(2).i32(10).i32(11).i32(0).i32(1).i32(3).i32(12).i32(13);
        s.rec(64);
        s.w.i32(2).pt(0, 0).pt(1, 0).pt(1, 1).pt(0, 1).i32(1).i32(0).i32(2).i32(7).i32(8);
        s.rec(1024);
        s.w.i32(64).pt(4, 4).pt(5, 5);
        s.rec(8);
        s.w.pt(20, 30).itext("SIZE").i32(50).i32(77).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
        s.w.itext(std::string(40, 'F'));
        s.rec(row == 0 ? 128 : 512);
        if (row == 0)
            s.w.pt(9, 9);
        else
            s.w.i32(3).points({{1, 1}, {2, 2}, {3, 3}});
        s.end_row();
    }
    f.pieces = {q};
    style = read(f);
    ASSERT_TRUE(style) << style.status().detail();
    const CPttn& piece = *(*style)->m_plstPttns[0];
    ASSERT_EQ(piece.m_listInternal.size(), 3u);
    const CPttnElement& dart = *piece.m_listInternal[0];
    EXPECT_EQ(dart.m_nType, 20);
    ASSERT_EQ(dart.m_listItems.size(), 8u);
    EXPECT_EQ(codes(dart.m_listItems[3])[0], 0xDE);
    EXPECT_EQ(codes(dart.m_listItems[4])[1], 'o' + 0x100 + 0x2000);
    EXPECT_EQ(codes(dart.m_listItems[6])[0], 'h' + 0x1000 + (2 << 24));
    EXPECT_EQ(codes(dart.m_listItems[7])[1], 'f' + 0x1000 + (2 << 24));
    EXPECT_EQ(dart.m_listItems[7].m_arX, (std::vector<int32_t>{13, 13}));
    const CPttnElement& mark = *piece.m_listInternal[1];
    EXPECT_EQ(mark.m_nType, 27);
    EXPECT_EQ(codes(mark.m_listItems[4])[0], 0x100 | (1 << 24) | 'h');
    EXPECT_EQ(piece.m_listInternal[2]->m_nType, 36);
    EXPECT_EQ(piece.m_listInternal[2]->m_listItems.size(), 2u);
    ASSERT_EQ(piece.m_arTexts[1].size(), 1u);
    const CTextItem& text = piece.m_arTexts[1][0];
    EXPECT_EQ(text.m_font.lfHeight, 500);
    EXPECT_EQ(text.m_font.lfWidth, 0);
    EXPECT_EQ(text.m_font.lfFaceName.size(), 31u);
    EXPECT_EQ(piece.m_arAidLines[0].size(), 1u);
    EXPECT_EQ(piece.m_arAidLines[1].size(), 1u);
    EXPECT_EQ(piece.m_arAidLines[1][0].m_nType, 3);
    EXPECT_EQ(piece.m_arAidLines[1][0].m_listItems.size(), 3u);
}

TEST(DesignGradingFormat, DamagedPiecesAreRefused) {
    const auto two_rows = [](const std::function<void(Rows&, int)>& fill) {
        DgPiece p;
        Rows r{p};
        for (int row = 0; row < 2; ++row) {
            fill(r, row);
            r.end_row();
        }
        return p;
    };
    struct Row {
        const char* name;
        DgPiece piece;
    };
    const std::vector<Row> rows = {
        {"row without outline", two_rows([](Rows& r, int row) {
             if (row == 0)
                 outline(r, rect(0, 0, 10, 10));
             else
                 grain(r, {0, 0}, {1, 0});
         })},
        {"shared records in another order", two_rows([](Rows& r, int row) {
             outline(r, rect(0, 0, 10, 10));
             if (row == 0) {
                 grain(r, {0, 0}, {1, 0});
                 notch(r, {0, 0}, {1, 1}, 1, 1);
             } else {
                 notch(r, {0, 0}, {1, 1}, 1, 1);
                 grain(r, {0, 0}, {1, 0});
             }
         })},
        {"unknown dart sub-kind", two_rows([](Rows& r, int) {
             outline(r, rect(0, 0, 10, 10));
             r.rec(32);
             r.w.i32(3);
         })},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DgFile f;
        f.pieces = {r.piece};
        auto style = read(f);
        ASSERT_FALSE(style);
        EXPECT_EQ(style.status().message_id(), styleio::kMsgIncomplete);
    }
    // An outline of no points and an unknown record code are both read.
    DgFile f;
    f.pieces = {two_rows([](Rows& r, int) {
        outline(r, {});
        r.rec(99);
    })};
    auto style = read(f);
    ASSERT_TRUE(style) << style.status().detail();
    EXPECT_TRUE((*style)->m_plstPttns[0]->m_arOutline[1].m_listItems.empty());
    EXPECT_TRUE((*style)->m_plstPttns[0]->m_listElements.empty());
}

TEST(DesignGradingFormat, NoSizesOrNoPieces) {
    DgFile f;
    f.sizes.clear();
    DgPiece p;
    p.records = 3;  // per row, and there are no rows
    f.pieces = {p};
    auto style = read(f);
    ASSERT_TRUE(style) << style.status().detail();
    EXPECT_EQ((*style)->m_plstPttns[0]->RowCount(), 0);
    f.pieces.clear();
    style = read(f);
    ASSERT_TRUE(style);
    EXPECT_TRUE((*style)->m_plstPttns.empty());
}

TEST(DesignGradingFormat, ELayoutPointerOutsideTheFileIsRefused) {
    DgFile f;
    f.e_layout = true;
    f.pieces = {plain_piece()};
    std::string bytes = dg_file(f);
    bytes[bytes.size() - 1] = '\x7F';
    auto style = styleio::read_style_bytes(bytes, "s", options());
    ASSERT_FALSE(style);
    EXPECT_EQ(style.status().message_id(), styleio::kMsgIncomplete);
}
