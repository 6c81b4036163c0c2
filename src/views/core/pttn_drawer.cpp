#include "views/core/pttn_drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "appcore/units.h"
#include "geometry/dash.h"
#include "geometry/geom_calc.h"
#include "geometry/point_list.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "views/core/output_primitives.h"

namespace views {

namespace {

using geometry::RoundToInt;
using Points = std::vector<CPoint>;

constexpr int kLineSoftDash = 128;
constexpr int kLineCircleDash = 129;
constexpr int kToolCutOrder = 9;
constexpr int kToolLayer = 12;
constexpr uint32_t kBlack = 0;

// Per-row attributes of a line element: dash and gap lengths (piece units),
// line style, cut attribute.
enum RowAttr : size_t { kAttrDash = 0, kAttrGap = 1, kAttrLineStyle = 2, kAttrCut = 3 };

int32_t row_attr(const CPttnElement& e, RowAttr which) { return CGradedItem::At(e.m_arRowAttrs[which], 0); }

Points element_points(const CPttnElement& e, const CPttn& piece) {
    Points out;
    out.reserve(e.m_listItems.size());
    for (const CGradedItem& item : e.m_listItems)
        out.push_back(model::PttnPointToMarker(piece, CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0)));
    return out;
}

Points to_marker(const Points& piece_points, const CPttn& piece) {
    Points out;
    out.reserve(piece_points.size());
    for (const CPoint& p : piece_points)
        out.push_back(model::PttnPointToMarker(piece, p.x, p.y));
    return out;
}

void dxf_lines(DrawOutput& out, const CPoint* p, size_t n, bool closed) {
    for (size_t i = 0; i + 1 < n; ++i)
        out.dxf_line(p[i], p[i + 1]);
    if (closed && n > 1)
        out.dxf_line(p[n - 1], p[0]);
}

// A closed ring drawn as a move to its first point, lines to the others and
// back to the first.
void ring_lines(DrawOutput& out, const Points& p) {
    if (p.empty())
        return;
    out.polyline(p.data(), p.size());
    out.line_to(p[0]);
}

bool has_buffer(const CPttn& piece) {
    if (piece.m_rows.empty())
        return false;
    const PttnRow& row = piece.m_rows[0];
    const bool distances = row.buffer.left || row.buffer.top || row.buffer.right || row.buffer.bottom;
    return (distances && row.buffer_sides != 0) || row.rect_buffer;
}

// The ends of the open part of a folded ring: the points on the fold edge of
// `box` (side 1 top, 2 bottom, 3 left) that are farthest apart along it. The
// open part runs forward from `start` to `end`, the fold edge from `end` to
// `start`. False when no point lies on the edge.
bool fold_ends(const Points& p, int side, const CRect& box, size_t& start, size_t& end) {
    bool found = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const bool on = side == 3 ? p[i].x == box.left : p[i].y == (side == 1 ? box.top : box.bottom);
        if (!on)
            continue;
        if (!found) {
            start = end = i;
            found = true;
            continue;
        }
        const CPoint& s = p[start];
        const CPoint& e = p[end];
        switch (side) {
        case 1:
            if (p[i].x > s.x) start = i;
            if (p[i].x < e.x) end = i;
            break;
        case 2:
            if (p[i].x < s.x) start = i;
            if (p[i].x > e.x) end = i;
            break;
        default:
            if (p[i].y < s.y) start = i;
            if (p[i].y > e.y) end = i;
            break;
        }
    }
    return found;
}

// Points from index a forward to b, wrapping past the last point.
Points chain(const Points& p, size_t a, size_t b) {
    Points out;
    for (size_t i = a;; i = (i + 1) % p.size()) {
        out.push_back(p[i]);
        if (i == b)
            break;
    }
    return out;
}

// A closed point list on the screen, consecutive repeats dropped (copied
// only when there are any).
void draw_ring(DrawOutput& out, const Points& p) {
    if (std::adjacent_find(p.begin(), p.end()) == p.end()) {
        out.polygon(p.data(), p.size());
        return;
    }
    Points ring;
    ring.reserve(p.size());
    for (const CPoint& q : p)
        if (ring.empty() || ring.back() != q)
            ring.push_back(q);
    out.polygon(ring.data(), ring.size());
}

