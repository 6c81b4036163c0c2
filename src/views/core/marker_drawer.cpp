#include "views/core/marker_drawer.h"

#include <algorithm>
#include <cmath>

#include "appcore/units.h"
#include "document/marker_doc.h"
#include "geometry/point_list.h"
#include "views/core/marker_rects.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

constexpr uint32_t kStripeH = 0xFF8000;     // RGB(0, 128, 255)
constexpr uint32_t kStripeV = 0xFFFF00;     // RGB(0, 255, 255)
constexpr uint32_t kLockedGuide = 0x28FFFF;  // RGB(255, 255, 40)
// A repeat far below the marker's size would draw lines without end; no
// fabric has this many lines across a marker.
constexpr int kMaxStripeLines = 100000;

bool contains(const std::vector<int32_t>& list, int32_t v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

MarkerDrawer::MarkerDrawer(const ViewSettings& settings, PttnDrawer& pieces)
    : m_settings(settings), m_pieces(pieces) {}

void MarkerDrawer::OnDraw(DrawOutput& out, const CRect& update) {
    if (!m_doc || m_doc->m_iActiveMarker < 0 || update.IsRectEmpty())
        return;
    const Pen frame_pen = out.pen();
    DrawMarginsAndFrame(out, false);
    DrawPieces(out, update);
    out.set_pen(frame_pen);
    if (m_draw_marker_texts && !m_settings.Preferences.MarkTextOnTop)
        m_draw_marker_texts(out);
    if (m_settings.Preferences.ShowStripe)
        DrawStripeLines(out);
    if (m_draw_marker_texts && m_settings.Preferences.MarkTextOnTop)
        m_draw_marker_texts(out);
    DrawUsedLengthLines(out);
    DrawGuideLines(out);
    if (!m_bPlotPreview)
        DrawPageBreakLines(out);
    DrawMarkerRects(out, *m_doc, m_settings);
    out.set_pen(frame_pen);
}

void MarkerDrawer::DrawMarginsAndFrame(DrawOutput& out, bool bExport) {
    if (!m_doc)
        return;
    const CMarkerDef& d = m_doc->m_def;
    const CRect marker(0, 0, d.m_length, d.m_width);
    if (out.is_printing()) {
        if (!m_settings.Preferences.DrawMarkerFrame)
            return;
        const int32_t used = m_doc->m_figures.used_length;
        for (const CRect& r : {CRect(0, 0, used + d.m_margin_right, d.m_width),
                               CRect(d.m_margin_left, d.m_margin_top, used, d.m_width - d.m_margin_bottom)}) {
            const CPoint corners[4] = {r.TopLeft(), {r.right, r.top}, r.BottomRight(), {r.left, r.bottom}};
            out.polygon(corners, 4);
        }
        return;
    }
    const ViewMapping* map = out.mapping();
    if (!map)
        return;
    if (!m_bPlotPreview) {
        CRect screen_marker = marker;
        map->MarkerToScreenRect(screen_marker);
        const uint32_t color = SchemeColor(m_settings, 1);
        for (CRect strip : {CRect(0, 0, d.m_margin_left, d.m_width),
                            CRect(0, d.m_width - d.m_margin_bottom, d.m_length, d.m_width),
                            CRect(d.m_length - d.m_margin_right, 0, d.m_length, d.m_width),
                            CRect(0, 0, d.m_length, d.m_margin_top)}) {
            map->MarkerToScreenRect(strip);
            if (!bExport)
                strip.IntersectRect(strip, screen_marker);
            if (!strip.IsRectEmpty())
                out.fill_pixel_rect(strip, color);
        }
    }
    const CPoint corners[4] = {marker.TopLeft(), {marker.right, 0}, marker.BottomRight(), {0, marker.bottom}};
    out.polygon(corners, 4);
}

void MarkerDrawer::DrawPieces(DrawOutput& out, const CRect& update) {
    m_drawn = 0;
    if (!m_doc)
        return;
    const ViewMapping* map = out.mapping();
    if (!map)
        return;
    const CMarkerDef& d = m_doc->m_def;
    CRect inside(d.m_margin_left, d.m_margin_top, d.m_length - d.m_margin_right, d.m_width - d.m_margin_bottom);
    map->MarkerToScreenRect(inside);
    inside.left += 1;
    inside.top += 1;
    if (!inside.IsRectEmpty())
        out.fill_pixel_rect(inside, SchemeColor(m_settings, 0));
    CMarker::PttnList* placed = m_doc->PlacedPttns();
    if (!placed)
        return;
    for (const auto& piece : *placed) {
        // Pieces marked for deletion wait for the document to remove them.
        if (piece->m_bDeleted)
            continue;
        CRect r = piece->m_rcBuffer;
        map->MarkerToScreenRect(r);
        r.right += 1;
        r.bottom += 1;
        CRect meet;
        if (!meet.IntersectRect(r, update))
            continue;
        m_pieces.DrawPttn(out, *piece);
        ++m_drawn;
    }
}

size_t MarkerDrawer::GetStripeSegmentH(std::vector<CPoint>& out, const CRect& r, int d) const {
    return stripe_segment(out, r, d, true);
}

size_t MarkerDrawer::GetStripeSegmentV(std::vector<CPoint>& out, const CRect& r, int d) const {
    return stripe_segment(out, r, d, false);
}

size_t MarkerDrawer::stripe_segment(std::vector<CPoint>& out, const CRect& r, int d, bool horizontal) const {
    if (!m_doc)
        return 0;
    return m_doc->m_figures.GetFabricRepeat().GetStripeLinePoints(horizontal, d, r.left, r.top, r.right, r.bottom,
                                                                  out);
}

// Every line of the family that can meet the rectangle, on both sides of line
// 0: a line that only touches a corner, or misses, is skipped, not taken as
// the end of the family.
void MarkerDrawer::stripe_family(DrawOutput& out, const CRect& r, bool horizontal) {
    const FabricRepeat grid = m_doc->m_figures.GetFabricRepeat();
    int64_t first = 0, last = 0;
    if (!grid.GetStripeLineRange(horizontal, r.left, r.top, r.right, r.bottom, first, last))
        return;
    last = std::min(last, first + kMaxStripeLines - 1);
    std::vector<CPoint> p;
    for (int64_t n = first; n <= last; ++n) {
        p.clear();
        grid.GetStripeLinePoints(horizontal, n, r.left, r.top, r.right, r.bottom, p);
        int count = static_cast<int>(p.size());
        RemoveDuplicatePoints(p.data(), count, &count);
        if (count != 2)
            continue;
        out.move_to(p[0]);
        if (out.is_printing())
            out.line_to(p[1]);
        else
            out.dotted_line_to(p[1]);
    }
}

void MarkerDrawer::DrawStripeLines(DrawOutput& out) {
    if (!m_doc)
        return;
    const MarkerFigures& f = m_doc->m_figures;
    CRect r(0, 0, m_doc->m_def.m_length, m_doc->m_def.m_width);
    if (out.is_printing())
        r.right = f.used_length;
    const bool mono = m_bPlotPreview || (out.is_printing() && !m_settings.Preferences.PrintColor);
    const int style = mono ? kPenDot : m_settings.Preferences.StripePlotType;
    if (f.stripe_repeat_y != 0.0) {
        out.set_pen({style, 1, mono ? 0 : kStripeH});
        stripe_family(out, r, true);
    }
    if (f.stripe_repeat_x != 0.0) {
        out.set_pen({style, 1, mono ? 0 : kStripeV});
        stripe_family(out, r, false);
    }
}

void MarkerDrawer::DrawGuideLines(DrawOutput& out) {
    if (!m_doc)
        return;
    const MarkerAnnotations* a = m_doc->m_annotations;
    if (!m_settings.Preferences.ShowStandardLine || !a)
        return;
    const bool mono = out.is_printing() && !m_settings.Preferences.PrintColor;
    const int style = m_settings.Preferences.StandardLinePlotType;
    const Pen normal = mono ? Pen{kPenDot, 1, 0} : Pen{style, 2, SchemeColor(m_settings, 8)};
    const Pen locked = mono ? Pen{kPenDashDotDot, 1, 0} : Pen{style, 2, kLockedGuide};
    CRect area(0, 0, m_doc->m_def.m_length, m_doc->m_def.m_width);
    if (out.is_printing())
        area.right = m_doc->m_figures.used_length;
    auto line = [&](const Pen& pen, CPoint from, CPoint to) {
        out.set_pen(pen);
        out.move_to(from);
        if (out.is_printing())
            out.line_to(to);
        else
            out.dotted_line_to(to);
    };
    for (int32_t x : a->guide_x)
        if (0 < x && x <= area.right)
            line(contains(a->locked_x, x) ? locked : normal, {x, 0}, {x, area.bottom});
    for (int32_t y : a->guide_y)
        if (0 < y && y <= area.bottom)
            line(contains(a->locked_y, y) ? locked : normal, {0, y}, {area.right, y});
}

void MarkerDrawer::DrawPageBreakLines(DrawOutput& out) {
    if (!m_doc)
        return;
    const MarkerAnnotations* a = m_doc->m_annotations;
    if (out.is_printing() || !a)
        return;
    out.set_pen({kPenSolid, 2, SchemeColor(m_settings, 10)});
    for (int32_t x : a->break_positions) {
        if (x > m_doc->m_def.m_length)
            continue;
        out.move_to({x, 0});
        out.dotted_line_to({x, m_doc->m_def.m_width});
    }
}

void MarkerDrawer::DrawUsedLengthLines(DrawOutput& out) {
    if (!m_doc)
        return;
    const ViewMapping* map = out.mapping();
    const MarkerFigures& f = m_doc->m_figures;
    if (!map)
        return;
    auto vertical = [&](int32_t length, uint32_t color) {
        CPoint a(length, 0);
        CPoint b(length, m_doc->m_def.m_width);
        map->MarkerToScreen(a);
        map->MarkerToScreen(b);
        out.set_pen({kPenSolid, 1, color});
        out.pixel_line({a.x + 1, a.y}, {a.x + 1, b.y});
    };
    if (f.used_length != 0 && !m_bPlotPreview) {
        vertical(f.used_length, SchemeColor(m_settings, 2));
        if (m_settings.Preferences.ShowMaxY) {
            CPoint a(0, f.bottom_edge);
            CPoint b(m_doc->m_def.m_length, f.bottom_edge);
            map->MarkerToScreen(a);
            map->MarkerToScreen(b);
            out.pixel_line({a.x, a.y + 1}, {b.x, a.y + 1});
        }
    }
    // The length the marker had when it was last saved stands for the
    // previous layout's. It stays in view when the marker is emptied, so the
    // old length can still be compared.
    if (m_settings.Preferences.ShowLastMarkerLength && f.length_at_save != f.used_length)
        vertical(f.length_at_save, SchemeColor(m_settings, 14));
}

}  // namespace views
