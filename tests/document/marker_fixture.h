#pragma once
// Small documents built in code for the document and marker-file tests.
#include <memory>
#include <string>
#include <vector>

#include "document/marker_doc.h"
#include "model/pttn.h"
#include "model/style.h"

namespace fixture {

inline CGradedItem point(int32_t code, int32_t x, int32_t y, int32_t attribute = -1, int32_t sixth = 0) {
    CGradedItem p;
    p.AddSize(code, x, y);
    p.m_arPointId.push_back(attribute);
    p.m_arSegCode.push_back(sixth);
    return p;
}

// A point graded over `sizes` rows, growing by `step` per size.
inline CGradedItem graded(int sizes, int32_t code, int32_t x, int32_t y, int32_t step) {
    CGradedItem p;
    for (int s = 0; s < sizes; ++s)
        p.AddSize(code, x + s * step, y + s * step);
    return p;
}

inline std::unique_ptr<CPttnElement> element(int32_t type, int rows, std::vector<CGradedItem> points) {
    auto e = std::make_unique<CPttnElement>(type);
    e->ResizeRows(rows);
    for (auto& attrs : e->m_arRowAttrs)
        attrs.assign(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        e->m_arNo[r] = r + 1;
        e->m_arValue[r] = 7 * r;
        e->m_arInSize[r] = r == 1 ? 0 : 1;
    }
    e->m_listItems = std::move(points);
    return e;
}

inline CPttnElement line(int32_t type, std::vector<CPoint> pts, bool with_attributes) {
    CPttnElement e(type);
    for (const CPoint& p : pts) {
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        if (with_attributes) {
            item.m_arPointId.push_back(3);
            item.m_arSegCode.push_back(-2);
        }
        e.m_listItems.push_back(std::move(item));
    }
    return e;
}

// A graded piece of `rows` sizes with an element of every kind the file carries.
inline std::unique_ptr<CPttn> piece(const std::string& name, const std::string& fabric, int rows, int32_t w,
                                    int32_t h, bool rich) {
    auto p = std::make_unique<CPttn>();
    p->m_piece_id = 4000 + w;
    p->m_strPttnName = name;
    p->m_strCode = name + "-code";
    p->m_strFabric = fabric;
    p->m_strFabricKind = "\xE9\x9D\xA2\xE5\xB8\x83";  // 面布
    p->m_further_text = "further";
    p->m_strDescription = "description of " + name;
    p->m_nOrigOrder = 3;
    p->m_bFlipPermitted = 0;
    p->m_int_c = 11;
    p->m_int_d = -12;
    p->m_int_g = 13;
    p->m_nPairKind = 5;
    p->m_dMaxTilt = 2.5;
    p->m_dZoomX = 1.5;
    p->m_dZoomY = 2.25;
    p->m_style_shrink_x = 1.0;
    p->m_style_shrink_y = 0.5;
    p->m_bHasNetLine = rich ? 1 : 0;
    p->m_outline_variant = 0;
    p->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        PttnRow& row = p->m_rows[r];
        row.size_index = r;
        row.name = name + " size " + std::to_string(r);
        row.code = "c" + std::to_string(r);
        row.description = "d" + std::to_string(r);
        row.per_set = 2;
        row.remaining = 10 + r;
        row.placed = r;
        row.unmirrored = 6;
        row.mirrored = 4 + r;
        row.buffer = CRect(100, 200, 300, 400);
        row.buffer_sides = 13;
        row.rect_buffer = r % 2;
        row.pair_kind = 1;
        row.rotate_free = 2;
        row.flip_allowed = 1;
        row.nest_last = r % 2;
        row.locked = 0;
        row.size_h = 77;
        row.size_value = 0.125 * r;
        row.symmetric = 1;
        row.cut_sym = 1;
        row.cut_start = 2;
        row.cut_end = 3;
        row.cut_dir = 0;
        CPttnElement outline(model::kElemOutline);
        const int32_t g = r * 500;
        outline.m_listItems = {point('a', 0, 0, 0, 0), point('b', w + g, 0, 1, 1), point('~', w + g, h + g, 2, 0),
                               point('c', 0, h + g, -1, 0)};
        p->m_arOutline.push_back(std::move(outline));
        if (rich) {
            CPttnElement net(model::kElemNetLine);
            net.m_listItems = {point('a', 100, 100), point('b', w + g - 100, 100), point('c', w + g - 100, h + g - 100)};
            for (CGradedItem& item : net.m_listItems) {
                item.m_arPointId.clear();
                item.m_arSegCode.clear();
            }
            p->m_arNetLine.push_back(std::move(net));
        }
    }
    p->AddElement(element(model::kElemGrainLine, rows, {graded(rows, 0, 10, h / 2, 5), graded(rows, 0, w - 10, h / 2, 5)}));
    p->m_pGrainLine->m_bKeepTextSize = 1;
    if (rich) {
        p->AddElement(element(model::kElemDrillHole, rows, {graded(rows, 'o', 500, 500, 10), graded(rows, 'o', 30, 40, 0)}));
        auto notch = element(model::kElemNotch, rows, {graded(rows, 'n', 0, 100, 0), graded(rows, 'n', 50, 100, 0)});
        notch->m_arOnOutline.assign(static_cast<size_t>(rows), 1);
        p->AddElement(std::move(notch));
        p->AddElement(element(model::kElemTwoPointLine, rows, {graded(rows, 0, 1, 2, 3), graded(rows, 0, 4, 5, 6)}));
        p->AddElement(element(33, rows, {graded(rows, 'x', 7, 8, 1)}));
        p->AddElement(element(model::kElemOther, rows, {graded(rows, 0, 9, 9, 0)}));
        p->AddElement(element(model::kElemDartFirst, rows, {graded(rows, 0, 20, 20, 2)}));

        const auto per_row = [rows](auto& lists, auto item) {
            lists.assign(static_cast<size_t>(rows), {});
            for (auto& list : lists)
                list.push_back(item);
        };
        CPointArrayObj seam;
        seam.m_nTag = 5;
        seam.m_points = {{1, 1}, {2, 2}, {3, 1}};
        per_row(p->m_arSeamLines, seam);
        seam.m_nTag = 6;
        per_row(p->m_arSeamLines2, seam);
        seam.m_nTag = 7;
        per_row(p->m_arQuiltLines, seam);
        CPttnContour contour;
        contour.m_second_variant = 1;
        contour.m_group = 2;
        contour.m_current = 1;
        contour.m_variants[0] = {{{0, 0}, {10, 0}, {10, 10}}, {1, 2, 3}};
        contour.m_variants[1] = {{{1, 1}, {9, 1}}, {-1, 4}};
        per_row(p->m_arContours, contour);
        CPttnPicture picture;
        for (int k = 0; k < 4; ++k)
            picture.m_corners[k] = CPoint(k * 10, k * 20);
        picture.m_value = 1;
        picture.m_colour = 0x00FF00;
        picture.m_width = 10;
        picture.m_height = 5;
        picture.m_stride = 40;
        picture.m_pixels.assign(200, 0x5A);
        per_row(p->m_arPictures, picture);
        CTextItem text;
        text.m_x = 300;
        text.m_y = -40;
        text.m_text = "\xE5\x89\x8D\xE7\x89\x87 &A";  // 前片
        text.m_angle = 900.0;
        text.m_font.lfHeight = -500;
        text.m_font.lfEscapement = 900;
        text.m_font.lfFaceName = "\xE5\xAE\x8B\xE4\xBD\x93";  // 宋体
        per_row(p->m_arTexts, text);
        CPttnElement aid = line(model::kElemAidLine, {{0, 0}, {100, 100}}, true);
        for (int k = 0; k < 5; ++k)
            aid.m_arRowAttrs[k].assign(1, k + 1);
        per_row(p->m_arAidLines, aid);
        per_row(p->m_arAidLines2, line(model::kElemAidLine2, {{5, 5}, {6, 6}, {7, 5}}, false));
        per_row(p->m_arFillLines, line(3, {{0, 0}, {4, 0}, {4, 4}}, false));
        CPttnDart dart1(1), dart4(4), dart16(16);
        dart1.m_values.back() = 99;
        dart1.m_points[1] = CPoint(5, 6);
        dart1.m_lists[0] = CPointList{{1, 2}, {3, 4}};
        dart4.m_values.front() = -3;
        p->m_arDarts.assign(static_cast<size_t>(rows), {dart1, dart4, dart16});
        CPttnPleat pleat1(1), pleat2(2);
        pleat1.m_values.back() = 42;
        pleat1.m_values.front() = 1;
        pleat1.m_segments[0] = {{CPoint(1, 1), CPoint(2, 2)}};
        pleat2.m_lists[6] = CPointList{{9, 9}};
        p->m_arPleats.assign(static_cast<size_t>(rows), {pleat1, pleat2});
    } else {
        for (auto* lists : {&p->m_arSeamLines, &p->m_arSeamLines2, &p->m_arQuiltLines})
            lists->assign(static_cast<size_t>(rows), {});
        p->m_arContours.assign(static_cast<size_t>(rows), {});
        p->m_arPictures.assign(static_cast<size_t>(rows), {});
        p->m_arTexts.assign(static_cast<size_t>(rows), {});
        for (auto* lists : {&p->m_arAidLines, &p->m_arAidLines2, &p->m_arFillLines})
            lists->assign(static_cast<size_t>(rows), {});
        p->m_arDarts.assign(static_cast<size_t>(rows), {});
        p->m_arPleats.assign(static_cast<size_t>(rows), {});
    }
    p->RebuildRowElements(-1, 1);
    return p;
}

