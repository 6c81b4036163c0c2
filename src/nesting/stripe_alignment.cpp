#include "nesting/stripe_alignment.h"

#include <cstdlib>
#include <initializer_list>

#include "geometry/point_list.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn_transform.h"
#include "nesting/pttn_list.h"

namespace nesting {

void CalcStripeAlignShift(const FabricRepeat& grid, const std::vector<CPttn*>& pieces, const CPttn* piece,
                          const std::vector<CPttn*>* group, int32_t mode, StripeAlignShift& out) {
    out.found_h = out.found_v = 0;
    if (!grid.match_on || (!piece && !group))
        return;
    std::vector<const CPttn*> members;
    if (piece)
        members.push_back(piece);
    else
        members.assign(group->begin(), group->end());
    const CRect rect = piece ? piece->m_rcBuffer : GetPttnListBoundRect(*group);
    const bool later_wins = !piece && (mode == 1 || mode == 2);
    for (const CPttn* p : members) {
        CPttn::StripeMatch m;
        const int r = p->CalcStripeMatch(pieces, piece ? nullptr : group, grid, m);
        const CPoint off(model::SatCoord(int64_t{rect.left} - p->m_rcBuffer.left),
                         model::SatCoord(int64_t{rect.top} - p->m_rcBuffer.top));
        if (m.found_h && (r & 1) && (later_wins || !out.found_h)) {
            out.found_h = 1;
            out.phase_h = p->CalcStripeShift(m.phase_h, m.phase_v, m.key_h, off, grid).x;
        }
        if (m.found_v && (r & 2) && (later_wins || !out.found_v)) {
            out.found_v = 1;
            out.phase_v = p->CalcStripeShift(m.phase_h, m.phase_v, m.key_v, off, grid).y;
        }
        if (out.found_h && out.found_v)
            break;
    }
}

CRect GetStripeAlignedRect(const FabricRepeat& grid, const std::vector<CPttn*>& pieces, const CPttn* piece,
                           const std::vector<CPttn*>* group) {
    StripeAlignShift s;
    CalcStripeAlignShift(grid, pieces, piece, group, 0, s);
    CRect r = piece ? piece->m_rcBuffer : group ? GetPttnListBoundRect(*group) : CRect();
    if (!s.found_h && !s.found_v)
        return r;
    const CDblPoint u = s.found_v ? grid.LatticeU() : CDblPoint();
    const CDblPoint v = s.found_h ? grid.LatticeV() : CDblPoint();
    CRect room;
    for (const CDblPoint p : {u, v, u + v}) {
        const CPoint q(geometry::RoundToInt(p.x), geometry::RoundToInt(p.y));
        if (q.x < room.left)
            room.left = q.x;
        else if (q.x > room.right)
            room.right = q.x;
        if (q.y < room.top)
            room.top = q.y;
        else if (q.y > room.bottom)
            room.bottom = q.y;
    }
    r.right = model::SatCoord(int64_t{r.right} + room.Width() + 2);
    r.bottom = model::SatCoord(int64_t{r.bottom} + room.Height() + 2);
    return r;
}

std::vector<CPoint> MoveBufferOutlineCopy(const CPttn& piece, const CRect& cell, int32_t a, int32_t b, int32_t c,
                                          int32_t d) {
    const int64_t dx = int64_t{cell.left} + c - a;
    const int64_t dy = int64_t{cell.top} + d - b;
    std::vector<CPoint> moved;
    moved.reserve(piece.m_ptsBuffer.size());
    for (const CPoint& p : piece.m_ptsBuffer)
        moved.push_back(model::SatOffset(p, dx, dy));
    return moved;
}

namespace {

// The last crossing of the segment with the outline, relative to `box`.
bool last_crossing(CPoint from, CPoint to, const CPointList& outline, const CRect& box, CPoint& out) {
    CPointList hits;
    geometry::SegmentCrossingsWithPtList(from.x, from.y, to.x, to.y, outline, hits);
    if (hits.IsEmpty())
        return false;
    const CPoint p = hits.GetTail();
    out = {static_cast<int32_t>(std::llabs(int64_t{p.x} - box.left)),
           static_cast<int32_t>(std::llabs(int64_t{p.y} - box.top))};
    return true;
}

// Up to five steps: test two corners, then move the varying edge by `step`.
// Corners are taken as (edge, other1) and (edge, other2), or swapped into
// (other, edge) when `edge_is_y`.
bool walk_corners(const CPointList& outline, const CRect& box, int32_t edge, double step, bool edge_is_y,
                  int32_t other1, int32_t other2, CPoint& out) {
    for (int k = 0; k < 5; ++k) {
        for (const int32_t other : {other1, other2}) {
            const CPoint p = edge_is_y ? CPoint(other, edge) : CPoint(edge, other);
            if (geometry::PtInPointList(p.x, p.y, outline) >= 0) {
                out = {static_cast<int32_t>(std::llabs(int64_t{p.x} - box.left)),
                       static_cast<int32_t>(std::llabs(int64_t{p.y} - box.top))};
                return true;
            }
        }
        edge = geometry::TruncToIntSat(edge + step);
    }
    return false;
}

}  // namespace

CPoint SearchStripeAnchor(const FabricRepeat& grid, const CRect& cell, const std::vector<CPoint>& moved) {
    const CPointList outline(moved);
    const CRect box = geometry::GetPtListBoundRect(outline);
    const double rx = grid.repeat_x;
    const double ry = grid.repeat_y;
    CPoint found(-1, -1);
    if (rx < 0.00001 && ry >= 1) {
        if (last_crossing({cell.left, cell.top}, {cell.right, cell.top}, outline, box, found) ||
            last_crossing({cell.right, cell.bottom}, {cell.left, cell.bottom}, outline, box, found))
            return found;
    } else if (rx >= 1 && ry < 0.00001) {
        // The right edge gives its crossing in the same relative form as the
        // left edge: the caller takes either as an offset inside the outline.
        if (last_crossing({cell.left, cell.top}, {cell.left, cell.bottom}, outline, box, found) ||
            last_crossing({cell.right, cell.bottom}, {cell.right, cell.top}, outline, box, found))
            return found;
    } else if (rx >= 1 && ry >= 1) {
        // Leftwards, rightwards, upwards, then downwards from the cell.
        if (walk_corners(outline, box, cell.left, -rx, false, cell.top, cell.bottom, found) ||
            walk_corners(outline, box, cell.right, rx, false, cell.bottom, cell.top, found) ||
            walk_corners(outline, box, cell.top, -ry, true, cell.left, cell.right, found) ||
            walk_corners(outline, box, cell.bottom, ry, true, cell.left, cell.right, found))
            return found;
    }
    return {-1, -1};
}

CPoint FindStripeAnchorPoint(const FabricRepeat& grid, const CPttn& piece, int32_t a, int32_t b, int32_t c,
                             int32_t d, CSize marker) {
    const CRect cell = grid.GetRepeatCellAt(a, b, marker);
    const std::vector<CPoint> moved = MoveBufferOutlineCopy(piece, cell, a, b, c, d);
    return SearchStripeAnchor(grid, cell, moved);
}

namespace {

// The first point for which `better` holds against every earlier pick.
template <typename Better>
CPoint extreme_point(const CPttn& piece, CPoint start, Better better) {
    CPoint best = start;
    for (const CPoint& p : piece.m_ptsBuffer) {
        if (better(p, best))
            best = p;
    }
    return best;
}

}  // namespace

CPoint GetTopMostBufferPoint(const CPttn& piece) {
    return extreme_point(piece, {2147483646, 2147483646}, [](CPoint p, CPoint b) { return p.y < b.y; });
}

CPoint GetBottomMostBufferPoint(const CPttn& piece) {
    return extreme_point(piece, {-2147483646, -2147483646}, [](CPoint p, CPoint b) { return p.y > b.y; });
}

CPoint GetLeftMostBufferPoint(const CPttn& piece) {
    return extreme_point(piece, {2147483646, 2147483646}, [](CPoint p, CPoint b) { return p.x < b.x; });
}

}  // namespace nesting
