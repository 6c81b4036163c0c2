#include "views/core/pttn_box_draw.h"

#include <algorithm>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"

namespace views {

namespace {

using geometry::RoundToInt;

constexpr uint32_t kBlack = 0x00000000;
constexpr int32_t kCellMargin = 3;  // pixels between a picture and its cell's edges

void frame_rect(DrawOutput& out, const CRect& r, uint32_t color) {
    out.set_pen({kPenSolid, 1, color});
    const CPoint corners[] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    out.pixel_polyline(corners, 4, true);
}

// Pixels per style unit that fit a w x h extent into the area; 0 when the
// extent has no size at all. A line-like extent fits along its length.
double fit_scale(double w, double h, double area_w, double area_h) {
    if (w <= 0.0 && h <= 0.0)
        return 0.0;
    if (w <= 0.0)
        return area_h / h;
    if (h <= 0.0)
        return area_w / w;
    return std::min(area_w / w, area_h / h);
}

void draw_outline(DrawOutput& out, const std::vector<CPoint>& points, uint32_t color) {
    if (points.size() < 2)
        return;
    out.set_pen({kPenSolid, 1, color});
    out.pixel_polyline(points.data(), points.size(), true);
}

CRect picture_area(const CPttn& piece) {
    const CRect& cell = piece.m_box_cell_rect;
    return CRect(cell.left + kCellMargin, cell.top + kBoxLabelHeight, cell.right - kCellMargin,
                 cell.bottom - kCellMargin);
}

}  // namespace

int DrawnRow(const CPttn& piece, int row) {
    if (row == -1)
        row = piece.m_nCurRow;
    return row >= 0 && row < piece.RowCount() ? row : 0;
}

std::vector<CPoint> FitRowOutline(const CPttn& piece, int row, double scale, CPoint centre) {
    std::vector<CPoint> points;
    if (row < 0 || row >= static_cast<int>(piece.m_arOutline.size()))
        return points;
    const CRect bounds = piece.GetRowRect(row);
    const double mid_x = (static_cast<double>(bounds.left) + bounds.right) / 2.0;
    const double mid_y = (static_cast<double>(bounds.top) + bounds.bottom) / 2.0;
    for (const CGradedItem& item : piece.m_arOutline[static_cast<size_t>(row)].m_listItems) {
        if (item.SizeCount() == 0)
            continue;
        points.emplace_back(centre.x + RoundToInt((item.m_arX[0] - mid_x) * scale),
                            centre.y + RoundToInt((item.m_arY[0] - mid_y) * scale));
    }
    return points;
}

void DrawPreview(DrawOutput& out, const CPttn& piece, int row, const CRect& client) {
    out.fill_pixel_rect(client, kPreviewBackground);
    row = row >= 0 && row < piece.RowCount() ? row : 0;
    const CRect bounds = piece.GetRowRect(row);
    const double scale = fit_scale(bounds.Width() * kPreviewMargin, bounds.Height() * kPreviewMargin,
                                   client.Width(), client.Height());
    const CPoint centre(client.left + client.Width() / 2, client.top + client.Height() / 2);
    draw_outline(out, FitRowOutline(piece, row, scale, centre), kBlack);
}

void DrawBoxCell(DrawOutput& out, const CPttn& piece, CSize max_cell) {
    const CRect& cell = piece.m_box_cell_rect;
    out.fill_pixel_rect(cell, kBoxCellBackground);
    frame_rect(out, cell, kBoxCellBorder);
    const int row = DrawnRow(piece, -1);
    const CRect area = picture_area(piece);
    if (area.IsRectEmpty())
        return;
    // The common scale is in pixels per millimetre; the piece is in style units.
    const double resolution = model::StyleResolution(piece);
    const CRect bounds = piece.GetRowRect(row);
    double scale = fit_scale(max_cell.cx, max_cell.cy, area.Width(), area.Height()) / resolution;
    if (scale <= 0.0)
        scale = fit_scale(bounds.Width(), bounds.Height(), area.Width(), area.Height());
    const CPoint centre(area.left + area.Width() / 2, area.top + area.Height() / 2);
    draw_outline(out, FitRowOutline(piece, row, scale, centre), kBlack);
}

std::string BoxCellLabelText(const CPttn& piece, int row) {
    std::string text = std::to_string(piece.m_box_number) + ".";
    if (piece.RowCount() == 0)
        return text + piece.m_strPttnName;
    const PttnRow& r = piece.m_rows[static_cast<size_t>(DrawnRow(piece, row))];
    text += (r.name.empty() ? piece.m_strPttnName : r.name) + " " + std::to_string(r.remaining);
    if (r.size_value != 0.0)
        text += " B";
    if (r.symmetric != 0)
        text += " S";
    return text;
}

void DrawBoxCellLabel(DrawOutput& out, const CPttn& piece, int row) {
    const CRect& cell = piece.m_box_cell_rect;
    if (cell.IsRectEmpty())
        return;
    const int32_t strip_bottom = std::min(cell.top + kBoxLabelHeight, cell.bottom - 1);
    const CRect strip(cell.left + 1, cell.top + 1, cell.right - 1, strip_bottom);
    out.fill_pixel_rect(strip, kBoxCellBackground);
    out.set_text_color(kBlack);
    out.pixel_text(CPoint(cell.left + kCellMargin, cell.top + 1), BoxCellLabelText(piece, row));
}

void DrawBoxCellFrame(DrawOutput& out, const CPttn& piece) {
    const CRect& cell = piece.m_box_cell_rect;
    if (cell.IsRectEmpty())
        return;
    frame_rect(out, CRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1), kBoxSelectionFrame);
}

bool DrawBoxCellIfVisible(DrawOutput& out, const CPttn& piece, CSize max_cell, const CRect& client) {
    CRect visible;
    if (!visible.IntersectRect(piece.m_box_cell_rect, client))
        return false;
    DrawBoxCell(out, piece, max_cell);
    DrawBoxCellLabel(out, piece, -1);
    return true;
}

void DrawPttnBox(DrawOutput& out, CMarkerDoc& doc, const CRect& client) {
    CPttnBoxList& box = *doc.m_pPttnBox;
    const bool show_zero = box.ShowZeroPttn();
    doc.m_box.x = -doc.m_box.scroll_pos;
    int32_t end = client.left;
    for (CPttn* piece : box.m_pPttns) {
        doc.LayoutPttnBoxCell(client.Width(), *piece, show_zero);
        DrawBoxCellIfVisible(out, *piece, box.m_szMaxCell, client);
        if (!piece->m_box_cell_rect.IsRectEmpty())
            end = std::max(end, piece->m_box_cell_rect.right);
    }
    if (end > client.left && end < client.right) {
        out.set_pen({kPenSolid, 1, kBoxEndLine});
        out.pixel_line(CPoint(end, client.top), CPoint(end, client.bottom));
    }
    if (box.m_pSelPttn)
        DrawBoxCellFrame(out, *box.m_pSelPttn);
}

}  // namespace views