inline std::unique_ptr<CStyle> style(const std::string& name, int sizes) {
    auto s = std::make_unique<CStyle>();
    s->m_nMagic = 0x45534756;  // "VGSE"
    s->m_version = 7;
    s->m_header_h = 3;
    s->m_nResolution = 100;
    s->m_nStyleId = 555;
    s->m_header_values[0] = 8;
    s->m_header_values[1] = 9;
    s->m_modified_time = 1237277109;  // 2009-03-17 08:05:09
    s->m_strCustomer = "customer";
    s->m_strOrderNo = "order";
    s->m_strName = name;
    s->m_strStyleFabric = "fabric";
    s->m_fifth_text = "fifth";
    s->m_strFilePath = "D:\\styles\\" + name + ".dat";
    s->m_strInfo = "info";
    s->m_bFabricHidden = 1;
    s->SetSizeCount(sizes);
    for (int i = 0; i < sizes; ++i) {
        s->m_arSizeNames[i] = "S" + std::to_string(i);
        s->m_arSets[i] = i + 1;
        s->m_arReverseSets[i] = i;
        s->m_arLayQuantity[i] = 0;
    }
    s->m_arStripeMarks.resize(static_cast<size_t>(sizes));
    s->m_arStripeGroups.resize(static_cast<size_t>(sizes));
    auto mark = std::make_unique<CStripeMark>();
    mark->m_nNo = 9;
    mark->m_strName = "M1";
    mark->m_bSetPosH = 1;
    mark->m_nPosH = 250;
    mark->m_bMatchH = 1;
    mark->m_nPosV = -30;
    s->m_arStripeMarks[0].push_back(std::move(mark));
    CNotchShape shape;
    shape.code = 5;
    shape.lines = {CPointList{{0, 0}, {10, 10}}, CPointList{}};
    shape.ref1 = CPoint(1, 2);
    shape.ref2 = CPoint(3, 4);
    s->m_notch_shapes.push_back(shape);
    return s;
}

