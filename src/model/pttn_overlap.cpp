#include <algorithm>

#include "geometry/overlap_check.h"
#include "geometry/overlap_polygon.h"
#include "geometry/polygon.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"

namespace {

bool contains(const std::vector<CPoint>& outline, const std::vector<CPoint>& contour) {
    if (outline.size() < 3 || contour.size() < 3)
        return false;
    const CRect box = model::PointsBoundRect(outline);
    const CRect hole = model::PointsBoundRect(contour);
    if (box.left < hole.left || box.top < hole.top || box.right > hole.right || box.bottom > hole.bottom)
        return false;
    for (const CPoint& p : outline) {
        if (geometry::point_in_polygon(contour.data(), contour.size(), p) < 0)
            return false;
    }
    return !geometry::outlines_cross_properly(outline, contour);
}

bool rects_meet(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

namespace model {

void SetPttn(COverlapCheck& check, const CPttn& piece, const std::vector<CPttn*>& others,
             const OverlapArea& area) {
    const auto test_outline = [&area](const CPttn& p) { return area.nest_border ? p.m_ptsBuffer : p.m_ptsOutline; };
    std::vector<std::vector<CPoint>> rings;
    for (const CPttn* other : others) {
        if (other && other != &piece)
            rings.push_back(test_outline(*other));
    }
    check.SetOutlines(test_outline(piece), std::move(rings), area.marker);
}

bool IsOneBlockPair(const CPttn& a, const CPttn& b) {
    if (a.m_nGroupId == 0 || a.m_nGroupId != b.m_nGroupId)
        return false;
    return (a.m_bCommonOutline && b.m_bCommonOutline) || (a.m_bTied && b.m_bTied);
}

bool PttnsOverlap(const CPttn& a, const CPttn& b, bool buffers, const OverlapArea& area) {
    const bool use_buffers = buffers && !IsOneBlockPair(a, b);
    // Distant pieces cost no polygon work.
    if (!rects_meet(use_buffers ? a.m_rcBuffer : a.m_rcOutline, use_buffers ? b.m_rcBuffer : b.m_rcOutline))
        return false;
    COverlapPolygon first, second;
    first.SetPoints(use_buffers ? a.m_ptsBuffer : a.m_ptsOutline);
    second.SetPoints(use_buffers ? b.m_ptsBuffer : b.m_ptsOutline);
    if (first.GetCount() < 3 || second.GetCount() < 3 || !first.Overlaps(second, area.allowance))
        return false;
    return !a.TouchesContours(b, area.nest_border, area.contour_test) &&
           !b.TouchesContours(a, area.nest_border, area.contour_test);
}

}  // namespace model

bool CPttn::TouchesContours(const CPttn& other, bool nest_border, const model::ContourTest& test) const {
    if (other.m_arContours.empty())
        return false;
    const std::vector<CPoint>& mine = nest_border ? m_ptsBuffer : m_ptsOutline;
    for (const CPttnContour& contour : other.m_arContours[0]) {
        if (!contour.m_nState)
            continue;
        const std::vector<CPoint> ring = contour.ToMarkerPolygon(other);
        if (test ? test(mine, ring) : contains(mine, ring))
            return true;
    }
    return false;
}

bool CPttn::CheckOverlap(bool bounds, bool buffers, const std::vector<CPttn*>& list, const CPttn* single,
                         const model::OverlapArea& area) const {
    const CRect& own = buffers ? m_rcBuffer : m_rcOutline;
    if (bounds && (own.left < int64_t{area.marker.left} - 21 || own.top < int64_t{area.marker.top} - 21 ||
                   own.right > int64_t{area.marker.right} + 21 || own.bottom > int64_t{area.marker.bottom} + 21))
        return true;
    const auto overlaps = [&](const CPttn& other) { return model::PttnsOverlap(*this, other, buffers, area); };
    if (single)
        return single != this && overlaps(*single);
    for (const CPttn* other : list) {
        if (!other || other == this)
            continue;
        if (rects_meet(own, buffers ? other->m_rcBuffer : other->m_rcOutline) && overlaps(*other))
            return true;
    }
    return false;
}
