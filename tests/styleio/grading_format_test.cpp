#include <gtest/gtest.h>

#include "dg_bytes.h"
#include "styleio/style_reader.h"

using namespace style_test;

namespace {

struct Element {
    int32_t t;
    std::vector<int32_t> before;  // line kind or sub-kind
    std::vector<std::array<int32_t, 3>> points;
};

std::string elements(const std::vector<Element>& list) {
    ByteWriter w;
    for (const Element& e : list) {
        w.i32(e.t);
        for (int32_t v : e.before)
            w.i32(v);
        w.i32(static_cast<int32_t>(e.points.size()));
        for (const auto& p : e.points)
            w.i32(p[0]).i32(p[1]).i32(p[2]);
    }
    return w.bytes();
}

const Element kOutline{0, {}, {{0, 0, 0}, {0, 1000, 0}, {0, 1000, 500}, {0, 0, 500}}};
const Element kGrain{1, {}, {{0, 0, 0}, {0, 100, 0}}};

DgPiece piece_of(const std::vector<Element>& list) {
    DgPiece p;
    p.records = static_cast<int32_t>(list.size());
    p.element_bytes = elements(list);
    return p;
}

Result<std::unique_ptr<CStyle>> read(GrxFile f, const std::vector<Element>& list,
                                     const styleio::ReadOptions& o = options()) {
    f.pieces = {piece_of(list)};
    return styleio::read_style_bytes(grx_file(f), "g.grx", o);
}

const CPttnElement* internal(const CStyle& style, size_t i) {
    const auto& list = style.m_plstPttns[0]->m_listInternal;
    return i < list.size() ? list[i] : nullptr;
}

}  // namespace

TEST(GradingFormat, HeaderIntsByVersion) {
    for (int32_t version : {114, 121, 122, 149, 150, 157, 158}) {
        SCOPED_TRACE(version);
        GrxFile f;
        f.version = version;
        auto style = read(f, {kOutline, kGrain});
        ASSERT_TRUE(style) << style.status().detail();
        EXPECT_EQ((*style)->m_header_h, 42);
        EXPECT_EQ((*style)->m_nResolution, 10);
        EXPECT_EQ((*style)->m_strName, "STYLE");
        EXPECT_EQ((*style)->m_arSizeNames, (std::vector<std::string>{"S", "M", "L"}));
    }
}

TEST(GradingFormat, UnsavedDesignExportIsRefused) {
    GrxFile f;
    f.magic = 0x55555555u;
    auto style = read(f, {kOutline, kGrain});
    ASSERT_FALSE(style);
    EXPECT_EQ(style.status().message_id(), styleio::kMsgGradingUnsaved);
}

TEST(GradingFormat, ContinuationRecordsFillTheNextSizes) {
    GrxFile f;
    // The left edge moves right by 10 in each larger size.
    auto style = read(f, {{0, {}, {{0, 0, 0}, {0x12345640, 10, 0}, {0x40, 20, 0},
                                   {0x40400000, 1000, 0}, {0, 1000, 500},
                                   {0, 0, 500}, {0x40, 10, 500}, {0x40, 20, 500}}},
                          kGrain});
    ASSERT_TRUE(style) << style.status().detail();
    const CPttn& piece = *(*style)->m_plstPttns[0];
    ASSERT_EQ(piece.RowCount(), 3);
    // Each size's outline is built from its own values and finished.
    std::vector<int32_t> first_x;
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(piece.m_arOutline[r].m_listItems.size(), 4u);
        int32_t min_x = INT32_MAX;
        int32_t max_x = INT32_MIN;
        for (const CGradedItem& item : piece.m_arOutline[r].m_listItems) {
            min_x = std::min(min_x, item.m_arX[0]);
            max_x = std::max(max_x, item.m_arX[0]);
        }
        EXPECT_EQ(min_x, 0);
        first_x.push_back(max_x);
    }
    EXPECT_EQ(first_x, (std::vector<int32_t>{1000, 990, 980}));
    EXPECT_EQ(piece.m_pGrainLine->m_arInSize, (std::vector<int32_t>{1, 2, 3}));
}

