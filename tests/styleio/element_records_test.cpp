#include <gtest/gtest.h>

#include "platform/zip_memory.h"
#include "style_bytes.h"
#include "styleio/element_records.h"
#include "styleio/style_reader.h"

using namespace style_test;

namespace {

// A file of one piece whose row records are given per group (one size row,
// resolution 10), read with the options.
std::unique_ptr<CStyle> read_rows(int32_t version, const std::vector<std::vector<std::string>>& groups,
                                  const styleio::ReadOptions& o = options(), int sizes = 1) {
    LetterHeader h;
    h.version = version;
    h.sizes.resize(static_cast<size_t>(sizes), {"S", ""});
    LetterPiece p;
    p.fabrics = {{"A", std::vector<int32_t>(static_cast<size_t>(sizes), 1), std::vector<int32_t>(static_cast<size_t>(sizes), 0)}};
    p.groups = groups;
    auto style = styleio::read_style_bytes(letter_file(styleio::kMagicVXSE, h, {p}), "x", o);
    EXPECT_TRUE(style) << style.status().message_id() << " " << style.status().detail();
    return style ? std::move(*style) : nullptr;
}

std::string record(std::initializer_list<int32_t> head, const std::function<void(ByteWriter&)>& more = {}) {
    ByteWriter w;
    for (int32_t v : head)
        w.i32(v);
    if (more)
        more(w);
    return w.bytes();
}

const CPttnElement* find_type(const CPttn& piece, int32_t type, int nth = 0) {
    for (const auto& e : piece.m_listElements) {
        if (e->m_nType == type && nth-- == 0)
            return e.get();
    }
    return nullptr;
}

std::vector<CPoint> points_of(const CPttnElement& e, int row = 0) {
    std::vector<CPoint> out;
    for (const CGradedItem& item : e.m_listItems)
        out.emplace_back(item.m_arX[row], item.m_arY[row]);
    return out;
}

std::vector<int32_t> codes_of(const CPttnElement& e, int row = 0) {
    std::vector<int32_t> out;
    for (const CGradedItem& item : e.m_listItems)
        out.push_back(item.m_arCode[row]);
    return out;
}

const std::string kOutline150 = outline_record(150, rect(0, 0, 1000, 500));
const std::string kGrainX = grain_record({0, 0}, {100, 0});

}  // namespace