// Places a copy of one size row of a style piece, as the reader rebuilds it:
// fold first, then mirror.
inline CPttn* place(CMarker& marker, CPttn& piece, int row, bool on_marker, double x, double y, double angle,
                    int fold, bool mirrored) {
    std::unique_ptr<CPttn> owned = piece.CloneRows(row, true);
    CPttn& c = *owned;
    c.m_pStyle = piece.m_pStyle;
    if (fold != 0) {
        c.CopyGrainLine(0, *piece.m_pSourcePttn, row);
        c.Fold(0, fold);
        c.m_rows[0].fold_mode = fold;
    }
    if (mirrored) {
        c.MirrorRow(0, 0);
        c.m_bMirrored = 1;
    }
    c.m_offset_x = x;
    c.m_offset_y = y;
    c.m_dAngle = angle;
    c.m_iQueue = row + 1;
    c.m_nGroupId = 2;
    c.m_bTied = 1;
    c.m_locked = 1;
    c.m_bFixed = 1;
    c.m_orient_fixed = 1;
    c.m_stripe_match = 1;
    c.m_block_shape = 1;
    c.m_copy_flag = 6;
    c.m_nOutputOrder = 3;
    c.m_nFoldSide = 3;
    c.m_arDefect = {1, 0, 1};
    c.m_block_kind = 2;
    c.m_block_value = 8;
    c.m_block_flag = 1;
    c.m_block_outline = {{{0, 0}, {10, 0}, {10, 10}}, {}};
    c.m_copy_rect = CRect(1, 2, 3, 4);
    c.m_rows[0].buffer = CRect(5, 6, 7, 8);
    c.Rebuild();
    c.UpdateOutlineRect();
    c.UpdateBufferRect();
    piece.m_arPlacedCopies.push_back(&c);
    (on_marker ? marker.m_placed : marker.m_buffer).push_back(std::move(owned));
    return &c;
}

