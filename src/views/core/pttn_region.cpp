#include "views/core/pttn_region.h"

#include <algorithm>

#include "geometry/point_list.h"
#include "geometry/polygon.h"
#include "model/pttn.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

// Fewer than three points enclose nothing a click could hit.
void add_mapped(PttnRegion& region, const ViewMapping& map, const std::vector<CPoint>& outline) {
    if (outline.size() < 3)
        return;
    std::vector<CPoint> pixels = outline;
    for (CPoint& p : pixels)
        map.MarkerToScreen(p);
    region.polygons.push_back(std::move(pixels));
}

}  // namespace

bool PttnRegion::IsEmpty() const { return polygons.empty(); }

bool PttnRegion::Contains(CPoint p) const {
    return std::any_of(polygons.begin(), polygons.end(), [&](const std::vector<CPoint>& poly) {
        return geometry::point_in_polygon(poly.data(), poly.size(), p) >= 0;
    });
}

bool PttnRegion::Intersects(const CRect& r) const {
    if (r.IsRectEmpty())
        return false;
    // The rectangle's pixels end one before right and bottom.
    const CPointList box{{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    return std::any_of(polygons.begin(), polygons.end(), [&](const std::vector<CPoint>& poly) {
        return geometry::PointListsOverlap(CPointList(poly), box);
    });
}

PttnRegion GetOutlineRgn(const ViewMapping& map, const CPttn& piece) {
    PttnRegion region;
    add_mapped(region, map, piece.m_ptsOutline);
    return region;
}

PttnRegion GetBufferRgn(const ViewMapping& map, const CPttn& piece) {
    PttnRegion region;
    add_mapped(region, map, piece.m_ptsBuffer);
    add_mapped(region, map, piece.m_ptsOutline);
    return region;
}

CRect GetViewRect(const ViewMapping& map, const CPttn& piece) {
    CRect rect = piece.m_rcBuffer;
    map.MarkerToScreenRect(rect);
    rect.NormalizeRect();
    for (const std::vector<CPoint>& poly : GetOutlineRgn(map, piece).polygons) {
        for (const CPoint& p : poly)
            rect |= CRect(p.x, p.y, p.x + 1, p.y + 1);
    }
    rect.InflateRect(1, 1);
    return rect;
}

}  // namespace views
