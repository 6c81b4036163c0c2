#include <gtest/gtest.h>

#include "style_bytes.h"
#include "styleio/style_finish.h"
#include "styleio/style_reader.h"

using namespace style_test;

namespace {

std::vector<CPoint> points_of(const CPttnElement& e, int row = 0) {
    std::vector<CPoint> out;
    for (const CGradedItem& item : e.m_listItems)
        out.emplace_back(item.m_arX[row], item.m_arY[row]);
    return out;
}

std::unique_ptr<CStyle> read_letter(const LetterHeader& h, const std::vector<LetterPiece>& pieces,
                                    const styleio::ReadOptions& o = options()) {
    auto style = styleio::read_style_bytes(letter_file(styleio::kMagicVXSE, h, pieces), "x", o);
    EXPECT_TRUE(style) << style.status().message_id() << " " << style.status().detail();
    return style ? std::move(*style) : nullptr;
}

std::string drill(CPoint c) {
    ByteWriter w;
    w.i32(8).i32(1).pt(c).i32(0).i32(30).i32(0).i32(0).i32(0);
    return w.bytes();
}

std::string notches(const std::vector<std::pair<CPoint, CPoint>>& cut) {
    ByteWriter w;
    w.i32(32).i32(0).i32(2).i32(40).i32(0).i32(0).i32(0).i32(0).i32(static_cast<int32_t>(cut.size()));
    for (const auto& [p, q] : cut)
        w.pt(p).pt(q);
    w.i32(0);
    return w.bytes();
}

LetterHeader one_size(int32_t version = 150) {
    LetterHeader h;
    h.version = version;
    h.sizes = {{"S", ""}};
    return h;
}

}  // namespace

TEST(StyleFinish, RowsTurnToTheirGrainLine) {
    struct Row {
        const char* name;
        CPoint grain_end;
        std::vector<CPoint> outline;
        int32_t direction;
    };
    const std::vector<Row> rows = {
        {"along +x: untouched", {100, 0}, rect(0, 0, 100, 50), 0},
        {"along +y: turned by -90 degrees", {0, 100}, {{0, 100}, {0, 0}, {50, 0}, {50, 100}}, -900},
        {"along -x: turned by -180 degrees", {-100, 0}, {{100, 50}, {0, 50}, {0, 0}, {100, 0}}, -1800},
        {"both points equal: angle 0", {0, 0}, rect(0, 0, 100, 50), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LetterPiece p;
        p.fabrics = {{"A", {1}, {0}}};
        p.groups = {{outline_record(150, rect(0, 0, 100, 50))}, {grain_record({0, 0}, r.grain_end)}, {drill({20, 10})}};
        auto style = read_letter(one_size(), {p});
        ASSERT_TRUE(style);
        const CPttn& piece = *style->m_plstPttns[0];
        EXPECT_EQ(points_of(piece.m_arOutline[0]), r.outline);
        const CPttnElement& grain = *piece.m_pGrainLine;
        EXPECT_EQ(grain.m_listItems[0].m_arY[0], grain.m_listItems[1].m_arY[0]);
        EXPECT_GE(grain.m_listItems[1].m_arX[0], grain.m_listItems[0].m_arX[0]);
        const CPttnElement* hole = piece.m_listInternal.at(0);
        EXPECT_EQ(hole->m_listItems[1].m_arY[0], r.direction);
        EXPECT_EQ(hole->m_listItems[2].m_arX[0], 30) << "value points keep their values";
        // The companion holds the finished outline.
        EXPECT_EQ(piece.m_pSourcePttn->m_arOutline[0], piece.m_arOutline[0]);
    }
}

TEST(StyleFinish, OutlinesEndCounterClockwiseAtTheOrigin) {
    // Stored clockwise with y up and away from the origin.
    const std::vector<CPoint> clockwise = {{500, 500}, {500, 700}, {900, 700}, {900, 500}};
    LetterPiece p;
    p.fabrics = {{"A", {1}, {0}}};
    p.groups = {{outline_record(150, clockwise)}, {grain_record({0, 0}, {10, 0})}};
    auto style = read_letter(one_size(), {p});
    ASSERT_TRUE(style);
    const auto outline = points_of(style->m_plstPttns[0]->m_arOutline[0]);
    EXPECT_EQ(outline, (std::vector<CPoint>{{400, 0}, {400, 200}, {0, 200}, {0, 0}}));
    double twice_area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const CPoint& a = outline[i];
        const CPoint& b = outline[(i + 1) % outline.size()];
        twice_area += double(a.x) * b.y - double(b.x) * a.y;
    }
    EXPECT_GT(twice_area, 0) << "counter-clockwise with y up";
}

