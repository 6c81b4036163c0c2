// Files of older versions, built byte by byte in the layout each version had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/marker_doc.h"
#include "document/write_buffer.h"
#include "marker_bytes.h"
#include "marker_fixture.h"

namespace {

using marker_bytes::ByteWriter;
using marker_bytes::definition;
using marker_bytes::header;
using marker_bytes::nest_block;

// One marker "Denim" with guide lines and nothing placed.
void body(ByteWriter& w, int v) {
    definition(w, v);
    w.i32(0).i32(1);
    if (v >= 362)
        w.i32(1);
    if (v >= 206)
        w.i32(0);
    definition(w, v);
    w.str("Denim").i32(5000).f64(50.0);
    for (int k = 0; k < 7; ++k)
        w.f64(k);
    w.i32(0).i32(10).i32(5000);
    w.i32(1).i32(100).i32(1).i32(200);  // guide lines x, y
    if (v >= 326)
        w.i32(1).i32(200).i32(0);       // locked y, locked x
    w.i32(0).i32(0).i32(0);             // texts, print breaks, rectangles
    w.i32(0).i32(5000).i32(5000).i32(0).i32(0).i32(0);  // no picture
    w.i32(0);                           // styles
    w.i32(0).i32(0);                    // placement blocks: style counts
}

}  // namespace

