#include "views/core/marker_drawer.h"

#include <algorithm>
#include <cmath>

#include "appcore/units.h"
#include "document/marker_doc.h"
#include "geometry/rounding.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

using geometry::RoundToInt;

constexpr double kDegree = 3.141592653589793 / 180.0;
constexpr uint32_t kStripeH = 0xFF8000;     // RGB(0, 128, 255)
constexpr uint32_t kStripeV = 0xFFFF00;     // RGB(0, 255, 255)
constexpr uint32_t kLockedGuide = 0x28FFFF;  // RGB(255, 255, 40)
// A stripe family whose lines never leave the marker (a repeat that the
// angles cancel) would loop for ever; no fabric has this many lines.
constexpr int kMaxStripeLines = 100000;

void remove_duplicates(std::vector<CPoint>& p) {
    std::vector<CPoint> out;
    for (const CPoint& q : p)
        if (std::find(out.begin(), out.end(), q) == out.end())
            out.push_back(q);
    p.swap(out);
}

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
    if (m_settings.Preferences.ShowStripe)
        DrawStripeLines(out);
    DrawUsedLengthLines(out);
    DrawGuideLines(out);
    if (!m_bPlotPreview)
        DrawPageBreakLines(out);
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
    const MarkerFigures& f = m_doc->m_figures;
    const double angle_v = f.stripe_angle_x;  // the family repeated along x: the vertical lines
    const double angle_h = f.stripe_angle_y;
    const double x0 = std::cos(angle_h * kDegree) * f.stripe_x;
    const double y0 = std::cos(angle_v * kDegree) * f.stripe_y;
    const double own = horizontal ? angle_h : angle_v;
    const double repeat = horizontal ? f.stripe_repeat_y : f.stripe_repeat_x;
    std::vector<CPoint> candidates;
    if (own != 0.0) {
        const double alpha = (horizontal ? angle_h : angle_v + 90.0) * kDegree;
        const double s = std::fabs(std::sin((angle_v + 90.0 - angle_h) * kDegree) * repeat);
        const double kx = s / std::sin(alpha);
        const double ky = s / std::cos(alpha);
        const double tn = std::tan(alpha);
        candidates = {{r.left, RoundToInt(y0 - (r.left - x0) * tn + d * ky)},
                      {r.right, RoundToInt(y0 - (r.right - x0) * tn + d * ky)},
                      {RoundToInt(x0 - (r.top - y0) / tn + d * kx), r.top},
                      {RoundToInt(x0 - (r.bottom - y0) / tn + d * kx), r.bottom}};
    } else if (horizontal) {
        const int32_t y = RoundToInt(d * std::fabs(std::cos(angle_v * kDegree) * repeat) + y0);
        candidates = {{r.left, y}, {r.right, y}};
    } else {
        const int32_t x = RoundToInt(d * std::fabs(std::cos(angle_h * kDegree) * repeat) + x0);
        candidates = {{x, r.top}, {x, r.bottom}};
    }
    size_t kept = 0;
    for (const CPoint& p : candidates) {
        if (r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom) {
            out.push_back(p);
            ++kept;
        }
    }
    return kept;
}

void MarkerDrawer::stripe_family(DrawOutput& out, const CRect& r, bool horizontal, double own_angle) {
    auto walk = [&](int first, int step) {
        for (int n = 0, d = first; n < kMaxStripeLines; ++n, d += step) {
            std::vector<CPoint> p;
            if (stripe_segment(p, r, d, horizontal) == 0)
                break;
            remove_duplicates(p);
            if (p.size() != 2) {
                if (d == first)
                    continue;
                break;
            }
            out.move_to(p[0]);
            if (out.is_printing())
                out.line_to(p[1]);
            else
                out.dotted_line_to(p[1]);
        }
    };
    walk(0, 1);
    if (own_angle != 0.0)
        walk(-1, -1);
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
        stripe_family(out, r, true, f.stripe_angle_y);
    }
    if (f.stripe_repeat_x != 0.0) {
        out.set_pen({style, 1, mono ? 0 : kStripeV});
        stripe_family(out, r, false, f.stripe_angle_x);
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