TEST(ElementRecords, OutlineRestartsAtTheCornerNearestItsFirstPoint) {
    struct Row {
        const char* name;
        std::vector<CPoint> in;
        std::vector<int32_t> codes;
        std::vector<CPoint> out;
        std::vector<int32_t> codes_out;
    };
    const std::vector<Row> rows = {
        {"first point a corner", rect(0, 0, 100, 50), {7, 8, 9, 10}, rect(0, 0, 100, 50), {7, 8, 9, 10}},
        {"first point mid-edge, equal corners: first in list order",
         {{50, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}},
         {1, 2, 3, 4, 5},
         {{100, 0}, {100, 50}, {0, 50}, {0, 0}, {50, 0}},
         {2, 3, 4, 5, 1}},
        {"nearer end corner", {{10, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, {1, 2, 3, 4, 5},
         {{0, 0}, {10, 0}, {100, 0}, {100, 50}, {0, 50}}, {5, 1, 2, 3, 4}},
        {"no corner at all keeps the order", {{0, 0}, {10, 0}, {20, 0}}, {1, 2, 3}, {{0, 0}, {10, 0}, {20, 0}},
         {1, 2, 3}},
        {"empty list", {}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<CPoint> points = r.in;
        std::vector<int32_t> codes = r.codes;
        styleio::detail::restart_at_start_corner(points, codes);
        EXPECT_EQ(points, r.out);
        EXPECT_EQ(codes, r.codes_out);
    }
}

TEST(ElementRecords, OutlineAndNetLineVariants) {
    const auto outer = rect(0, 0, 1000, 500);
    const auto inner = rect(10, 10, 980, 480);
    struct Row {
        const char* name;
        std::vector<std::vector<std::string>> groups;
        bool net_lines;
        int32_t outline_variant;
    };
    const std::vector<Row> rows = {
        {"no net line", {{outline_record(150, outer)}, {kGrainX}}, false, 1},
        {"net line listed first, smaller", {{outline_record(150, outer, inner)}, {kGrainX}}, true, 1},
        {"outline listed first as the net variant", {{outline_record(150, inner, outer)}, {kGrainX}}, true, 0},
        {"a later record without net line drops them",
         {{outline_record(150, outer, inner)}, {outline_record(150, outer)}, {kGrainX}}, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto style = read_rows(150, r.groups);
        ASSERT_TRUE(style);
        const CPttn& piece = *style->m_plstPttns[0];
        EXPECT_EQ(points_of(piece.m_arOutline[0]), outer);
        EXPECT_EQ(piece.m_outline_variant, r.outline_variant);
        ASSERT_EQ(piece.m_arNetLine.size(), r.net_lines ? 1u : 0u);
        if (r.net_lines) {
            EXPECT_EQ(points_of(piece.m_arNetLine[0]), inner);
            EXPECT_EQ(piece.m_arNetLine[0].m_nType, model::kElemNetLine);
        }
    }
}

TEST(ElementRecords, SymmetryGivesCutStartAndSymmetricPoint) {
    ByteWriter w;
    w.i32(1).i32(1).pt(1000, 0).pt(0, 500).i32(0).points(rect(0, 0, 1000, 500)).i32(0);
    styleio::ReadOptions o;
    o.symmetric_cut = true;
    auto style = read_rows(150, {{w.bytes()}, {kGrainX}}, o);
    ASSERT_TRUE(style);
    const PttnRow& row = style->m_plstPttns[0]->m_rows[0];
    EXPECT_EQ(row.symmetric, 1);
    EXPECT_EQ(row.cut_start, 1);
    EXPECT_EQ(row.cut_end, 3);
    EXPECT_EQ(row.cut_sym, 1);
}

TEST(ElementRecords, EveryKindBuildsItsElement) {
    const int32_t v = 150;
    const std::vector<std::string> records = {
        kOutline150,
        kGrainX,
        // Drill hole: C, kind 3, radius 40, skipped, A 1, B 0.
        record({8, 1}, [](ByteWriter& w) { w.pt(100, 200).i32(3).i32(40).i32(0).i32(1).i32(0); }),
        // Text: height 35 and width 27 at resolution 10 are 300 and 200.
        record({16}, [](ByteWriter& w) {
            w.pt(300, 100).astr("LABEL").i32(35).i32(27).i32(900).i32(900).i32(400);
            w.u8(1).u8(0).u8(0).u8(134).u8(0).u8(0).u8(0).u8(0).astr("SimSun");
        }),
        // Notches: w1..w7, one pair in the cut list (its end inside the outline,
        // so it is not cut in); in the drawn list one pair and one of equal points.
        record({32, 9, 3, 25, 5, 7, 1, 0, 1}, [](ByteWriter& w) {
            w.pt(0, 100).pt(30, 140).i32(2).pt(10, 100).pt(-20, 140).pt(5, 5).pt(5, 5);
        }),
        // Dart kind 1 with only its first half, and one with neither half.
        record({64, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, [](ByteWriter& w) {
            w.pt(1, 1).pt(2, 2).pt(3, 3).points({{4, 4}}).points({}).i32(0).i32(99);
        }),
        record({64, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 99}),
        // Pleat kind 1 with h2 = 0 and its eleventh value; only side 1 present.
        record({128, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 555, 11, 12, 0, 1}, [](ByteWriter& w) {
            for (int i = 0; i < 6; ++i)
                w.pt(i, i);
            w.points({{1, 1}}).points({}).points({}).i32(1).pt(0, 0).pt(5, 5);
        }),
        // Auxiliary points, two of them.
        record({256}, [](ByteWriter& w) { w.pt(10, 20).i32(1).pt(30, 40); }),
        // Auxiliary line of kind 2 with one end notch.
        record({512, 2, 0, 3, 4, 5, 6}, [](ByteWriter& w) {
            w.points({{0, 0}, {50, 0}}).i32(0).i32(1).i32(2).i32(30).i32(40).i32(1);
            for (int i = 0; i < 6; ++i)
                w.pt(i * 10, 0);
            w.i32(0);
        }),
        // Shaped marks: shape 2 uses all nine points, shape 6 the first two.
        record({1024, 1, 2}, [](ByteWriter& w) {
            for (int i = 0; i < 9; ++i)
                w.pt(i, 0);
        }),
        record({1024, 1, 6}, [](ByteWriter& w) {
            for (int i = 0; i < 9; ++i)
                w.pt(i, 0);
        }),
        record({2048, 1, 0, 42, 0}, [](ByteWriter& w) { w.points({{1, 2}, {3, 4}}).i32(0); }),
        record({4096, 1, 7}, [](ByteWriter& w) { w.points({{9, 9}, {8, 8}}); }),
        record({2, 0}, [](ByteWriter& w) { w.points(rect(100, 100, 50, 50)).i32(0); }),
    };
    std::vector<std::vector<std::string>> groups;
    for (const std::string& r : records)
        groups.push_back({r});
    auto style = read_rows(v, groups);
    ASSERT_TRUE(style);
    const CPttn& piece = *style->m_plstPttns[0];

    ASSERT_TRUE(piece.m_pGrainLine);
    EXPECT_EQ(piece.m_listElements.front().get(), piece.m_pGrainLine);

    const CPttnElement* drill = find_type(piece, model::kElemDrillHole);
    ASSERT_TRUE(drill);
    EXPECT_EQ(codes_of(*drill), (std::vector<int32_t>{0x10300, 'x', 'o'}));
    // Notch width 300 and length 800 hundredths of a millimetre at 10 units per mm.
    EXPECT_EQ(points_of(*drill), (std::vector<CPoint>{{100, 200}, {40, 0}, {30, 80}}));
    EXPECT_EQ(drill->m_arNo, std::vector<int32_t>{1});

    ASSERT_EQ(piece.m_arTexts[0].size(), 1u);
    const CTextItem& text = piece.m_arTexts[0][0];
    EXPECT_EQ(text.m_text, "LABEL");
    EXPECT_EQ(text.m_font.lfHeight, 300);
    EXPECT_EQ(text.m_font.lfWidth, 200);
    EXPECT_EQ(text.m_font.lfFaceName, "SimSun");
    EXPECT_EQ(text.m_font.lfCharSet, 134);

    const CPttnElement* notch = find_type(piece, model::kElemNotch);
    const CPttnElement* drawn_notch = find_type(piece, model::kElemNotch, 1);
    ASSERT_TRUE(notch && drawn_notch);
    EXPECT_EQ(find_type(piece, model::kElemNotch, 3), nullptr) << "the pair of equal points is dropped";
    EXPECT_EQ(notch->m_arOnOutline, std::vector<int32_t>{1});
    EXPECT_EQ(drawn_notch->m_arOnOutline, std::vector<int32_t>{0});
    EXPECT_EQ(notch->m_single_attr1, 9);
    EXPECT_EQ(drawn_notch->m_single_attr1, 9);
    EXPECT_EQ(notch->m_single_attr2, 1) << "from the cut list";
    EXPECT_EQ(drawn_notch->m_single_attr2, 0);
    EXPECT_EQ(codes_of(*notch),
              (std::vector<int32_t>{(2 << 24) | (5 << 8) | (1 << 16) | (7 << 18), 1 | (2 << 8), 'f', 'f'}));
    EXPECT_EQ(points_of(*notch), (std::vector<CPoint>{{0, 100}, {30, 140}, {50, 0}, {25, 0}}));
    EXPECT_EQ(points_of(*drawn_notch)[0], CPoint(10, 100));

    ASSERT_EQ(piece.m_arDarts[0].size(), 1u) << "a dart with no half is not kept";
    const CPttnDart& dart = piece.m_arDarts[0][0];
    EXPECT_EQ(dart.m_nKind, 1);
    EXPECT_EQ(dart.m_values[5], 5) << "the sixth value is stored one higher";
    EXPECT_EQ(dart.m_values[9], 99);
    EXPECT_EQ(dart.m_points[2], CPoint(3, 3));

    ASSERT_EQ(piece.m_arPleats[0].size(), 1u);
    const CPttnPleat& pleat = piece.m_arPleats[0][0];
    EXPECT_EQ(pleat.m_nKind, 1);
    EXPECT_EQ(pleat.m_values, (std::vector<int32_t>{0, 3, 3, 5, 6, 7, 8, 9, 1, 11, 12}));
    EXPECT_EQ(pleat.m_segments[0].size(), 1u);

    const auto& aid = piece.m_arAidLines[0];
    ASSERT_EQ(aid.size(), 3u);
    EXPECT_EQ(aid[0].m_nType, styleio::detail::kElemAidPoint);
    EXPECT_EQ(points_of(aid[1]), (std::vector<CPoint>{{30, 40}}));
    EXPECT_EQ(aid[2].m_nType, model::kElemAidLine);
    EXPECT_EQ(aid[2].m_arRowAttrs[2], std::vector<int32_t>{2});
    EXPECT_EQ(aid[2].m_arRowAttrs[0], std::vector<int32_t>{5});
    const CPttnElement* end_notch = find_type(piece, model::kElemNotch, 2);
    ASSERT_TRUE(end_notch);
    EXPECT_EQ(codes_of(*end_notch)[0], (1 << 24) | (1 << 8));
    EXPECT_EQ(points_of(*end_notch)[1], CPoint(10, 0));

    const CPttnElement* shape2 = find_type(piece, 32);
    const CPttnElement* shape6 = find_type(piece, 36);
    ASSERT_TRUE(shape2 && shape6);
    EXPECT_EQ(points_of(*shape2), (std::vector<CPoint>{{0, 0}, {4, 0}, {3, 0}, {2, 0}, {6, 0}, {5, 0}, {8, 0}, {7, 0}, {1, 0}}));
    EXPECT_EQ(points_of(*shape6), (std::vector<CPoint>{{0, 0}, {1, 0}}));

    ASSERT_EQ(piece.m_arAidLines2[0].size(), 1u);
    EXPECT_EQ(piece.m_arAidLines2[0][0].m_arRowAttrs[2], std::vector<int32_t>{42});
    ASSERT_EQ(piece.m_arQuiltLines[0].size(), 1u);
    EXPECT_EQ(piece.m_arQuiltLines[0][0].m_nTag, 7);
    ASSERT_EQ(piece.m_arContours[0].size(), 1u);
    EXPECT_EQ(piece.m_arContours[0][0].m_variants[0].points, rect(100, 100, 50, 50));
    EXPECT_EQ(piece.m_arContours[0][0].m_group, static_cast<int32_t>(records.size()) - 1);
}

TEST(ElementRecords, UnknownKindIsRefused) {
    LetterHeader h;
    h.sizes.resize(1);
    LetterPiece p;
    p.fabrics = {{"A", {1}, {0}}};
    p.groups = {{kOutline150}, {record({3, 1, 2, 3})}};
    auto style = styleio::read_style_bytes(letter_file(styleio::kMagicVXSE, h, {p}), "x", options());
    ASSERT_FALSE(style);
    EXPECT_EQ(style.status().message_id(), styleio::kMsgIncomplete);
}

TEST(ElementRecords, PictureBlockIsReadAtItsOffsetAndTheStreamGoesOn) {
    LetterHeader h;
    h.version = 132;
    h.sizes.resize(1);
    // The pixel block goes into the junk before the piece mark, so it lies
    // before the record that names it.
    ByteWriter block;
    block.i32(1).i32(1).i32(0x26200A).i32(1).i32(1).i32(4).i32(0x26200A).u32(0x11223344);
    const size_t block_at = 12 + header_block(h).size();
    ByteWriter picture;
    picture.i32(0x80000).pt(0, 0).pt(10, 0).pt(10, 10).pt(0, 10).i32(1).u32(0xFF).i32(static_cast<int32_t>(block_at));
    LetterPiece p;
    p.fabrics = {{"A", {1}, {0}}};
    p.groups = {{outline_record(132, rect(0, 0, 100, 50))}, {picture.bytes()}, {kGrainX}};
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        styleio::ReadOptions o;
        o.read_pictures = keep;
        auto style = styleio::read_style_bytes(letter_file(styleio::kMagicVXSE, h, {p}, block.bytes()), "x", o);
        ASSERT_TRUE(style) << style.status().detail();
        const CPttn& piece = *(*style)->m_plstPttns[0];
        ASSERT_TRUE(piece.m_pGrainLine) << "the record after the picture was read in step";
        ASSERT_EQ(piece.m_arPictures[0].size(), keep ? 1u : 0u);
        if (keep) {
            const CPttnPicture& pic = piece.m_arPictures[0][0];
            EXPECT_EQ(pic.m_width, 1);
            EXPECT_EQ(pic.m_stride, 4);
            EXPECT_EQ(pic.m_pixels, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
            EXPECT_EQ(pic.m_corners[2], CPoint(10, 10));
        }
    }
}

TEST(ElementRecords, PictureBlocksFromVersion133AreZipped) {
    LetterHeader h;
    h.version = 133;
    h.sizes.resize(1);
    const std::string pixels("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    auto zipped = platform::zip_buffer_to_memory(pixels);
    ASSERT_TRUE(zipped);
    ByteWriter block;
    block.i32(2).i32(1).i32(0x26200A).i32(2).i32(1).i32(8).i32(0x26200A);
    block.i32(static_cast<int32_t>(zipped->size())).raw(*zipped);
    const size_t block_at = 12 + header_block(h).size();
    ByteWriter picture;
    picture.i32(0x80000).pt(0, 0).pt(10, 0).pt(10, 10).pt(0, 10).i32(1).u32(0xFF).i32(static_cast<int32_t>(block_at));
    LetterPiece p;
    p.fabrics = {{"A", {1}, {0}}};
    p.groups = {{outline_record(133, rect(0, 0, 100, 50))}, {picture.bytes()}, {kGrainX}};
    styleio::ReadOptions o;
    o.read_pictures = true;
    auto style = styleio::read_style_bytes(letter_file(styleio::kMagicVXSE, h, {p}, block.bytes()), "x", o);
    ASSERT_TRUE(style) << style.status().detail();
    const auto& pictures = (*style)->m_plstPttns[0]->m_arPictures[0];
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].m_pixels, std::vector<uint8_t>(pixels.begin(), pixels.end()));

    // A block whose archive does not hold the stated pixels refuses the file.
    std::string bad = block.bytes();
    bad[bad.size() - 10] ^= 0x55;
    auto refused = styleio::read_style_bytes(letter_file(styleio::kMagicVXSE, h, {p}, bad), "x", o);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().message_id(), styleio::kMsgIncomplete);
}

TEST(ElementRecords, AuxiliaryLineWithSubLines) {
    // Kind 130 from version 118 carries sub-lines after each of its two lines.
    const std::string line = record({512, 130, 0, 3, 4, 5, 6}, [](ByteWriter& w) {
        w.points({{0, 0}, {10, 0}});
        w.i32(2).points({{1, 1}, {2, 2}}).points({{3, 3}});
        w.i32(1).i32(130).i32(0).i32(33).i32(44).i32(55).i32(66).points({{7, 7}});
        w.i32(1).points({{8, 8}});
        w.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    });
    auto style = read_rows(150, {{kOutline150}, {line}, {kGrainX}});
    ASSERT_TRUE(style);
    const auto& list = style->m_plstPttns[0]->m_arAidLines[0];
    struct Row {
        std::array<int32_t, 5> attrs;
        int32_t number;
        size_t points;
    };
    const std::vector<Row> expected = {
        {{5, 6, 130, 3, 4}, 2, 2},   {{5, 6, 131, 3, 0}, 2, 2},      {{5, 6, 131, 3, 0}, 2, 1},
        {{55, 66, 130, 33, 0}, 2, 1}, {{55, 66, 131, 33, 0}, 1002, 1},
    };
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t a = 0; a < 5; ++a)
            EXPECT_EQ(list[i].m_arRowAttrs[a], std::vector<int32_t>{expected[i].attrs[a]});
        EXPECT_EQ(list[i].m_arNo, std::vector<int32_t>{expected[i].number});
        EXPECT_EQ(list[i].m_listItems.size(), expected[i].points);
    }
}