TEST(GradingFormat, CompletionsByType) {
    GrxFile f;
    f.version = 160;
    f.sizes = {"S"};
    styleio::ReadOptions o;
    o.button_radius = 400;
    o.notch_width = 300;
    o.notch_length = 800;
    auto style = read(f,
                      {kOutline, kGrain,
                       {2, {}, {{0, 5, 5}, {0, 999, 7}}},                 // drill hole: second point 'x', radius
                       {5, {}, {{0, 0, 0}, {0, 30, 40}}},                 // slit: length 50
                       {3, {4}, {{0, 0, 0}, {0, 30, 40}}},                // buttonhole sub-kind 4: type 32, no length
                       {7, {}, {{0, 1, 1}}},                              // pleat: width and length in front
                       {6, {}, {{0x1200, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 70, 0x50003}}},  // dart
                       {10, {}, {{0, 1, 1}, {0, 2, 2}}},                  // skipped
                       {13, {}, {{0, 0, 0}, {0x300, 3, 4}, {0, 9, 9}}},   // notch, shape 3
                       {11, {}, {}}},
                      o);
    ASSERT_FALSE(style) << "a text record is not an element list";

    std::vector<Element> list = {kOutline, kGrain,
                                 {2, {}, {{0, 5, 5}, {0, 999, 7}}},
                                 {5, {}, {{0, 0, 0}, {0, 30, 40}}},
                                 {3, {4}, {{0, 0, 0}, {0, 30, 40}}},
                                 {7, {}, {{0, 1, 1}}},
                                 {6, {}, {{0x1200, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 70, 0x50003}}},
                                 {10, {}, {{0, 1, 1}, {0, 2, 2}}},
                                 {13, {}, {{0, 0, 0}, {0x300, 3, 4}, {0, 9, 9}}}};
    style = read(f, list, o);
    ASSERT_TRUE(style) << style.status().detail();
    const CStyle& s = **style;
    const CPttnElement* drill = internal(s, 0);
    ASSERT_TRUE(drill);
    EXPECT_EQ(drill->m_listItems[1].m_arCode[0], 'x');
    EXPECT_EQ(drill->m_listItems[1].m_arX[0], 40);
    EXPECT_EQ(drill->m_listItems[1].m_arY[0], 7);
    const CPttnElement* slit = internal(s, 1);
    EXPECT_EQ(slit->m_listItems.back().m_arX[0], 50);
    EXPECT_EQ(slit->m_listItems.back().m_arCode[0], 'o');
    const CPttnElement* buttonhole = internal(s, 2);
    EXPECT_EQ(buttonhole->m_nType, 32);
    EXPECT_EQ(buttonhole->m_listItems.size(), 2u);
    const CPttnElement* pleat = internal(s, 3);
    ASSERT_EQ(pleat->m_listItems.size(), 3u);
    EXPECT_EQ(pleat->m_listItems[0].m_arX[0], 80);
    EXPECT_EQ(pleat->m_listItems[1].m_arX[0], 30);
    EXPECT_EQ(pleat->m_listItems[0].m_arCode[0], 0x16F);
    const CPttnElement* dart = internal(s, 4);
    EXPECT_EQ(dart->m_nType, 20);
    ASSERT_EQ(dart->m_listItems.size(), 8u);
    EXPECT_EQ(dart->m_listItems[1].m_arX[0], 3) << "P0, P2, P1";
    EXPECT_EQ(dart->m_listItems[3].m_arCode[0], 0xDE);
    EXPECT_EQ(dart->m_listItems[4].m_arCode[0], 0x126F);
    EXPECT_EQ(dart->m_listItems[4].m_arX[0], 70);
    EXPECT_EQ(dart->m_listItems[5].m_arX[0], 40);
    EXPECT_EQ(dart->m_listItems[6].m_arCode[0], 0x116F);
    EXPECT_EQ(dart->m_listItems[6].m_arX[0], 3);
    EXPECT_EQ(dart->m_listItems[7].m_arX[0], 5);
    const CPttnElement* notch = internal(s, 5);
    ASSERT_TRUE(notch);
    EXPECT_EQ(internal(s, 6), nullptr) << "type 10 builds nothing";
    EXPECT_EQ(notch->m_nType, model::kElemNotch);
    ASSERT_EQ(notch->m_listItems.size(), 4u);
    EXPECT_EQ((notch->m_listItems[0].m_arCode[0] >> 24) & 7, 2);
    EXPECT_EQ(notch->m_listItems[2].m_arX[0], 5);
    EXPECT_EQ(notch->m_arOnOutline, std::vector<int32_t>{1});
}

TEST(GradingFormat, NotchShapeAndButtonholeLengthByVersion) {
    struct Row {
        int32_t version;
        std::vector<int32_t> shapes;
        size_t buttonhole_points;
    };
    for (const Row& r : {Row{117, {2, 2}, 3}, Row{155, {2, 2}, 2}, Row{156, {2, 0}, 2}}) {
        SCOPED_TRACE(r.version);
        GrxFile f;
        f.version = r.version;
        f.sizes = {"S", "M"};
        std::vector<Element> list = {kOutline, kGrain, {13, {}, {{0, 0, 0}, {0x300, 3, 4}, {0x140, 6, 8}, {0, 9, 9}}}};
        if (r.version >= 118)
            list.push_back({3, {99}, {{0, 0, 0}, {0, 30, 40}}});
        else
            list.push_back({3, {}, {{0, 0, 0}, {0, 30, 40}}});
        auto style = read(f, list);
        ASSERT_TRUE(style) << style.status().detail();
        const CPttnElement* notch = internal(**style, 0);
        std::vector<int32_t> shapes;
        for (int32_t code : notch->m_listItems[0].m_arCode)
            shapes.push_back((code >> 24) & 7);
        EXPECT_EQ(shapes, r.shapes);
        EXPECT_EQ(notch->m_listItems[2].m_arX, (std::vector<int32_t>{5, 10}));
        const CPttnElement* buttonhole = internal(**style, 1);
        EXPECT_EQ(buttonhole->m_nType, model::kElemButtonhole);
        EXPECT_EQ(buttonhole->m_listItems.size(), r.buttonhole_points);
    }
}