// Two markers of different widths: "Cotton" with two styles (a rich graded
// piece and a plain one, each with placed, buffer, folded and mirrored
// copies, and an unplaced piece), "Lining" with one style of its own.
inline void fill(CMarkerDoc& doc) {
    auto cotton = std::make_unique<CMarker>();
    cotton->m_name = "Cotton";
    cotton->m_def.m_width = 150000;
    cotton->m_def.m_length = 600000;
    cotton->m_def.m_plies = 3;
    cotton->m_def.m_buffer_width = 90000;
    cotton->m_def.m_margin_left = 10;
    cotton->m_def.m_fold_bottom = 1;
    cotton->m_def.m_shrink_x = 1.5;
    cotton->m_def.m_description = "\xE5\x94\x9B\xE6\x9E\xB6";  // 唛架
    cotton->m_def.m_fabric_weight = 0.25;
    cotton->m_def.m_max_overlap = 0.5;
    cotton->m_def.m_reserved_index = 4;
    cotton->m_def.m_cut_order_index = 2;
    cotton->m_figures.used_length = 123456;
    cotton->m_figures.left_edge = 12;
    cotton->m_figures.utilisation = 81.5;
    cotton->m_figures.picture_mode = 1;
    cotton->m_figures.picture_x = 7;
    cotton->m_figures.picture_y = 9;
    cotton->m_figures.stripe_on = 1;
    cotton->m_figures.stripe_angle_x = 45.0;
    cotton->m_figures.reserved = 3.25;
    cotton->m_picture.info = std::string(40, '\x01');
    cotton->m_picture.pixels = std::string(64, '\x7F');
    MarkerAnnotations& a = cotton->m_annotations;
    a.guide_x = {100, 200};
    a.guide_y = {300};
    a.locked_y = {300};
    a.locked_x = {200};
    CTextItem note;
    note.m_x = 50;
    note.m_y = 60;
    note.m_text = "note";
    note.m_angle = 1.5;
    a.texts = {note};
    a.break_positions = {1000, 2000};
    a.break_gaps = {50, 60};
    a.rects = {CRect(1, 2, 3, 4)};

    CStyle* shirt = cotton->m_styles.emplace_back(style("shirt", 3)).get();
    CPttn* front = shirt->AddPttn(piece("front", "Cotton", 3, 20000, 30000, true));
    CPttn* back = shirt->AddPttn(piece("back", "Cotton", 3, 18000, 25000, false));
    shirt->AddPttn(piece("pocket", "Cotton", 3, 3000, 3000, false));  // stays in the box
    CStyle* pants = cotton->m_styles.emplace_back(style("pants", 2)).get();
    CPttn* leg = pants->AddPttn(piece("leg", "Cotton", 2, 15000, 60000, false));
    place(*cotton, *front, 0, true, 1000, 2000, 90.0, 0, false);
    place(*cotton, *front, 2, true, 40000, 2000, 180.0, 0, true);
    place(*cotton, *back, 1, true, 70000, 5000, -90.0, 1, false);
    place(*cotton, *back, 1, false, 100, 100, 0.0, 3, true);
    place(*cotton, *leg, 1, true, 90000, 0, 0.0, 0, false);

    auto lining = std::make_unique<CMarker>();
    lining->m_name = "Lining";
    lining->m_def.m_width = 140000;
    lining->m_def.m_length = 500000;
    lining->m_def.m_plies = 1;
    lining->m_def.m_buffer_width = 140000;
    lining->m_def.m_cut_order_index = 2;
    lining->m_figures.used_length = 5000;
    CStyle* liner = lining->m_styles.emplace_back(style("liner", 2)).get();
    CPttn* panel = liner->AddPttn(piece("panel", "Lining", 2, 10000, 10000, false));
    place(*lining, *panel, 0, true, 0, 0, 0.0, 0, false);

    doc.m_set.Add(std::move(cotton));
    doc.m_set.Add(std::move(lining));
    doc.m_cut_order_setting = 2;
    doc.m_carried = 17;
    doc.m_database_id = 42;
    doc.ActivateMarker(0);
}

}  // namespace fixture
