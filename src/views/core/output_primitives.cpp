#include "views/core/output_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/geom_calc.h"
#include "geometry/marker_math.h"
#include "geometry/outline_walk.h"
#include "geometry/point_list.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

using geometry::RoundToInt;

// The 16-bit range of device coordinates.
bool beyond_device_range(const CRect& r) {
    return r.left <= -32768 || r.right >= 32767 || r.top <= -32768 || r.bottom >= 32767;
}

CPoint towards(CPoint from, CPoint to, double d) { return geometry::PointTowards(from.x, from.y, to.x, to.y, d); }

double distance(CPoint a, CPoint b) { return geometry::PointDistance(a.x, a.y, b.x, b.y); }

// How many leading items of a mark element must lie in the piece box; -1 all,
// 0 none (not a mark).
int box_items(int32_t type) {
    switch (type) {
    case 2: case 4: case 13: return 1;
    case 3: case 5: return 2;
    case 20: case 21: return 3;
    case 22: case 26: case 27: return 4;
    case 23: case 24: return 5;
    case 28: case 29: return 6;
    case 7: return -1;
    default: return type >= 30 && type <= 38 ? -1 : 0;
    }
}

}  // namespace

bool IsLineMode(int mode) {
    return mode == kOutputScreen || mode == kOutputPlot || mode == kOutputBuffer || mode == kOutputDirect;
}

void OutputMoveTo(DrawOutput& out, CPoint p) {
    if (IsLineMode(out.mode()))
        out.move_to(p);
}

void OutputLineTo(DrawOutput& out, CPoint p) {
    if (IsLineMode(out.mode()))
        out.line_to(p);
}

void OutputDottedLineTo(DrawOutput& out, CPoint p) {
    if (IsLineMode(out.mode()))
        out.dotted_line_to(p);
}

void OutputSegment(DrawOutput& out, CPoint a, CPoint b) {
    if (out.mode() == kOutputDxf) {
        out.dxf_line(a, b);
        return;
    }
    OutputMoveTo(out, a);
    OutputLineTo(out, b);
}

void OutputPointArray(DrawOutput& out, const CPoint* points, size_t count) {
    if (count == 0)
        return;
    switch (out.mode()) {
    case kOutputScreen: out.polygon(points, count); break;
    case kOutputPlot: out.job_polyline(points, count); break;
    case kOutputDxf:
        for (size_t i = 0; i + 1 < count; ++i)
            out.dxf_line(points[i], points[i + 1]);
        break;
    default: break;
    }
}

void OutputPointList(DrawOutput& out, const CPoint* points, size_t count) {
    std::vector<CPoint> p;
    p.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (p.empty() || p.back() != points[i])
            p.push_back(points[i]);
    OutputPointArray(out, p.data(), p.size());
}

void OutputPointList(DrawOutput& out, const CPointList& list) {
    const std::vector<CPoint> p = list.ToVector();
    OutputPointList(out, p.data(), p.size());
}

void OutputArc(DrawOutput& out, const CRect& box, CPoint start, CPoint end) {
    switch (out.mode()) {
    case kOutputScreen: out.arc(box, start, end); break;
    case kOutputPlot: out.job_arc(box, start, end); break;
    case kOutputDxf: out.dxf_arc(box, start, end); break;
    default: break;
    }
}

int32_t ScaleToPiece(int32_t length, const CPttn& piece) {
    return RoundToInt(length * 100.0 / model::StyleResolution(piece));
}

void DrawOutputCross(DrawOutput& out, int32_t x, int32_t y, int32_t d) {
    switch (out.mode()) {
    case kOutputScreen:
    case kOutputBuffer:
    case kOutputDirect:
        out.move_to({x - d, y});
        out.line_to({x + d + 1, y});
        out.move_to({x, y - d});
        out.line_to({x, y + d + 1});
        break;
    case kOutputPlot:
    case kOutputDxf:
        OutputSegment(out, {x - d, y}, {x + d, y});
        OutputSegment(out, {x, y - d}, {x, y + d});
        break;
    default: break;
    }
}

void DrawCircleMark(DrawOutput& out, int32_t x, int32_t y, int32_t r) {
    switch (out.mode()) {
    case kOutputScreen: out.circle({x, y}, r); break;
    case kOutputPlot: out.job_circle({x, y}, r); break;
    case kOutputDxf: out.dxf_circle({x, y}, r); break;
    default: break;
    }
}