TEST(StyleFinish, SelectOutlineStartByTheSlopesAtTheLeftmostPoint) {
    struct Row {
        const char* name;
        std::vector<CPoint> in;
        int winding;
        bool reversed;
    };
    const std::vector<Row> rows = {
        {"counter-clockwise kept", rect(0, 0, 10, 10), 1, false},
        {"clockwise reversed", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, true},
        {"winding 0 reverses counter-clockwise", rect(0, 0, 10, 10), 0, true},
        {"repeated points skipped", {{0, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, true},
        {"two points left alone", {{0, 0}, {5, 5}}, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPttn piece;
        piece.SetRowCount(1);
        CPttnElement outline(model::kElemOutline);
        for (const CPoint& q : r.in) {
            CGradedItem item;
            item.AddSize(0, q.x, q.y);
            outline.m_listItems.push_back(item);
        }
        piece.m_arOutline.push_back(outline);
        styleio::detail::SelectOutlineStart(piece, 0, r.winding);
        std::vector<CPoint> expected = r.in;
        if (r.reversed)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(points_of(piece.m_arOutline[0]), expected);
    }
}

TEST(StyleFinish, NotchesPointingOutAreCutIntoTheOutline) {
    LetterPiece p;
    p.fabrics = {{"A", {1}, {0}}};
    // One notch leaves the outline outwards, one points inwards, one ends within 3 units of an edge.
    p.groups = {{outline_record(150, rect(0, 0, 1000, 500))},
                {grain_record({0, 0}, {10, 0})},
                {notches({{{500, 0}, {500, -100}}, {{0, 250}, {100, 250}}, {{1000, 250}, {1002, 250}}})}};
    auto style = read_letter(one_size(), {p});
    ASSERT_TRUE(style);
    const CPttn& piece = *style->m_plstPttns[0];
    std::vector<const CPttnElement*> left;
    for (const auto& e : piece.m_listElements) {
        if (e->m_nType == model::kElemNotch)
            left.push_back(e.get());
    }
    ASSERT_EQ(left.size(), 2u) << "the cut notch is gone; the others stay elements";
    EXPECT_EQ(left[0]->m_listItems[1].m_arX[0], 100);
    EXPECT_GT(piece.m_arOutline[0].m_listItems.size(), 4u);
}

TEST(StyleFinish, PairedPiecesSplitOverFabrics) {
    struct Row {
        const char* name;
        int32_t version;
        int32_t pair;
        std::vector<Fabric> fabrics;
        std::vector<int32_t> per_set;    // of each piece
        std::vector<int32_t> remaining;  // of each piece, row 0
        std::vector<int32_t> flip_permission;
    };
    const std::vector<Row> rows = {
        {"balanced pair stays one piece", 117, 4, {{"A", {2}, {1}}}, {2}, {20}, {1}},
        {"unbalanced pair: left and mirrored right", 117, 4, {{"A", {2}, {2}}}, {2, 0}, {20, 0}, {0, 0}},
        {"two fabrics, the second a clone", 117, 0, {{"A", {2}, {0}}, {"B", {1}, {0}}}, {2, 1}, {20, 10}, {1, 1}},
        {"the same in an old file", 116, 0, {{"A", {2}, {}}, {"B", {1}, {}}}, {2, 1}, {20, 10}, {1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LetterPiece p;
        p.pair = r.pair;
        p.fabrics = r.fabrics;
        p.groups = {{outline_record(r.version, {{0, 0}, {100, 0}, {100, 50}, {20, 50}})}, {grain_record({0, 0}, {10, 0})}};
        styleio::ReadOptions o;
        o.init_size_count = 10;
        auto style = read_letter(one_size(r.version), {p}, o);
        ASSERT_TRUE(style);
        ASSERT_EQ(style->m_plstPttns.size(), r.per_set.size());
        for (size_t i = 0; i < r.per_set.size(); ++i) {
            const CPttn& piece = *style->m_plstPttns[i];
            EXPECT_EQ(piece.m_rows[0].per_set, r.per_set[i]);
            EXPECT_EQ(piece.m_rows[0].remaining, r.remaining[i]);
            EXPECT_EQ(piece.m_bFlipPermitted, r.flip_permission[i]);
            EXPECT_EQ(piece.m_strFabric, r.fabrics[std::min(i, r.fabrics.size() - 1)].name);
            EXPECT_EQ(piece.m_nOrigOrder, static_cast<int32_t>(i));
        }
    }
    // The right piece of an unbalanced pair is the mirror image of the left.
    LetterPiece p;
    p.pair = 4;
    p.fabrics = {{"A", {2}, {2}}};
    p.groups = {{outline_record(117, {{0, 0}, {100, 0}, {100, 50}, {20, 50}})}, {grain_record({0, 0}, {10, 0})}};
    auto style = read_letter(one_size(117), {p});
    ASSERT_TRUE(style);
    const CPttn& left = *style->m_plstPttns[0];
    const CPttn& right = *style->m_plstPttns[1];
    EXPECT_EQ(left.m_nPairKind, 1);
    EXPECT_EQ(right.m_nPairKind, 2);
    EXPECT_EQ(right.m_rows[0].flip_allowed, 0);
    const auto lp = points_of(left.m_arOutline[0]);
    const auto rp = points_of(right.m_arOutline[0]);
    ASSERT_EQ(lp.size(), rp.size());
    EXPECT_NE(lp, rp);
}

TEST(StyleFinish, OldFilesTakeTheCountOfSizeZero) {
    LetterHeader h = one_size(116);
    h.sizes = {{"S", ""}, {"M", ""}};
    LetterPiece p;
    p.fabrics = {{"A", {2, 5}, {}}};
    const std::string outline = outline_record(116, rect(0, 0, 100, 50));
    const std::string grain = grain_record({0, 0}, {10, 0});
    p.groups = {{outline, outline}, {grain, grain}};
    auto style = read_letter(h, {p});
    ASSERT_TRUE(style);
    EXPECT_EQ(style->m_plstPttns[0]->m_rows[1].per_set, 2);
}

TEST(StyleFinish, CountCaptionGoesIntoTheDescriptionOnce) {
    struct Row {
        const char* name;
        std::vector<Fabric> fabrics;
        std::string description;
    };
    const std::vector<Row> rows = {
        {"uniform counts", {{"A", {2, 2}, {0, 0}}, {"B", {1, 1}, {0, 0}}}, "descA x 2 + B x 1 "},
        {"counts differ by size", {{"A", {2, 4}, {0, 0}}}, "descS:(A x 2 )M:(A x 4 )"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LetterHeader h;
        h.version = 117;
        h.sizes = {{"S", ""}, {"M", ""}};
        LetterPiece p;
        p.description = "desc";
        p.fabrics = r.fabrics;
        const std::string outline = outline_record(117, rect(0, 0, 100, 50));
        const std::string grain = grain_record({0, 0}, {10, 0});
        p.groups = {{outline, outline}, {grain, grain}};
        styleio::ReadOptions o;
        o.add_counts_to_description = true;
        auto style = read_letter(h, {p}, o);
        ASSERT_TRUE(style);
        const CPttn& piece = *style->m_plstPttns[0];
        EXPECT_EQ(piece.m_strDescription, r.description);
        EXPECT_EQ(piece.m_rows[0].description, "desc") << "the rows keep the text as read";
    }
}

TEST(StyleFinish, NotchesOfARowWithoutOutlineStay) {
    LetterHeader h;
    h.sizes = {{"S", ""}, {"M", ""}};
    LetterPiece p;
    const std::string grain = grain_record({0, 0}, {10, 0});
    const std::string notch = notches({{{500, 0}, {500, -100}}});
    p.groups = {{outline_record(150, rect(0, 0, 1000, 500)), ""}, {grain, grain}, {notch, notch}};
    auto style = read_letter(h, {p});
    ASSERT_TRUE(style);
    const CPttn& piece = *style->m_plstPttns[0];
    ASSERT_EQ(piece.m_listInternal.size(), 1u) << "the row-0 notch is cut, the row-1 notch has nothing to cut into";
    EXPECT_EQ(piece.m_listInternal[0]->m_arInSize, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(piece.m_arOutline[1].m_listItems.empty());
}
