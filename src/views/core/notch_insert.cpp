#include "views/core/notch_insert.h"

#include "geometry/marker_math.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "views/core/output_primitives.h"
#include "views/core/pttn_drawer.h"
#include "views/core/pttn_marks.h"

namespace views {

namespace {

// Notches farther than this from every edge are not on the outline (1 mm).
constexpr double kNotchOnEdge = 100.0;

bool notch_type_selected(const appcore::ShowItemsSection& show, int attribute) {
    return (attribute == 1 && show.Draw) || (attribute == 0 && show.Cut) || (attribute == 2 && show.Drill);
}

struct NearestEdge {
    int edge = -1;
    double distance = 0.0;
    CPoint nearest;
};

NearestEdge nearest_edge(CPoint s, const CPoint* p, size_t count, bool closed) {
    NearestEdge best;
    const auto consider = [&](int i, CPoint a, CPoint b) {
        CPoint nearest;
        const double d = geometry::DistPointToSegment(s.x, s.y, a, b, nearest);
        if (best.edge < 0 || d < best.distance)
            best = {i, d, nearest};
    };
    consider(0, p[0], p[1]);
    for (size_t i = 1; i + 1 < count; ++i)
        if (p[i] != p[i + 1])
            consider(static_cast<int>(i), p[i], p[i + 1]);
    if (closed && p[0] != p[count - 1])
        consider(static_cast<int>(count - 1), p[count - 1], p[0]);
    return best;
}

// Before the first insert on a later edge, or on the same edge with its
// entry farther from the edge's start.
void insert_sorted(std::vector<NotchInsert>& list, NotchInsert record, const CPoint* points) {
    auto at = list.begin();
    for (; at != list.end(); ++at)
        if (at->edge > record.edge ||
            (at->edge == record.edge && geometry::PtBetweenPoints(record.entry, points[record.edge], at->entry)))
            break;
    list.insert(at, std::move(record));
}

void collect(const PttnDrawer& drawer, CPttn& piece, const CPoint* points, size_t count, bool closed,
             bool ordered, std::vector<NotchInsert>& list) {
    const auto& show = drawer.settings().ShowItems;
    if ((!show.OutBorderNotch && !show.NetBorderNotch) || drawer.m_state.cut_piece || count < 2)
        return;
    const model::PttnToMarker pose(piece);
    const CRect box = PieceMarkBox(piece);
    std::vector<NotchInsert> found;
    for (const auto& owned : piece.m_listElements) {
        CPttnElement& e = *owned;
        if (e.m_nType != model::kElemNotch || !e.IsInSize(0) || !IsElementInPieceBox(e, box))
            continue;
        const bool outer = CGradedItem::At(e.m_arOnOutline, 0, 1) != 0;
        if (!(outer ? show.OutBorderNotch : show.NetBorderNotch) || e.m_listItems.size() < 4)
            continue;
        const auto& items = e.m_listItems;
        const int32_t code = CGradedItem::At(items[0].m_arCode, 0);
        if (!notch_type_selected(show, MarkAttribute(code)))
            continue;
        const CPoint s = pose(CGradedItem::At(items[0].m_arX, 0), CGradedItem::At(items[0].m_arY, 0));
        const CPoint t = pose(CGradedItem::At(items[1].m_arX, 0), CGradedItem::At(items[1].m_arY, 0));
        const int32_t depth = ScaleToPiece(CGradedItem::At(items[2].m_arX, 0), piece);
        const int32_t width = ScaleToPiece(CGradedItem::At(items[3].m_arX, 0), piece);
        const NearestEdge best = nearest_edge(s, points, count, closed);
        if (!(best.distance < kNotchOnEdge))
            continue;
        const CPoint bottom = geometry::PointTowards(s.x, s.y, t.x, t.y, depth);
        CPoint a, b, c, d;
        MakeLineBand(s, bottom, width, a, b, c, d);
        CPoint entry = best.nearest;
        if (!ordered) {
            const size_t next = static_cast<size_t>(best.edge) + 1 == count ? 0 : static_cast<size_t>(best.edge) + 1;
            if (!geometry::LineIntersection(s, bottom, points[best.edge], points[next], entry))
                continue;
        }
        const int shape = MarkNotchKind(code);
        if (shape != kNotchT && shape != kNotchSlit)
            continue;
        NotchInsert r;
        r.element = &e;
        r.entry = r.exit = entry;
        r.edge = r.resume_edge = best.edge;
        r.points = shape == kNotchT ? std::vector<CPoint>{bottom, b, d, bottom} : std::vector<CPoint>{bottom};
        e.m_bDone = 1;
        found.push_back(std::move(r));
    }
    for (NotchInsert& r : found)
        insert_sorted(list, std::move(r), points);
}

}  // namespace

void CollectPieceNotches(const PttnDrawer& drawer, CPttn& piece, const CPoint* points, size_t count, bool closed,
                         std::vector<NotchInsert>& list) {
    collect(drawer, piece, points, count, closed, false, list);
}

void CollectPieceNotchesOrdered(const PttnDrawer& drawer, CPttn& piece, const CPoint* points, size_t count,
                                bool closed, std::vector<NotchInsert>& list) {
    collect(drawer, piece, points, count, closed, true, list);
}

std::vector<CPoint> InsertNotchesIntoOutline(const PttnDrawer& drawer, CPttn& piece, const CPoint* points,
                                             size_t count, bool insert) {
    if (count == 0)
        return {};
    if (!insert)
        return std::vector<CPoint>(points, points + count);
    std::vector<NotchInsert> list;
    CollectPieceNotchesOrdered(drawer, piece, points, count, false, list);
    std::vector<CPoint> out;
    out.reserve(count + list.size() * 7);
    out.push_back(points[0]);
    auto next = list.begin();
    for (size_t j = 0;;) {
        if (next != list.end() && next->edge == static_cast<int>(j)) {
            out.push_back(next->entry);
            out.insert(out.end(), next->points.begin(), next->points.end());
            out.push_back(next->exit);
            out.push_back(next->entry);
            ++next;
            continue;
        }
        if (++j == count)
            break;
        out.push_back(points[j]);
    }
    return out;
}

}  // namespace views