void DrawQuadMark(DrawOutput& out, CPoint p1, CPoint p2, CPoint p3, CPoint p4) {
    const CPoint p[] = {p1, p2, p3, p4, p1};
    switch (out.mode()) {
    case kOutputScreen:
    case kOutputBuffer:
        out.polyline(p, 5);
        break;
    case kOutputPlot:
    case kOutputDxf:
        for (int i = 0; i < 4; ++i)
            OutputSegment(out, p[i], p[i + 1]);
        break;
    default: break;
    }
}

CPoint BisectorPoint(CPoint p1, CPoint p2, CPoint p3, double d) {
    const CPoint q = towards(p1, p2, distance(p1, p3));
    const CPoint m((p3.x + q.x) / 2, (p3.y + q.y) / 2);
    return towards(p1, m, d);
}

void OutputCrossTowards(DrawOutput& out, CPoint p1, CPoint p2, double d, int32_t size) {
    const CPoint c = towards(p1, p2, d);
    DrawOutputCross(out, c.x, c.y, size);
}

void OutputBisectorCross(DrawOutput& out, CPoint p1, CPoint p2, CPoint p3, double d, int32_t size) {
    const CPoint c = BisectorPoint(p1, p2, p3, d);
    DrawOutputCross(out, c.x, c.y, size);
}

bool MapScreenCircle(const ViewMapping& map, CPoint centre, int32_t r, CRect& square) {
    square = CRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
    map.MarkerToScreenRect(square);
    if (square.Width() < 2)
        square.InflateRect(1, 0);
    if (square.Height() < 2)
        square.InflateRect(0, 1);
    return !beyond_device_range(square);
}

ScreenArc MapScreenArc(const ViewMapping& map, const CRect& box, CPoint start, CPoint end, CRect& pixels,
                       CPoint& pixel_start, CPoint& pixel_end) {
    pixels = box;
    map.MarkerToScreenRect(pixels);
    pixel_start = start;
    pixel_end = end;
    map.MarkerToScreen(pixel_start);
    map.MarkerToScreen(pixel_end);
    if (beyond_device_range(pixels))
        return ScreenArc::None;
    const int64_t apart = std::llabs(int64_t{pixel_start.x} - pixel_end.x) + std::llabs(int64_t{pixel_start.y} - pixel_end.y);
    return apart <= 4 ? ScreenArc::Line : ScreenArc::Arc;
}

void MakeLineBand(CPoint p1, CPoint p2, int32_t width, CPoint& c1, CPoint& c2, CPoint& c3, CPoint& c4) {
    const double a = std::atan2(double(p2.y) - p1.y, double(p2.x) - p1.x);
    const double h = width / 2.0;
    const double nx = -h * std::sin(a);
    const double ny = h * std::cos(a);
    c1 = CPoint(RoundToInt(p1.x + nx), RoundToInt(p1.y + ny));
    c2 = CPoint(RoundToInt(p2.x + nx), RoundToInt(p2.y + ny));
    c3 = CPoint(RoundToInt(p1.x - nx), RoundToInt(p1.y - ny));
    c4 = CPoint(RoundToInt(p2.x - nx), RoundToInt(p2.y - ny));
}

CPoint FindOutlineCrossing(CPttn& piece, CPoint p1, CPoint p2) {
    if (p1 == p2)
        return p1;
    const CRect r = piece.UpdateOutlineRect();
    // The reach is a marker length already; scaled as a piece length it
    // falls short of the far side for styles finer than 0.01 mm a unit, so
    // the longer of the two is taken.
    const double extent = double(r.Width()) + r.Height();
    const double reach = std::max(extent, double(ScaleToPiece(RoundToInt(extent), piece)));
    const CPoint q = towards(p1, p2, reach);
    double best = (double(q.x) - p1.x) * (double(q.x) - p1.x) + (double(q.y) - p1.y) * (double(q.y) - p1.y);
    CPoint result = p2;
    const std::vector<CPoint>& p = piece.m_ptsOutline;
    for (size_t i = 0; i < p.size(); ++i) {
        const CPoint a = p[i];
        const CPoint b = p[(i + 1) % p.size()];
        if (a == b)
            continue;
        CDblPoint x;
        if (CGeomCalc::IntersectSegments(p1, q, a, b, x) != kCrossInside)
            continue;
        const CPoint xi(RoundToInt(x.x), RoundToInt(x.y));
        if (xi == p1)
            continue;
        const double d = (double(xi.x) - p1.x) * (double(xi.x) - p1.x) + (double(xi.y) - p1.y) * (double(xi.y) - p1.y);
        if (d < best) {
            best = d;
            result = xi;
        }
    }
    return result;
}

