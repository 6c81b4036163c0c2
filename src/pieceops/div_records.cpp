#include "pieceops/div_records.h"

#include <algorithm>

#include "geometry/rounding.h"

namespace pieceops {
namespace {

CRect bound_rect(std::span<const CPoint> points) {
    if (points.empty())
        return {};
    CRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const CPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

void widen(CRect& r, const CRect& by) {
    r.left = std::min(r.left, by.left);
    r.top = std::min(r.top, by.top);
    r.right = std::max(r.right, by.right);
    r.bottom = std::max(r.bottom, by.bottom);
}

void widen(CRect& r, CPoint p) {
    widen(r, CRect{p.x, p.y, p.x, p.y});
}

void copy_header(CDivItemD& to, const CDivItem& from) {
    to.m_ptS = CDblPoint(from.m_ptS);
    to.m_ptE = CDblPoint(from.m_ptE);
    to.m_pSource = from.m_pSource;
    to.m_nType = from.m_nType;
    to.m_anTag = from.m_anTag;
}

void move_points(std::vector<CDblPoint>& points, double dx, double dy) {
    for (CDblPoint& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

void move_point(CDblPoint& p, double dx, double dy) {
    p.x += dx;
    p.y += dy;
}

}  // namespace

std::vector<CDblPoint> ToDblPoints(std::span<const CPoint> points) {
    std::vector<CDblPoint> out;
    out.reserve(points.size());
    for (const CPoint& p : points)
        out.emplace_back(p);
    return out;
}

std::vector<CPoint> ToIntPoints(std::span<const CDblPoint> points) {
    std::vector<CPoint> out;
    out.reserve(points.size());
    for (const CDblPoint& p : points)
        out.emplace_back(geometry::RoundToIntClamped(p.x), geometry::RoundToIntClamped(p.y));
    return out;
}

void CDivPolyline::SetPoints(std::span<const CPoint> points) {
    if (!points.empty())
        m_pPoints.assign(points.begin(), points.end());
}

void CDivPolyline::SetPointsD(std::span<const CDblPoint> points) {
    if (!points.empty())
        m_pPoints = ToIntPoints(points);
}

void CDivPolyline::Copy(const CDivPolyline& other) {
    SetPoints(other.m_pPoints);
    m_nType = other.m_nType;
    m_ptS = other.m_ptS;
    m_ptE = other.m_ptE;
    m_pSource = other.m_pSource;
}

CRect CDivPolyline::GetBoundRect() const {
    return bound_rect(m_pPoints);
}

void CDivContour::SetPointsD(std::span<const CDblPoint> border, std::span<const CDblPoint> seam) {
    if (!border.empty())
        m_pBorder = ToIntPoints(border);
    if (!seam.empty())
        m_pSeam = ToIntPoints(seam);
}

CRect CDivideGuide::GetBoundRect() const {
    CRect r = m_divideGuide[0].GetBoundRect();
    for (size_t k = 1; k < m_divideGuide.size(); ++k)
        widen(r, m_divideGuide[k].GetBoundRect());
    for (const auto& group : m_aGroups)
        for (const CDivPolyline& line : group)
            widen(r, line.GetBoundRect());
    for (const CPoint& anchor : m_aptAnchor)
        widen(r, anchor);
    return r;
}

void CDivideGuide::Copy(const CDivideGuide& other) {
    for (size_t k = 0; k < m_divideGuide.size(); ++k)
        m_divideGuide[k].Copy(other.m_divideGuide[k]);
    for (const auto& group : other.m_aGroups) {
        std::vector<CDivPolyline> copy(group.size());
        for (size_t i = 0; i < group.size(); ++i)
            copy[i].Copy(group[i]);
        m_aGroups.push_back(std::move(copy));
    }
    m_aptAnchor = other.m_aptAnchor;
    m_nType = other.m_nType;
    m_pSource = other.m_pSource;
    m_ptS = other.m_ptS;
    m_ptE = other.m_ptE;
}

void CDivideGuide::Translate(int32_t dx, int32_t dy) {
    auto move = [&](CDivPolyline& line) {
        for (CPoint& p : line.m_pPoints)
            p.Offset(dx, dy);
    };
    for (CDivPolyline& line : m_divideGuide)
        move(line);
    for (auto& group : m_aGroups)
        for (CDivPolyline& line : group)
            move(line);
    for (CPoint& anchor : m_aptAnchor)
        if (anchor != kDivAnchorUnset)
            anchor.Offset(dx, dy);
}

CRect CDivPiece::GetBoundRect() const {
    return bound_rect(m_borderOut.m_pBorder);
}

void CDivPolylineD::SetPoints(std::span<const CDblPoint> points) {
    if (!points.empty())
        m_pPoints.assign(points.begin(), points.end());
}

void CDivPolylineD::SetPointsI(std::span<const CPoint> points) {
    if (!points.empty())
        m_pPoints = ToDblPoints(points);
}

void CDivContourD::SetPoints(std::span<const CDblPoint> border, std::span<const CDblPoint> seam) {
    if (!border.empty())
        m_pBorder.assign(border.begin(), border.end());
    if (!seam.empty())
        m_pSeam.assign(seam.begin(), seam.end());
}

void CDivContourD::SetPointsI(std::span<const CPoint> border, std::span<const CPoint> seam) {
    if (!border.empty())
        m_pBorder = ToDblPoints(border);
    if (!seam.empty())
        m_pSeam = ToDblPoints(seam);
}

CDivPieceD::CDivPieceD(const CDivPiece& piece) {
    const CDivContour& out = piece.m_borderOut;
    m_borderOut.SetPointsI(out.m_pBorder, out.m_pSeam);
    m_borderOut.m_bHasSeam = out.m_bHasSeam;
    m_borderOut.m_nType = out.m_nType;
    m_borderOut.m_pSource = out.m_pSource;
    m_borderOut.m_ptS = CDblPoint(out.m_ptS);
    m_borderOut.m_ptE = CDblPoint(out.m_ptE);

    for (const CDivContour& border : piece.m_lstInnerBorder) {
        CDivContourD& d = m_lstInnerBorder.emplace_back();
        d.SetPointsI(border.m_pBorder, border.m_pSeam);
        d.m_bHasSeam = border.m_bHasSeam;
        copy_header(d, border);
    }
    for (const CDivPolyline& guide : piece.m_lstGuide) {
        CDivPolylineD& d = m_lstGuide.emplace_back();
        d.SetPointsI(guide.m_pPoints);
        copy_header(d, guide);
    }
    for (const CDivItem& element : piece.m_lstElement)
        copy_header(m_lstElement.emplace_back(), element);
    for (const CDivideGuide& guide : piece.m_lstDivideGuide) {
        CDivideGuide& d = m_lstDivideGuide.emplace_back();
        d.Copy(guide);
        d.m_anTag = guide.m_anTag;
    }
    copy_header(m_grain, piece.m_grain);
    m_grain.m_ptGrain1 = CDblPoint(piece.m_grain.m_ptGrain1);
    m_grain.m_ptGrain2 = CDblPoint(piece.m_grain.m_ptGrain2);
    m_nGrainMode = piece.m_nGrainMode;
}

void CDivPieceD::Translate(double dx, double dy) {
    move_points(m_borderOut.m_pBorder, dx, dy);
    move_points(m_borderOut.m_pSeam, dx, dy);
    move_point(m_borderOut.m_ptS, dx, dy);
    move_point(m_borderOut.m_ptE, dx, dy);
    for (CDivContourD& border : m_lstInnerBorder) {
        move_points(border.m_pBorder, dx, dy);
        move_points(border.m_pSeam, dx, dy);
        move_point(border.m_ptS, dx, dy);
        move_point(border.m_ptE, dx, dy);
    }
    for (CDivPolylineD& guide : m_lstGuide) {
        move_points(guide.m_pPoints, dx, dy);
        move_point(guide.m_ptS, dx, dy);
        move_point(guide.m_ptE, dx, dy);
    }
    for (CDivItemD& element : m_lstElement) {
        move_point(element.m_ptS, dx, dy);
        move_point(element.m_ptE, dx, dy);
    }
    // Without these the grain line and divide guides would be left where the
    // part was before it moved.
    move_point(m_grain.m_ptGrain1, dx, dy);
    move_point(m_grain.m_ptGrain2, dx, dy);
    const int32_t idx = geometry::RoundToIntClamped(dx);
    const int32_t idy = geometry::RoundToIntClamped(dy);
    for (CDivideGuide& guide : m_lstDivideGuide)
        guide.Translate(idx, idy);
}

}  // namespace pieceops