CPoint point_towards(CPoint from, CPoint to, double d) {
    if (from == to)
        return from;
    CPoint out;
    geometry::PointAtDistOnSegment(from, to, d, out);
    return out;
}

double distance(CPoint a, CPoint b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

bool pt_between(CPoint p, CPoint a, CPoint b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Restores the output's pen when a routine selected one of its own.
class PenScope {
public:
    explicit PenScope(DrawOutput& out) : m_out(out), m_saved(out.pen()) {}
    ~PenScope() { m_out.set_pen(m_saved); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    DrawOutput& m_out;
    Pen m_saved;
};

}  // namespace

PttnDrawer::PttnDrawer(const ViewSettings& settings, const StyleList& styles)
    : m_settings(settings), m_styles(&styles) {}

uint32_t PttnDrawer::GetPttnColor(CPttn& piece) const {
    if (m_state.plot_preview)
        return kBlack;
    return views::GetPttnColor(m_settings, *m_styles, piece);
}

void PttnDrawer::ResetPttnNotchFlags(CPttn& piece) const {
    if (piece.m_bSelected && m_state.drag)
        return;
    for (const auto& element : piece.m_listElements)
        if (element->m_nType == model::kElemNotch && element->IsInSize(0))
            element->m_bDone = 0;
}

void PttnDrawer::DrawPttn(DrawOutput& out, CPttn& piece) {
    ResetPttnNotchFlags(piece);
    const bool printing = out.is_printing();
    const bool fill = m_settings.ShowItems.FillColor != 0;
    if (printing || !piece.m_bSelected || m_state.tool_mode == kToolCutOrder || m_state.tool_mode == kToolLayer) {
        const uint32_t color = piece.m_bOverlap ? SchemeColor(m_settings, 4)
                               : fill          ? SchemeColor(m_settings, 6)
                                               : GetPttnColor(piece);
        out.set_pen({kPenSolid, 1, color});
        out.set_text_color(color);
    } else {
        // A dragged piece is repainted like any selected one.
        const uint32_t color = SchemeColor(m_settings, 5);
        out.set_pen({fill ? kPenSolid : kPenDot, 1, color});
        out.set_text_color(color);
    }
    if (printing && !m_settings.Preferences.PrintColor) {
        out.set_pen({kPenSolid, 1, kBlack});
        out.set_text_color(kBlack);
    }
    if (!printing)
        FillPttn(out, piece, m_state.drag);
    if (m_state.tool_mode == kToolCutOrder && m_draw_cut_order) {
        m_draw_cut_order(out, piece);
        return;
    }

    if (m_state.drag && piece.m_bSelected) {
        if (m_settings.ShowItems.NestBorder && has_buffer(piece)) {
            PenScope keep(out);
            out.set_pen({kPenSolid, 1, SchemeColor(m_settings, 12)});
            DrawPttnBufferOutline(out, piece);
        } else {
            DrawPttnBoundary(out, piece);
            DrawPttnLines(out, piece);
        }
        return;
    }

    DrawPttnBoundary(out, piece);
    DrawPttnLines(out, piece);
    {
        PenScope keep(out);
        const uint32_t text = out.text_color();
        if (printing && !m_settings.Preferences.PrintColor) {
            out.set_pen({kPenSolid, 1, kBlack});
            out.set_text_color(kBlack);
        } else {
            const int style = piece.m_bFusibleBlock ? kPenDot : piece.m_bTied ? kPenDashDotDot : kPenSolid;
            out.set_pen({style, 1, SchemeColor(m_settings, 12)});
        }
        DrawPttnBufferOutline(out, piece);
        out.set_text_color(text);
    }
    if (m_draw_texts)
        m_draw_texts(out, piece);
    DrawPttnElementsC(out, piece);
    DrawPttnElementsF(out, piece);
    DrawPttnElementsE(out, piece);
    DrawPttnElementsG(out, piece);
    DrawPttnElementsH(out, piece);
    DrawPttnGrainLine(out, piece);
    DrawPttnMarks(out, piece, 0);
}

void PttnDrawer::FillPttn(DrawOutput& out, CPttn& piece, bool bSkipSelected) {
    if ((piece.m_bSelected && bSkipSelected) || piece.m_bOverlap || !m_settings.ShowItems.FillColor)
        return;
    if (piece.m_ptsOutline.size() < 3)
        return;
    const uint32_t color = GetPttnColor(piece);
    const Brush brush = !piece.m_bSelected ? Brush::Solid
                        : piece.m_bMirrored ? Brush::HatchForward
                                            : Brush::HatchBackward;
    out.fill_polygon(piece.m_ptsOutline.data(), piece.m_ptsOutline.size(), color, brush);
}

void PttnDrawer::DrawPttnBoundary(DrawOutput& out, CPttn& piece) {
    if (!m_settings.ShowItems.BufferBorder && !(piece.m_bSelected && m_state.drag))
        return;
    if (out.mode() == kOutputPlot) {
        boundary_plot(out, piece);
        return;
    }
    const Points& p = piece.m_ptsOutline;
    if (p.empty())
        return;
    size_t s = 0;
    size_t e = 0;
    const bool folded = piece.m_nFoldSide >= 1 && piece.m_nFoldSide <= 3 && !m_settings.Preferences.ShowFoldBorder &&
                        fold_ends(p, piece.m_nFoldSide, piece.UpdateOutlineRect(), s, e);
    if (!folded) {
        if (out.mode() == kOutputDxf) {
            dxf_lines(out, p.data(), p.size(), true);
        } else if (out.mode() == kOutputBuffer) {
            ring_lines(out, p);
        } else {
            draw_ring(out, p);
        }
        return;
    }
    const Points open = chain(p, s, e);
    if (out.mode() == kOutputDxf) {
        dxf_lines(out, open.data(), open.size(), false);
        return;
    }
    out.polyline(open.data(), open.size());
    if (out.mode() != kOutputScreen)
        return;
    const bool hide = !m_settings.ShowItems.FillColor || piece.m_bSelected || piece.m_bOverlap;
    PenScope keep(out);
    out.set_pen({kPenSolid, 1, hide ? SchemeColor(m_settings, 0) : GetPttnColor(piece)});
    const Points edge = chain(p, e, s);
    out.polyline(edge.data(), edge.size());
}

void PttnDrawer::boundary_plot(DrawOutput& out, CPttn& piece) {
    const Points& p = piece.m_ptsOutline;
    if (p.empty())
        return;
    size_t s = 0;
    size_t e = 0;
    Points line;
    if (piece.m_nFoldSide >= 1 && piece.m_nFoldSide <= 3 && !m_settings.Preferences.ShowFoldBorder &&
        fold_ends(p, piece.m_nFoldSide, piece.UpdateOutlineRect(), s, e)) {
        line = chain(p, s, e);
    } else {
        line = p;
        line.push_back(p[0]);
    }
    const auto& pr = m_settings.Preferences;
    const int t = pr.SeamBorderPlotType;
    if (pr.LineTypeCreateMode != 0 && t != 0) {
        const double pattern = t == 1 ? pr.DashLength / 100.0
                               : t == 2 ? pr.DotLength / 100.0
                               : t == 3 ? pr.DashDotLength / 100.0
                                        : 3.0;
        out.set_job_pen(t, 0.35, pattern);
        out.job_polyline(line.data(), line.size());
        out.set_job_pen(0, 0.35, 3.0);
        return;
    }
    if (m_state.cut_piece) {
        out.job_polyline(line.data(), line.size());
        return;
    }
    out.set_job_pen(t, 0.35, 3.0);
    out.job_polyline(line.data(), line.size());
    out.set_job_pen(0, 0.35, 3.0);
}

void PttnDrawer::DrawPttnLines(DrawOutput& out, const CPttn& piece) {
    if (!m_settings.ShowItems.BufferBorder && !(piece.m_bSelected && m_state.drag))
        return;
    if (piece.m_arContours.empty())
        return;
    for (const CPttnContour& contour : piece.m_arContours[0]) {
        if (!contour.m_nState || contour.Current().points.empty())
            continue;
        const Points p = to_marker(contour.Current().points, piece);
        switch (out.mode()) {
        case kOutputScreen:
            draw_ring(out, p);
            break;
        case kOutputDxf:
            dxf_lines(out, p.data(), p.size(), true);
            break;
        case kOutputPlot: {
            Points closed = p;
            closed.push_back(p[0]);
            out.job_polyline(closed.data(), closed.size());
            break;
        }
        default:
            ring_lines(out, p);
            break;
        }
    }
}

void PttnDrawer::DrawPttnBufferOutline(DrawOutput& out, CPttn& piece) {
    const auto& show = m_settings.ShowItems;
    if (!show.NestBorder && !(piece.m_bFusibleBlock && show.FusibleBlock))
        return;
    if (piece.m_bFusibleBlock && !show.FusibleBlock)
        return;
    if (out.mode() == kOutputPlot && !m_settings.Preferences.PlotPttnBuffer)
        return;
    if (!has_buffer(piece))
        return;
    const Points& p = piece.m_ptsBuffer;
    size_t a = 0;
    size_t b = 0;
    const bool folded = piece.m_nFoldSide >= 1 && piece.m_nFoldSide <= 3 && !m_settings.Preferences.ShowFoldBorder;
    if (!folded) {
        if (out.mode() == kOutputDxf)
            dxf_lines(out, p.data(), p.size(), true);
        else if (p.size() > 2)
            ring_lines(out, p);
        return;
    }
    // A buffer without points on the fold edge has no chain to leave out.
    if (!fold_ends(p, piece.m_nFoldSide, piece.UpdateBufferRect(), a, b))
        return;
    const Points open = chain(p, a, b);
    if (out.mode() == kOutputDxf) {
        out.dxf_line(open.front(), open.front());
        dxf_lines(out, open.data(), open.size(), false);
        return;
    }
    out.polyline(open.data(), open.size());
    if (out.mode() != kOutputScreen)
        return;
    const bool piece_colour = a < b || (m_settings.ShowItems.FillColor && !piece.m_bSelected && !piece.m_bOverlap);
    PenScope keep(out);
    out.set_pen({kPenSolid, 1, piece_colour ? GetPttnColor(piece) : SchemeColor(m_settings, 0)});
    const Points rest = chain(p, b, a);
    out.polyline(rest.data(), rest.size());
}

void PttnDrawer::DrawPttnElementsE(DrawOutput& out, const CPttn& piece) {
    if (!piece.m_bHasNetLine || !m_settings.ShowItems.NetBorder || piece.m_arContours.empty())
        return;
    const auto& pr = m_settings.Preferences;
    const int line_type = out.mode() == kOutputScreen || out.mode() == kOutputBuffer ? pr.NetBorderShowType
                          : out.mode() == kOutputPlot                                ? pr.NetBorderPlotType
                                                                                     : 1;
    for (const CPttnContour& contour : piece.m_arContours[0]) {
        if (!contour.m_second_variant)
            continue;
        Points p = to_marker(contour.m_variants[contour.m_current == 1 ? 0 : 1].points, piece);
        if (p.empty())
            continue;
        if (p.back() != p.front())
            p.push_back(p.front());
        DrawPttnNetPolyline(out, nullptr, p.data(), p.size(), line_type, &piece);
    }
}

void PttnDrawer::DrawPttnElementsF(DrawOutput& out, const CPttn& piece) {
    if (!piece.m_bHasNetLine || !m_settings.ShowItems.NetBorder || piece.m_arNetLine.empty())
        return;
    // The placed net line is kept in marker coordinates by the piece.
    Points p = piece.m_ptsNetLine.empty() ? element_points(piece.m_arNetLine[0], piece) : piece.m_ptsNetLine;
    if (p.empty())
        return;
    p.push_back(p.front());
    if (out.mode() == kOutputDxf)
        dxf_lines(out, p.data(), p.size(), false);
    else if (out.mode() <= kOutputBuffer)
        DrawPttnNetPolyline(out, nullptr, p.data(), p.size(), m_settings.Preferences.NetBorderPlotType, &piece);
}

void PttnDrawer::seam_lines(DrawOutput& out, const CPttn& piece, const PttnData::PerRow<CPointArrayObj>& lists) {
    if (!m_settings.ShowItems.SeamLine || lists.empty())
        return;
    for (const CPointArrayObj& line : lists[0]) {
        const Points p = to_marker(line.m_points, piece);
        DrawPttnPolyline(out, nullptr, p.data(), p.size(), false, line.m_nTag, &piece);
    }
}

void PttnDrawer::DrawPttnElementsG(DrawOutput& out, const CPttn& piece) { seam_lines(out, piece, piece.m_arSeamLines); }

void PttnDrawer::DrawPttnElementsH(DrawOutput& out, const CPttn& piece) { seam_lines(out, piece, piece.m_arSeamLines2); }

int PttnDrawer::family_type(Family f) const {
    return f == Family::Aided ? m_settings.Preferences.AidedLinePlotType : m_settings.Preferences.NetBorderPlotType;
}

void PttnDrawer::DrawPttnNetPolyline(DrawOutput& out, const CPttnElement* element, const CPoint* points,
                                     size_t count, int line_type, const CPttn* piece) {
    switch (out.mode()) {
    case kOutputPlot: polyline_plot(out, Family::Net, element, points, count, false, 0, piece); break;
    case kOutputDxf: dxf_lines(out, points, count, false); break;
    case kOutputScreen:
    case kOutputBuffer: polyline_screen(out, Family::Net, element, points, count, line_type, piece); break;
    default: break;
    }
}

void PttnDrawer::DrawPttnPolyline(DrawOutput& out, const CPttnElement* element, const CPoint* points, size_t count,
                                  bool cut_pass, int style, const CPttn* piece) {
    switch (out.mode()) {
    case kOutputScreen:
    case kOutputBuffer: polyline_screen(out, Family::Aided, element, points, count, style, piece); break;
    case kOutputPlot: polyline_plot(out, Family::Aided, element, points, count, cut_pass, style, piece); break;
    case kOutputDxf: dxf_lines(out, points, count, false); break;
    default: break;
    }
}

PttnDrawer::LineChoice PttnDrawer::choose_line(Family f, const CPttnElement* element, int plain_style) const {
    const int type = family_type(f);
    const int create = m_settings.Preferences.LineTypeCreateMode;
    const bool generated = create == 1 || create == 2;
    if (element) {
        const int own = row_attr(*element, kAttrLineStyle);
        if (own == kLineSoftDash || own == kLineCircleDash || (type >= 1 && type <= 3 && generated))
            return {true, true, kPenSolid};
        return {true, false, type == 4 ? own : type};
    }
    if (type != 0 && generated)
        return {true, true, kPenSolid};
    if (type == 0)
        return {true, false, kPenSolid};
    return {create == 0, false, plain_style};
}

void PttnDrawer::polyline_screen(DrawOutput& out, Family f, const CPttnElement* element, const CPoint* points,
                                 size_t count, int style, const CPttn* piece) {
    const LineChoice line = choose_line(f, element, style);
    if (count == 0 || !line.draw)
        return;
    PenScope keep(out);
    out.set_pen({line.style, 1, out.text_color()});
    if (line.generated)
        line_type(out, f, element, points, count, piece);
    else
        out.polyline(points, count);
}

void PttnDrawer::line_type(DrawOutput& out, Family f, const CPttnElement* element, const CPoint* points,
                           size_t count, const CPttn* piece) {
    const auto& pr = m_settings.Preferences;
    int32_t dash = pr.SWDashPlotLength;
    int32_t gap = pr.SWDashNullLength;
    if (element && piece && family_type(f) == 4) {
        dash = ScaleToPiece(row_attr(*element, kAttrDash), *piece);
        gap = ScaleToPiece(row_attr(*element, kAttrGap), *piece);
    }
    const int own = element ? row_attr(*element, kAttrLineStyle) : -1;
    const int pattern = own == kLineSoftDash     ? 1
                        : own == kLineCircleDash ? 2
                                                 : pr.LineTypeCreateMode;
    const CPointList list(Points(points, points + count));
    std::vector<CPointList> parts;
    if (pattern == 1)
        geometry::DashPolyline(100, list, dash, gap, parts);
    else if (pattern == 2)
        geometry::CircleChainPolyline(list, dash, gap, 5.0, parts);
    else
        return;
    // The net-line family sends every part as moves and lines, also to a job.
    const bool job = out.mode() == kOutputPlot && f == Family::Aided;
    for (const CPointList& part : parts) {
        const Points p = part.ToVector();
        if (job)
            out.job_polyline(p.data(), p.size());
        else
            out.polyline(p.data(), p.size());
    }
}

void PttnDrawer::DrawLineTypePolyline(DrawOutput& out, const CPoint* points, size_t count) {
    line_type(out, Family::Aided, nullptr, points, count, nullptr);
}

void PttnDrawer::polyline_plot(DrawOutput& out, Family f, const CPttnElement* element, const CPoint* points,
                               size_t count, bool cut_pass, int style, const CPttn* piece) {
    bool pen_set = false;
    if (element && cut_pass) {
        const int cut = row_attr(*element, kAttrCut);
        if (cut != 1 && cut != 2)
            return;
        pen_set = true;  // the job keeps the cutting pen it holds
    }
    // The net line's own line type stands in for the style of a bare polyline.
    const LineChoice line = choose_line(f, element, f == Family::Net ? family_type(f) : style);
    if (line.draw) {
        if (!pen_set)
            out.set_job_pen(line.style, 0.35, 3.0);
        if (line.generated)
            line_type(out, f, element, points, count, piece);
        else if (f == Family::Aided)
            out.job_polyline(points, count);
        else
            out.polyline(points, count);
    }
    out.set_job_pen(0, 0.35, 3.0);
}

void PttnDrawer::CalcGrainLineExtent(const CPttn& piece, CPoint& s, CPoint& e) const {
    const CRect& r = piece.m_rcOutline;
    const int32_t mid = (r.top + r.bottom) / 2;
    s = CPoint(r.left, mid);
    e = CPoint(r.right, mid);
    if (!piece.m_pGrainLine || piece.m_pGrainLine->m_listItems.size() != 2)
        return;
    const Points ab = element_points(*piece.m_pGrainLine, piece);
    const double reach = static_cast<double>(r.Width()) + r.Height();
    const CPoint from = point_towards(ab[1], ab[0], reach);
    const CPoint to = point_towards(ab[0], ab[1], reach);
    const Points& p = piece.m_ptsOutline;
    int crossings = 0;
    CPoint cs;
    CPoint ce;
    for (size_t j = 0; j < p.size(); ++j) {
        const CPoint a = p[j];
        const CPoint b = p[(j + 1) % p.size()];
        if (a == b)
            continue;
        CDblPoint x;
        if (CGeomCalc::IntersectSegments(from, to, a, b, x) != kCrossInside)
            continue;
        const CPoint xi(RoundToInt(x.x), RoundToInt(x.y));
        if (crossings == 0) {
            cs = xi;
            ++crossings;
        } else if (crossings == 1) {
            if (xi != cs) {
                ce = xi;
                ++crossings;
            }
        } else if (pt_between(cs, xi, ce)) {
            cs = xi;
        } else if (pt_between(ce, xi, cs)) {
            ce = xi;
        }
    }
    if (crossings < 2)
        return;
    if (distance(cs, ab[0]) > distance(cs, ab[1]))
        std::swap(cs, ce);
    s = cs;
    e = ce;
}

GrainLineEnds PttnDrawer::GetGrainLineEnds(int mode, const CPttn& piece, const GrainTextExtents& texts) const {
    const CRect& r = piece.m_rcOutline;
    const int32_t mid = (r.top + r.bottom) / 2;
    CPoint p(r.left, mid);
    CPoint q(r.right, mid);
    const bool has_line = piece.m_pGrainLine && piece.m_pGrainLine->m_listItems.size() == 2;
    if (has_line) {
        const Points ab = element_points(*piece.m_pGrainLine, piece);
        p = ab[0];
        q = ab[1];
    }
    const auto& pr = m_settings.Preferences;
    const bool no_texts = texts.w1 == 0 && texts.h1 == 0 && texts.w2 == 0 && texts.h2 == 0;
    // The crossings with the outline matter only when the line may grow,
    // shrink or carry texts; most pieces are drawn without them.
    if (no_texts && !pr.WoveShorten)
        return {p, q, texts.text_height};
    CPoint s;
    CPoint e;
    CalcGrainLineExtent(piece, s, e);
    if (pr.WoveShorten) {
        if (CGeomCalc::PtOnSegment(p, s, e))
            p = s;
        if (CGeomCalc::PtOnSegment(q, e, s))
            q = e;
    }
    if (!pr.WoveEnlarge) {
        s = p;
        e = q;
    }
    const double length = distance(s, e);
    if (no_texts)
        return {p, q, texts.text_height};

    const CRect row_box = piece.GetRowRect(0);
    const double half_height = (row_box.Height() / 2) * 100.0 / model::StyleResolution(piece);
    double scale = 1.0;
    int32_t width = std::max(texts.w1, texts.w2);
    if (mode != kOutputPlot && has_line && !piece.m_pGrainLine->m_bKeepTextSize && !piece.m_pTwoPointLine &&
        length > 0 && half_height > 0 &&
        (texts.w1 > length || texts.w2 > length || texts.h1 > half_height || texts.h2 > half_height)) {
        scale = 1.0 / std::max({texts.w1 / length, texts.h1 / half_height, texts.w2 / length, texts.h2 / half_height});
        width = std::max(RoundToInt(texts.w1 * scale), RoundToInt(texts.w2 * scale));
    }
    int32_t height = RoundToInt(texts.text_height * scale);
    if (m_settings.Fonts.IgnoreSmallText && m_settings.Fonts.IgnoreSmallTextSize > texts.font_mm * 100)
        height = 0;
    const double k = width * 1.1;
    if (k >= length)
        return {s, e, height};
    if (!pr.WoveShorten)
        return {p, q, height};
    const CPoint m = geometry::MidPoint(p, q);
    const double half = k / 2;
    const double d1 = distance(s, m);
    const double d2 = distance(e, m);
    if (d1 >= half && d2 >= half)
        return {point_towards(m, p, half), point_towards(m, q, half), height};
    if (d1 >= half)
        return {point_towards(m, p, 2 * half - d2), point_towards(m, q, d2), height};
    if (d2 < half)
        return {s, e, height};
    return {point_towards(m, p, d1), point_towards(m, q, 2 * half - d1), height};
}

void PttnDrawer::DrawPttnGrainLine(DrawOutput& out, CPttn& piece) {
    if (!m_settings.ShowItems.WoveLine || !piece.m_pGrainLine || m_state.no_grain_lines ||
        piece.m_pGrainLine->m_listItems.size() != 2)
        return;
    if (piece.m_bSelected && m_state.drag && out.mode() == kOutputScreen)
        return;
    const GrainLineEnds ends =
        m_grain_line_ends ? m_grain_line_ends(out, piece) : GetGrainLineEnds(out.mode(), piece, {});
    const int style = piece.m_rows.empty() ? 0 : piece.m_rows[0].grain_arrow;
    DrawGrainArrowStart(out, style, ends.start, ends.end);
    if (out.mode() == kOutputDxf) {
        out.dxf_line(ends.start, ends.end);
    } else {
        out.move_to(ends.start);
        out.line_to(ends.end);
    }
    DrawGrainArrowEnd(out, style, ends.start, ends.end);
}

void PttnDrawer::DrawGrainArrowStart(DrawOutput& out, int style, CPoint p, CPoint q) {
    const double angle = std::atan2(double(q.y) - p.y, double(q.x) - p.x);
    const double n = distance(p, q);
    const CPoint inner(RoundToInt(p.x + n / 5 * std::cos(angle)), RoundToInt(p.y + n / 5 * std::sin(angle)));
    if (style == 1 || style == 2)
        DrawArrowHead(out, n / 10, angle, p);
    if (style == 2 || style == 3)
        DrawArrowHead(out, n / 10, angle, inner);
}

void PttnDrawer::DrawGrainArrowEnd(DrawOutput& out, int style, CPoint p, CPoint q) {
    const double angle = std::atan2(double(q.y) - p.y, double(q.x) - p.x);
    const double n = distance(p, q);
    const CPoint inner(RoundToInt(q.x - n / 5 * std::cos(angle)), RoundToInt(q.y - n / 5 * std::sin(angle)));
    if (style >= 0 && style <= 2)
        DrawArrowHead(out, -n / 10, angle, q);
    if (style == 2 || style == 3)
        DrawArrowHead(out, -n / 10, angle, inner);
}

void PttnDrawer::DrawArrowHead(DrawOutput& out, double length, double angle, CPoint tip) {
    const double h = std::clamp(length, -2000.0, 2000.0);
    const CPoint a(RoundToInt(tip.x + h * std::cos(angle + 0.4)), RoundToInt(tip.y + h * std::sin(angle + 0.4)));
    const CPoint b(RoundToInt(tip.x + h * std::cos(angle - 0.4)), RoundToInt(tip.y + h * std::sin(angle - 0.4)));
    if (out.mode() == kOutputDxf) {
        out.dxf_line(a, tip);
        out.dxf_line(tip, b);
        return;
    }
    out.move_to(a);
    out.line_to(tip);
    out.line_to(b);
}

}  // namespace views