bool IsPointNearOutline(CPoint p, const CPoint* points, size_t count, double tol) {
    const double x = p.x;
    const double y = p.y;
    for (size_t i = 0; i < count; ++i) {
        const CPoint a = points[i];
        const CPoint b = points[(i + 1) % count];
        // Both ends far to one side: the edge cannot come near.
        if ((x - a.x > tol && x - b.x > tol) || (y - a.y > tol && y - b.y > tol) ||
            (a.x - x > tol && b.x - x > tol) || (a.y - y > tol && b.y - y > tol))
            continue;
        CPoint nearest;
        if (geometry::DistPointToSegment(p.x, p.y, a, b, nearest) < tol)
            return true;
    }
    return false;
}

void OutputNotchShape(DrawOutput& out, CPttn& piece, CPoint p1, CPoint p2, int32_t depth, int32_t width, int shape) {
    if (shape < kNotchT || shape > kNotchBox)
        return;
    const CPoint e = towards(p1, p2, depth);
    CPoint a, b, c, d;
    MakeLineBand(p1, e, width, a, b, c, d);
    if (shape == kNotchT || shape == kNotchSlit) {
        OutputSegment(out, p1, e);
        if (shape == kNotchT)
            OutputSegment(out, b, d);
        return;
    }
    const std::vector<CPoint>& outline = piece.m_ptsOutline;
    constexpr double kNear = 200.0;
    const bool near = IsPointNearOutline(p1, outline.data(), outline.size(), kNear);
    switch (shape) {
    case kNotchV: {
        if (!near) {
            OutputSegment(out, a, e);
            OutputSegment(out, e, c);
            return;
        }
        CPointList ring(outline);
        geometry::RemoveRepeatedPoints(ring);
        CPoint f, left, right;
        if (!geometry::IntersectLineWithOutline(ring, kNear, p1.x, p1.y, f) ||
            !geometry::InsertPointOnOutline(ring, f, -width / 2.0, left) ||
            !geometry::InsertPointOnOutline(ring, f, width / 2.0, right))
            return;
        OutputSegment(out, left, e);
        OutputSegment(out, e, right);
        return;
    }
    default: break;
    }
    // Box and U: the sides run from the edge (the outline where the notch
    // sits on it) down to the bottom corners.
    const CPoint sl = near ? FindOutlineCrossing(piece, b, a) : a;
    const CPoint sr = near ? FindOutlineCrossing(piece, d, c) : c;
    if (shape == kNotchBox) {
        OutputSegment(out, sl, b);
        OutputSegment(out, b, d);
        OutputSegment(out, d, sr);
        return;
    }
    const int32_t h = width / 2;
    double m = std::min({double(h), distance(b, sl), distance(d, sr)});
    const CPoint a1 = towards(b, sl, m);
    const CPoint b1 = towards(d, sr, m);
    OutputSegment(out, sl, a1);
    if (m > 0) {
        CPoint k;
        int32_t r = h;
        if (RoundToInt(m) == h) {
            k = towards(e, p1, m);
        } else {
            // A flatter bottom through the two side ends and the notch's
            // bottom point.
            const double big = (m * m + double(h) * h) / (2 * m);
            k = towards(e, p1, big);
            r = RoundToInt(big);
        }
        OutputArc(out, CRect(k.x - r, k.y - r, k.x + r, k.y + r), a1, b1);
    }
    OutputSegment(out, b1, sr);
}

bool IsGradedPointInPieceBox(const CGradedItem& item, const CRect& box) {
    return IsPointInRect(CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0), box.left, box.top, box.right,
                         box.bottom) != 0;
}

bool IsGradedPointInPieceBox(const CGradedItem& item, const CPttn& piece) {
    return IsGradedPointInPieceBox(item, PieceMarkBox(piece));
}

CRect PieceMarkBox(const CPttn& piece) {
    CRect box = piece.GetRowRect(0);
    box.InflateRect(5, 5);
    return box;
}

bool IsElementInPieceBox(const CPttnElement& element, const CPttn& piece) {
    return box_items(element.m_nType) != 0 && IsElementInPieceBox(element, PieceMarkBox(piece));
}

bool IsElementInPieceBox(const CPttnElement& element, const CRect& box) {
    const int wanted = box_items(element.m_nType);
    if (wanted == 0)
        return false;
    const size_t n = wanted < 0 ? element.m_listItems.size()
                                : std::min(element.m_listItems.size(), static_cast<size_t>(wanted));
    for (size_t i = 0; i < n; ++i)
        if (!IsGradedPointInPieceBox(element.m_listItems[i], box))
            return false;
    return true;
}

}  // namespace views