TEST(GradingFormat, TextsLinesAndOutlinesPerSize) {
    GrxFile f;
    f.version = 114;
    ByteWriter text;
    text.i32(11).pt(5, 6).itext("NOTE").i32(50).i32(9).i32(0).i32(0).i32(400);
    text.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).raw(std::string("Arial\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32));
    DgPiece p = piece_of({kOutline, kGrain, {8, {}, {{0, 0, 0}, {0, 50, 0}}}});
    p.records = 4;
    p.element_bytes += text.bytes();
    f.pieces = {p};
    auto style = styleio::read_style_bytes(grx_file(f), "g", options());
    ASSERT_TRUE(style) << style.status().detail();
    const CPttn& piece = *(*style)->m_plstPttns[0];
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(piece.m_arTexts[r].size(), 1u);
        EXPECT_EQ(piece.m_arTexts[r][0].m_text, "NOTE");
        EXPECT_EQ(piece.m_arTexts[r][0].m_font.lfHeight, 500);
        EXPECT_EQ(piece.m_arTexts[r][0].m_font.lfFaceName, "Arial");
        ASSERT_EQ(piece.m_arAidLines[r].size(), 1u) << "the line element becomes one auxiliary line per size";
        EXPECT_EQ(piece.m_arAidLines[r][0].m_arRowAttrs[2], std::vector<int32_t>{2});
        EXPECT_EQ(piece.m_arOutline[r].m_listItems.size(), 4u);
    }
    EXPECT_TRUE(piece.m_listOldAid.empty());
}

TEST(GradingFormat, DamagedElementsAreRefused) {
    struct Row {
        const char* name;
        std::vector<Element> list;
    };
    const std::vector<Row> rows = {
        {"no outline", {kGrain}},
        {"continuation before any point", {kOutline, {2, {}, {{0x40, 1, 1}}}}},
        {"more continuations than sizes", {{0, {}, {{0, 0, 0}, {0x40, 1, 0}, {0x40, 2, 0}, {0x40, 3, 0}}}}},
        {"dart of three points", {kOutline, {6, {}, {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}}}}},
        {"notch of one point", {kOutline, {13, {}, {{0, 1, 1}}}}},
        {"coordinate out of range", {{0, {}, {{0, 0x7FFFFFFF, 0}, {0, 1, 1}, {0, 2, 0}}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto style = read(GrxFile{}, r.list);
        ASSERT_FALSE(style);
        EXPECT_EQ(style.status().message_id(), styleio::kMsgIncomplete);
    }
}

TEST(GradingFormat, GrainLineOfOnePointLeavesThePieceUnturned) {
    GrxFile f;
    f.sizes = {"S"};
    auto style = read(f, {{0, {}, {{0, 0, 0}, {0, 0, 1000}, {0, 500, 1000}, {0, 500, 0}}}, {1, {}, {{0, 7, 7}}}});
    ASSERT_TRUE(style) << style.status().detail();
    const CPttn& piece = *(*style)->m_plstPttns[0];
    EXPECT_EQ(piece.m_pGrainLine->m_listItems[0].m_arX[0], 7);
    int32_t max_y = 0;
    for (const CGradedItem& item : piece.m_arOutline[0].m_listItems)
        max_y = std::max(max_y, item.m_arY[0]);
    EXPECT_EQ(max_y, 1000) << "not turned";
}

// Every element holds per-size tables the file does not store: a file of
// many elements and many sizes, a few megabytes long, must be refused before
// it asks for gigabytes.
TEST(GradingFormat, ElementsTimesSizesCannotOutgrowTheFile) {
    const Element notch{13, {}, {{0, 1, 1}, {0, 2, 2}}};
    std::vector<Element> list{kOutline, kGrain};
    list.insert(list.end(), 50000, notch);
    GrxFile f;
    f.sizes.assign(20000, "S");
    auto style = read(f, list);
    ASSERT_FALSE(style);
    EXPECT_EQ(style.status().message_id(), styleio::kMsgIncomplete) << style.status().detail();

    // The same elements over a few sizes read.
    GrxFile few;
    auto small = read(few, list);
    ASSERT_TRUE(small) << small.status().detail();
}