TEST(MarkerVersions, HeaderGatesAndRefusals) {
    struct Row {
        const char* name;
        const char* magic;
        int version;
        int32_t state;  // the cut-plan state field, when the version has one
        int message;    // 0 when the file is read
        int32_t state_after;
        int32_t vertical_sets;
        int32_t section_v;
    };
    const Row rows[] = {
        {"current", "VXMF", 362, -1, 0, -1, -99, -99},
        {"newer than readable", "VXMF", 363, -1, 20097, 1, -99, -99},
        {"shared styles before 1.17", "KQMF", 116, -1, 20103, 1, -99, -99},
        {"foreign magic", "ABCD", 362, -1, 20103, 1, -99, -99},
        {"3.43 has no block whatever its state", "VXMF", 343, 0, 0, -1, -99, -99},
        {"3.42 without a plan", "VXMF", 342, -1, 0, 1, -99, -99},
        {"3.42 skips the older block", "VXMF", 342, 0, 0, 1, -99, -99},
        {"3.58 has no vertical section", "VXMF", 358, 0, 0, 0, -99, -99},
        {"3.59 has no vertical sets", "VXMF", 359, 0, 0, 0, -99, 7},
        {"3.60 has the vertical sets last", "VXMF", 360, 0, 0, 0, 23, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ByteWriter w;
        header(w, r.magic, r.version);
        if (r.version >= 342)
            w.i32(r.state);
        if (r.version > 343 && r.state == 0)
            nest_block(w, r.version);
        if (r.version == 342 && r.state == 0)
            w.i32(1).f64(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8).i32(9).i32(10).i32(11).i32(12).f64(13);
        body(w, r.version);

        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        doc.m_cut_plan_state = 1;  // what the program held before
        doc.m_nest_block.VerticalSetsInMaxColor = -99;
        doc.m_nest_block.NestSectionV = -99;
        const bool read = doc.ReadMarkerFile(w.bytes(), "old.mkr", false);
        EXPECT_EQ(read, r.message == 0);
        EXPECT_EQ(prompt.message_ids(), r.message ? std::vector<int>{r.message} : std::vector<int>{});
        EXPECT_EQ(doc.m_cut_plan_state, r.state_after);
        EXPECT_EQ(doc.m_nest_block.VerticalSetsInMaxColor, r.vertical_sets);
        EXPECT_EQ(doc.m_nest_block.NestSectionV, r.section_v);
        if (!read)
            continue;
        EXPECT_EQ(doc.m_version_read, r.version);
        EXPECT_EQ(doc.m_carried, 9);
        ASSERT_EQ(doc.m_set.Count(), 1);
        EXPECT_EQ(doc.m_set.At(0)->m_name, "Denim");
        if (r.state_after == 0) {
            EXPECT_EQ(doc.m_nest_block.NestTime, 1);
            EXPECT_EQ(doc.m_nest_block.NestEfficiency, 2.0);
            EXPECT_EQ(doc.m_nest_block.NotLimitMarkerLength, 19);
            EXPECT_EQ(doc.m_nest_block.OverlapDis, 20.0);
        }
    }
}

TEST(MarkerVersions, OlderBodiesGetTheStatedDefaults) {
    struct Row {
        int version;
        int32_t buffer_width;
        double weight;
        double overlap;
        int32_t reserved;
        int32_t cut_order;
        size_t locked;
        int32_t database_id;
    };
    // The cut-order index is the current setting (5) from 3.34 on, -1 before.
    const Row rows[] = {
        {362, 90000, 0.5, 1.5, 6, 5, 1, 77},    {356, 90000, 0.5, 1.5, 6, 5, 1, 77},
        {355, 140000, 0.5, 1.5, 6, 5, 1, 77},   {334, 140000, 0.5, 1.5, 6, 5, 1, 77},
        {333, 140000, 0.5, 1.5, 6, -1, 1, 77},  {330, 140000, 0.5, 1.5, -1, -1, 1, 77},
        {327, 140000, 0.5, 0.0, -1, -1, 1, -1}, {325, 140000, 0.5, 0.0, -1, -1, 0, -1},
        {320, 140000, 0.0, 0.0, -1, -1, 0, -1}, {206, 140000, 0.0, 0.0, -1, -1, 0, -1},
        {203, 140000, 0.0, 0.0, -1, -1, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        ByteWriter w;
        header(w, "VXMF", r.version);
        if (r.version >= 342)
            w.i32(-1);
        body(w, r.version);
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        doc.m_cut_order_setting = 5;
        ASSERT_TRUE(doc.ReadMarkerFile(w.bytes(), "old.mkr", false));
        const CMarkerDef& def = doc.m_set.At(0)->m_def;
        EXPECT_EQ(def.m_buffer_width, r.buffer_width);
        EXPECT_EQ(def.m_fabric_weight, r.weight);
        EXPECT_EQ(def.m_max_overlap, r.overlap);
        EXPECT_EQ(def.m_reserved_index, r.reserved);
        EXPECT_EQ(def.m_cut_order_index, r.cut_order);
        EXPECT_EQ(doc.m_set.At(0)->m_annotations.locked_y.size(), r.locked);
        EXPECT_EQ(doc.m_database_id, r.database_id);
        EXPECT_EQ(doc.m_def.m_cut_order_index, r.cut_order);
    }
}

TEST(MarkerVersions, LayoutsThisReaderDoesNotTakeAreRefusedCleanly) {
    for (const auto& [magic, version] : {std::pair{"VXMF", 121}, std::pair{"VXMF", 202}, std::pair{"KQMF", 205}}) {
        SCOPED_TRACE(version);
        ByteWriter w;
        header(w, magic, version);
        body(w, 362);
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        EXPECT_FALSE(doc.ReadMarkerFile(w.bytes(), "old.mkr", false));
        EXPECT_EQ(prompt.message_ids(), std::vector<int>{20097});
    }
}

namespace {

struct PieceRow {
    int32_t placed = 3;
    int32_t remaining = 4;
    int32_t buffer = 25;  // one value before 127
    int32_t rows = 1;     // size rows, each stored alike
    // Sub-records as stored, when not empty: the element list, the outline
    // rows, the inner rows (1.02 to 1.22) and the old placed copies.
    std::string elements;
    std::string outline;
    std::string inner;
    std::string old_copies;
};

PieceRow stored(int32_t placed, int32_t remaining, int32_t buffer) {
    PieceRow row;
    row.placed = placed;
    row.remaining = remaining;
    row.buffer = buffer;
    return row;
}

void tail_lists(ByteWriter& w, int v, const PieceRow& row);

// A piece record of one size row as version v stored it, followed by the
// sentinel 12345.
std::string piece_record(int v, const PieceRow& row) {
    ByteWriter w;
    if (v >= 327)
        w.i32(8);
    w.str("sleeve").str("SL").str("Denim");
    if (v >= 204)
        w.str("kind");
    if (v >= 200)
        w.str("further");
    w.str("desc");
    if (v >= 200)
        w.i32(2);
    if (v >= 337)
        w.i32(0);
    if (v >= 205)
        w.i32(3).i32(4);
    if (v < 338)
        w.i32(2);  // pieces per garment of every row
    w.i32(1);
    if (v >= 213)
        w.f64(1.5);
    w.i32(row.rows);
    for (int32_t r = 0; r < row.rows; ++r) {
        w.i32(0).str("M").str("m").str("medium");
        if (v >= 338)
            w.i32(6);
        w.i32(row.placed).i32(row.remaining);
        if (v >= 108)
            w.i32(5).i32(2);
        if (v >= 127)
            w.i32(10).i32(20).i32(30).i32(40);
        else if (v >= 117)
            w.i32(row.buffer);
        if (v >= 117)
            w.i32(7);
        if (v >= 210)
            w.i32(1);
        w.i32(1).i32(2).i32(3).i32(1).i32(0).i32(0);
        if (v >= 208)
            w.i32(9);
        if (v < 114)
            w.i32(0).i32(0);
        if (v < 124)
            w.f64(0).i32(0);
        w.f64(0.25);
        if (v == 323)
            w.i32(1).i32(2).i32(3);
        else if (v == 324)
            w.i32(1).i32(2).i32(3).i32(4).i32(0);
        else if (v >= 325 && v <= 340)
            w.i32(1).i32(2).i32(3).i32(0);
        else if (v >= 341)
            w.i32(1).i32(1).i32(2).i32(3).i32(0);
    }
    if (v >= 124)
        w.f64(1.0).f64(2.0);
    else if (v >= 109)
        w.f64(5.0).f64(0.0);
    if (v >= 128)
        w.f64(0.0).f64(0.0);
    if (v >= 300)
        w.i32(1).i32(0);
    if (v >= 119)
        w.i32(5);
    std::string bytes = w.bytes();
    bytes += row.elements.empty() ? std::string(4, '\0') : row.elements;
    bytes += row.outline.empty() ? std::string(4, '\0') : row.outline;
    ByteWriter rest;
    if (v >= 300)
        rest.i32(0);  // net-line rows
    bytes += rest.bytes();
    if (v >= 102 && v <= 122)
        bytes += row.inner.empty() ? std::string(4, '\0') : row.inner;
    ByteWriter tail;
    tail_lists(tail, v, row);
    return bytes + tail.bytes();
}

void tail_lists(ByteWriter& w, int v, const PieceRow& row) {
    if (v >= 300)
        w.i32(0).i32(0).i32(0).i32(0);
    if (v >= 339)
        w.i32(0);
    w.i32(0);         // text labels
    if (v >= 102)
        w.i32(0);
    if (v >= 300)
        w.i32(0);
    if (v >= 350)
        w.i32(0);
    if (v >= 300)
        w.i32(0);
    if (v >= 313)
        w.i32(0);
    if (v >= 201)
        w.i32(0);     // companion rebuilt from the piece
    else if (v == 109)
        w.i32(0).i32(0).i32(0).i32(0).i32(0);  // companion: elements, outline, inner rows, texts, lines
    else if (v >= 110 && v <= 122)
        w.i32(0).i32(0);  // companion: outline rows, inner rows
    else if (v >= 110)
        w.i32(0);         // companion: outline rows
    if (!row.old_copies.empty())
        w.raw(row.old_copies);
    w.i32(12345);
}

}  // namespace

TEST(MarkerVersions, PieceRecordGates) {
    struct Row {
        int version;
        PieceRow stored;
        int32_t per_set;
        int32_t unmirrored, mirrored;
        CRect buffer;  // left, top, right, bottom
        int32_t sides, rect_buffer, fold;
        int32_t symmetric, cut_sym, cut_start, cut_end, cut_dir;
        double tilt, zoom_x;
    };
    const double r5 = (1.0 / (1.0 - 0.05) - 1.0) * 100.0;
    const Row rows[] = {
        {362, {}, 6, 5, 2, CRect(10, 30, 20, 40), 7, 1, 2, 1, 1, 2, 3, 0, 1.5, 1.0},
        {341, {}, 6, 5, 2, CRect(10, 30, 20, 40), 7, 1, 2, 1, 1, 2, 3, 0, 1.5, 1.0},
        {330, {}, 2, 5, 2, CRect(10, 30, 20, 40), 7, 1, 2, 1, 0, 2, 3, 0, 1.5, 1.0},
        {324, {}, 2, 5, 2, CRect(10, 30, 20, 40), 7, 1, 2, 1, 0, 4, 3, 0, 1.5, 1.0},
        {323, {}, 2, 5, 2, CRect(10, 30, 20, 40), 7, 1, 2, 0, 0, -1, -1, 1, 1.5, 1.0},
        {120, stored(3, 4, -50), 2, 5, 2, CRect(0, 0, 0, 0), 7, 0, 2, 0, 0, -1, -1, 1, 0.0, r5},
        {118, stored(3, 4, 25), 2, 5, 2, CRect(25, 25, 25, 25), 7, 0, 2, 0, 0, -1, -1, 1, 0.0, r5},
        {110, {}, 2, 5, 2, CRect(0, 0, 0, 0), 15, 0, 2, 0, 0, -1, -1, 1, 0.0, r5},
        {105, stored(3, 4, 0), 2, 4, 3, CRect(0, 0, 0, 0), 15, 0, 0, 0, 0, -1, -1, 1, 0.0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        CMarkerSet set;
        set.m_version = r.version;
        CReadBuffer in(piece_record(r.version, r.stored));
        CStyle style;
        CPttn& piece = *style.AddPttn(std::make_unique<CPttn>());
        set.ReadPttn(in, piece, nullptr, 0, BodyReadState{});
        ASSERT_FALSE(in.failed());
        int32_t sentinel = 0;
        EXPECT_TRUE(in.ReadInt(sentinel));
        EXPECT_EQ(sentinel, 12345);
        ASSERT_EQ(piece.RowCount(), 1);
        const PttnRow& row = piece.m_rows[0];
        EXPECT_EQ(row.per_set, r.per_set);
        EXPECT_EQ(row.unmirrored, r.unmirrored);
        EXPECT_EQ(row.mirrored, r.mirrored);
        EXPECT_EQ(row.buffer, r.buffer);
        EXPECT_EQ(row.buffer_sides, r.sides);
        EXPECT_EQ(row.rect_buffer, r.rect_buffer);
        EXPECT_EQ(row.fold_mode, r.fold);
        EXPECT_EQ(row.symmetric, r.symmetric);
        EXPECT_EQ(row.cut_sym, r.cut_sym);
        EXPECT_EQ(row.cut_start, r.cut_start);
        EXPECT_EQ(row.cut_end, r.cut_end);
        EXPECT_EQ(row.cut_dir, r.cut_dir);
        EXPECT_EQ(piece.m_dMaxTilt, r.tilt);
        EXPECT_NEAR(piece.m_dZoomX, r.zoom_x, 1e-12);
        EXPECT_EQ(piece.m_arTexts.size(), 1u);  // one empty list per row
        EXPECT_EQ(piece.m_arDarts.size(), r.version >= 300 ? 0u : 1u);
        ASSERT_NE(piece.m_pSourcePttn, nullptr);
    }
    EXPECT_NEAR(r5, 5.2631578947, 1e-9);
}

namespace {

// One placement group of `copies` copies of size 0, as version v stored it.
std::string placement_group(int v, int copies, int32_t fold, int32_t push, double angle, int32_t mirrored) {
    ByteWriter w;
    w.i32(copies);
    for (int c = 0; c < copies; ++c) {
        w.i32(0);
        if (v >= 207)
            w.i32(4);
        if (v >= 302)
            w.i32(1);
        if (v >= 353)
            w.i32(1);
        if (v >= 354)
            w.i32(1);
        if (v >= 302)
            w.i32(1);
        if (v >= 315)
            w.i32(1);
        if (v >= 212)
            w.i32(1);
        w.i32(2).i32(fold).i32(0).f64(100.0).f64(200.0).f64(angle).i32(mirrored).i32(0).i32(0).i32(7);
        if (v >= 325) {
            w.i32(1);
            if (v >= 341)
                w.i32(1);
            w.i32(2).i32(3).i32(0);
        } else if (v <= 323) {
            w.i32(2).i32(0);
        }
        w.i32(push).i32(1).i32(2).i32(3).i32(4).i32(15);
        if (v >= 348)
            w.i32(2).i32(1).i32(0);
        if (v >= 210)
            w.i32(0);
        if (v >= 322)
            w.i32(0);
        if (v >= 355)
            w.i32(0);
        if (v >= 350)
            w.i32(0);
        if (v >= 352)
            w.i32(0).i32(0).i32(0).i32(0);
        if (v == 323 || v == 324)
            w.i32(1).i32(2).i32(3);
        if (v == 324)
            w.i32(2).i32(0);
        if (v >= 317)
            w.f64(0.0).f64(0.0);
        if (v < 318)
            w.i32(0);
    }
    w.i32(12345);
    return w.bytes();
}

}  // namespace

TEST(MarkerVersions, PlacementRecordGates) {
    struct Row {
        const char* name;
        int version;
        int32_t fold, push;
        double angle;
        int32_t mirrored;
        int32_t group, bound, locked;
        std::vector<uint32_t> plies;
        int32_t fold_after, mirrored_after;
    };
    const Row rows[] = {
        {"current", 362, 0, 0, 30.0, 0, 4, 1, 1, {1, 0}, 0, 0},
        {"3.01: neither bound nor locked", 301, 0, 0, 30.0, 0, 4, 0, 0, {1, 1, 1}, 0, 0},
        {"3.47: one flag of 1 per ply", 347, 0, 0, 30.0, 0, 4, 1, 1, {1, 1, 1}, 0, 0},
        {"3.24", 324, 0, 0, 30.0, 0, 4, 1, 1, {1, 1, 1}, 0, 0},
        {"folded up, pushed up, turned: folded down", 362, 1, 1, 30.0, 1, 4, 1, 1, {1, 0}, 2, 0},
        {"folded down, pushed down, not turned: kept", 362, 2, 2, 0.0, 1, 4, 1, 1, {1, 0}, 2, 1},
        {"mirrored", 362, 0, 0, 30.0, 1, 4, 1, 1, {1, 0}, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CMarker marker;
        marker.m_def.m_plies = 3;
        CStyle& style = *marker.m_styles.emplace_back(fixture::style("s", 3));
        CPttn& piece = *style.AddPttn(fixture::piece("front", "Denim", 3, 20000, 30000, false));
        CMarkerSet set;
        set.m_version = r.version;
        CReadBuffer in(placement_group(r.version, 2, r.fold, r.push, r.angle, r.mirrored));
        set.ReadPlacedCopies(in, 0, piece, marker, 1);
        ASSERT_FALSE(in.failed());
        int32_t sentinel = 0;
        EXPECT_TRUE(in.ReadInt(sentinel));
        EXPECT_EQ(sentinel, 12345);
        ASSERT_EQ(marker.m_placed.size(), 2u);
        EXPECT_EQ(piece.m_arPlacedCopies.size(), 2u);
        const CPttn& copy = *marker.m_placed[1];
        EXPECT_EQ(copy.m_pStylePttn, &piece);
        EXPECT_EQ(copy.m_nGroupId, r.group);
        EXPECT_EQ(copy.m_bTied, r.bound);
        EXPECT_EQ(copy.m_locked, r.locked);
        EXPECT_EQ(copy.m_arDefect, r.plies);
        EXPECT_EQ(copy.m_rows[0].fold_mode, r.fold_after);
        EXPECT_EQ(copy.m_bMirrored, r.mirrored_after);
        EXPECT_EQ(copy.m_offset_x, 100.0);
        EXPECT_EQ(copy.m_iQueue, 2);
        EXPECT_EQ(copy.m_nOutputOrder, 7);
        EXPECT_FALSE(copy.m_ptsOutline.empty());
        if (r.version == 324) {
            EXPECT_EQ(piece.m_rows[0].cut_start, 2);  // kept with the style piece
            EXPECT_EQ(piece.m_rows[0].cut_dir, 0);
        }
    }
}

TEST(MarkerVersions, PliesBeyondAnyCuttingTableAreDamageBefore348) {
    // Before 3.48 each copy gets one flag per ply of its marker.
    CMarker marker;
    marker.m_def.m_plies = 2'000'000'000;
    CStyle& style = *marker.m_styles.emplace_back(fixture::style("s", 3));
    CPttn& piece = *style.AddPttn(fixture::piece("front", "Denim", 3, 20000, 30000, false));
    CMarkerSet set;
    set.m_version = 347;
    CReadBuffer in(placement_group(347, 1, 0, 0, 0.0, 0));
    set.ReadPlacedCopies(in, 0, piece, marker, 1);
    EXPECT_TRUE(in.failed());
    EXPECT_TRUE(marker.m_placed.empty());
    EXPECT_TRUE(piece.m_arPlacedCopies.empty());
}

// The outline is built only once the whole record is read, so a record cut
// short must not leave its copy behind unbuilt; the copies before it stay.
TEST(MarkerVersions, ACopyWhoseRecordIsCutShortIsDropped) {
    CMarker marker;
    CStyle& style = *marker.m_styles.emplace_back(fixture::style("s", 3));
    CPttn& piece = *style.AddPttn(fixture::piece("front", "Denim", 3, 20000, 30000, false));
    const std::string group = placement_group(362, 2, 0, 0, 30.0, 0);
    CMarkerSet set;
    CReadBuffer in(group.substr(0, group.size() - 4 - 20));  // the sentinel and the last copy's tail
    set.ReadPlacedCopies(in, 0, piece, marker, 1);
    EXPECT_TRUE(in.failed());
    ASSERT_EQ(marker.m_placed.size(), 1u);
    EXPECT_EQ(piece.m_arPlacedCopies, std::vector<CPttn*>{marker.m_placed[0].get()});

    const std::unique_ptr<CPttn> want = piece.CloneRows(0, true);
    want->m_offset_x = 100.0;
    want->m_offset_y = 200.0;
    want->m_dAngle = 30.0;
    want->Rebuild();
    EXPECT_EQ(marker.m_placed[0]->m_ptsOutline, want->m_ptsOutline);
    EXPECT_EQ(marker.m_placed[0]->m_rcOutline, want->m_rcOutline);
}

TEST(MarkerVersions, ACopyOfASizeThePieceLacksIsRefused) {
    CMarker marker;
    CStyle& style = *marker.m_styles.emplace_back(fixture::style("s", 2));
    CPttn& piece = *style.AddPttn(fixture::piece("front", "Denim", 2, 20000, 30000, false));
    ByteWriter w;
    w.i32(1).i32(7);  // size index 7
    w.i32(0);
    CMarkerSet set;
    CReadBuffer in(w.bytes() + std::string(400, '\0'));
    set.ReadPlacedCopies(in, 0, piece, marker, 1);
    EXPECT_TRUE(in.failed());
    EXPECT_TRUE(marker.m_placed.empty());
}

TEST(MarkerVersions, NotchOutlineSidesAreWorkedOutForOldFiles) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    // "front" has a net line whose top edge runs 100 below the outline's.
    CPttn& front = *doc.m_set.At(0)->m_styles[0]->m_plstPttns[0];
    CPttnElement* notch = nullptr;
    for (const auto& e : front.m_listElements)
        if (e->m_nType == model::kElemNotch)
            notch = e.get();
    ASSERT_NE(notch, nullptr);
    struct Row {
        const char* name;
        int32_t x, y;
        bool has_net;
        int32_t flag;
    };
    for (const Row& r : {Row{"nearer the outline", 5000, 20, true, 1}, Row{"nearer the net line", 5000, 90, true, 0},
                         Row{"as near to both", 5000, 50, true, 1}, Row{"no net line", 5000, 90, false, 1}}) {
        SCOPED_TRACE(r.name);
        CGradedItem& last = notch->m_listItems.back();
        last.m_arX.assign(3, r.x);
        last.m_arY.assign(3, r.y);
        notch->m_arOnOutline.assign(3, 7);
        front.m_bHasNetLine = r.has_net ? 1 : 0;
        doc.UpdateOutlineSideFlags();
        EXPECT_EQ(notch->m_arOnOutline, std::vector<int32_t>(3, r.flag));
    }
}

namespace {

// Reads one piece record into a fresh style piece of a one-marker file.
struct OldPiece {
    CMarker marker;
    CStyle* style = nullptr;
    CPttn* piece = nullptr;
    bool failed = true;
    int32_t sentinel = 0;

    OldPiece(int v, PieceRow row) {
        if (row.old_copies.empty())
            row.old_copies = std::string(4, '\0');  // no copies
        style = marker.m_styles.emplace_back(std::make_unique<CStyle>()).get();
        style->SetSizeCount(1);
        piece = style->AddPttn(std::make_unique<CPttn>());
        CMarkerSet set;
        set.m_version = v;
        CReadBuffer in(piece_record(v, row));
        set.ReadPttn(in, *piece, &marker, 1, BodyReadState{});
        in.ReadInt(sentinel);
        failed = in.failed();
    }
};

}  // namespace

TEST(MarkerVersions, ElementsOfVersion101) {
    // Grain line, two notches and an old auxiliary line of kind 8; before
    // 1.24 internal elements carry their number after each size entry.
    ByteWriter e;
    e.i32(5);
    e.i32(1).i32(2).i32(1).i32('a').i32(0).i32(0).i32(0).i32(0).i32(1).i32('a').i32(100).i32(0).i32(0).i32(0);
    for (int n = 1; n <= 2; ++n)
        e.i32(13).i32(1).i32(1).i32('n' | (5 << 18)).i32(10 * n).i32(0).i32(n).i32(0).i32(0);
    e.i32(8).i32(2).i32(1).i32(0).i32(0).i32(10).i32(0).i32(0).i32(1).i32(0).i32(50).i32(10).i32(0).i32(0);
    // A drill hole of files before 1.04 gains its size point from the notch settings.
    e.i32(2).i32(1).i32(1).i32('o').i32(30).i32(40).i32(3).i32(0).i32(0);
    ByteWriter outline;
    outline.i32(1).i32(4).i32('a').i32(0).i32(0).i32('a').i32(100).i32(0).i32('a').i32(100).i32(100).i32('a').i32(0).i32(100);
    PieceRow row;
    row.elements = e.bytes();
    row.outline = outline.bytes();
    OldPiece read(101, row);
    ASSERT_FALSE(read.failed);
    EXPECT_EQ(read.sentinel, 12345);
    const CPttn& piece = *read.piece;
    ASSERT_NE(piece.m_pGrainLine, nullptr);
    EXPECT_EQ(piece.m_pGrainLine->m_listItems.size(), 2u);
    ASSERT_EQ(piece.m_listInternal.size(), 3u);
    EXPECT_EQ(piece.m_listInternal[1]->m_nType, model::kElemNotch);
    EXPECT_EQ(piece.m_listInternal[1]->m_arNo[0], 2);
    EXPECT_EQ(piece.m_listInternal[1]->m_arValue[0], 5);  // bits 18 to 23 of the code
    EXPECT_EQ(piece.m_listElements.size(), 4u);
    const CPttnElement& drill = *piece.m_listInternal[2];
    ASSERT_EQ(drill.m_listItems.size(), 2u);
    const CGradedItem& size_point = drill.m_listItems[1];
    EXPECT_EQ(size_point.m_arCode, std::vector<int32_t>{'o'});
    EXPECT_EQ(size_point.m_arX, std::vector<int32_t>{1000});  // notch length 10 mm at 100 units per mm
    EXPECT_EQ(size_point.m_arY, std::vector<int32_t>{100});
    ASSERT_EQ(piece.m_arAidLines.size(), 1u);
    ASSERT_EQ(piece.m_arAidLines[0].size(), 1u);
    const CPttnElement& line = piece.m_arAidLines[0][0];
    EXPECT_EQ(line.m_nType, model::kElemAidLine);
    EXPECT_EQ(CGradedItem::At(line.m_arRowAttrs[2], 0), 2);
}

TEST(MarkerVersions, InnerRowsOfOldFilesBecomeAuxiliaryLinesWhereTheyPart) {
    ByteWriter outline;
    outline.i32(1).i32(4).i32('a').i32(0).i32(0).i32('a').i32(100).i32(0).i32('a').i32(100).i32(100).i32('a').i32(0).i32(100);
    struct Row {
        const char* name;
        std::vector<CPoint> inner;
        std::vector<CPoint> line;
    };
    const Row rows[] = {
        {"same ring", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {}},
        {"shares the top edge", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {{100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {"shares nothing", {{10, 10}, {90, 10}, {50, 90}}, {{10, 10}, {90, 10}, {50, 90}, {10, 10}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ByteWriter inner;
        inner.i32(1).i32(static_cast<int32_t>(r.inner.size()));
        for (const CPoint& p : r.inner)
            inner.i32(0).i32(p.x).i32(p.y);
        PieceRow row;
        row.outline = outline.bytes();
        row.inner = inner.bytes();
        OldPiece read(120, row);
        ASSERT_FALSE(read.failed);
        EXPECT_EQ(read.sentinel, 12345);
        ASSERT_EQ(read.piece->m_arAidLines.size(), 1u);
        std::vector<CPoint> got;
        for (const CPttnElement& line : read.piece->m_arAidLines[0])
            for (const CGradedItem& p : line.m_listItems)
                got.emplace_back(p.m_arX[0], p.m_arY[0]);
        EXPECT_EQ(got, r.line);
    }
}

TEST(MarkerVersions, PlacedCopiesInsideOldPieceRecords) {
    // Version 1.20: on the marker, size 0, fold 0, a three-point outline,
    // offsets, a quarter turn in radians, unmirrored, the cutting start and
    // direction, then the buffer outline (the row has a buffer of 25).
    ByteWriter copies;
    copies.i32(1).i32(0).i32(0);
    copies.i32(3).i32(0).i32(0).i32(100).i32(0).i32(0).i32(100);
    copies.f64(500.0).f64(700.0).f64(std::acos(-1.0) / 2).i32(0);
    copies.i32(0).i32(0).i32(0).i32(0);  // two values of the copy, two reserved
    copies.i32(6).i32(2).i32(0);         // copy value, cut start, direction
    copies.i32(0);
    copies.i32(4).i32(-25).i32(-25).i32(125).i32(-25).i32(125).i32(125).i32(-25).i32(125);
    PieceRow row;
    row.old_copies = copies.bytes();
    OldPiece read(120, row);
    ASSERT_FALSE(read.failed);
    EXPECT_EQ(read.sentinel, 12345);
    ASSERT_EQ(read.marker.m_placed.size(), 1u);
    const CPttn& copy = *read.marker.m_placed[0];
    EXPECT_EQ(copy.m_pStylePttn, read.piece);
    EXPECT_EQ(read.piece->m_arPlacedCopies.size(), 1u);
    EXPECT_NEAR(copy.m_dAngle, 90.0, 1e-9);
    EXPECT_EQ(copy.m_offset_x, 500.0);
    EXPECT_EQ(copy.m_ptsOutline, (std::vector<CPoint>{{0, 0}, {100, 0}, {0, 100}}));
    EXPECT_EQ(copy.m_ptsBuffer.size(), 4u);
    EXPECT_EQ(copy.m_rows[0].cut_start, 2);
    EXPECT_EQ(copy.m_rows[0].cut_dir, 0);
    EXPECT_EQ(copy.m_rows[0].cut_end, -1);
}

// Before 1.24 an element stores nothing per size row, yet holds its per-size
// tables in memory: a file of many elements and many rows, a few megabytes
// long, must be refused before it asks for tens of gigabytes.
TEST(MarkerVersions, OldElementsCannotAskForMemoryQuadraticInTheFile) {
    constexpr int32_t kElements = 100000;
    ByteWriter e;
    e.i32(kElements);
    for (int32_t i = 0; i < kElements; ++i)
        e.i32(13).i32(0);  // a notch without points
    PieceRow row;
    row.rows = 5000;
    row.elements = e.bytes();
    OldPiece read(101, row);
    EXPECT_TRUE(read.failed);
    EXPECT_LT(read.piece->m_listElements.size(), static_cast<size_t>(kElements));

    // The same elements over few rows are an ordinary file.
    row.rows = 2;
    OldPiece small(101, row);
    EXPECT_FALSE(small.failed);
    EXPECT_EQ(small.sentinel, 12345);
    EXPECT_EQ(small.piece->m_listElements.size(), static_cast<size_t>(kElements));
}
