#include "views/core/piece_split.h"

#include <cstdint>

#include "geometry/outline_crossings.h"
#include "geometry/overlap_polygon.h"
#include "model/pttn.h"

namespace views {

namespace {

// The piece's outline, made once for all the tests of one splitting.
class PieceSide {
public:
    explicit PieceSide(const CPttn& piece) : m_outline(piece.m_ptsOutline) { m_polygon.SetPoints(m_outline); }
    int at(CPoint p) const { return m_polygon.PtInPolygon(p.x, p.y); }
    int between(CPoint a, CPoint b) const { return at(midpoint(a, b)); }
    static CPoint midpoint(CPoint a, CPoint b) {
        return {static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2)};
    }
    const CPoint* outline() const { return m_outline.data(); }
    int count() const { return static_cast<int>(m_outline.size()); }

    void classify(CTypedPolyline& line) const {
        for (const CPoint& p : line.m_points)
            if (const int s = at(p)) {
                line.m_nKind = kind_of(s);
                return;
            }
        for (size_t i = 0; i + 1 < line.m_points.size(); ++i) {
            const CPoint a = line.m_points[i];
            const CPoint b = line.m_points[i + 1];
            if ((int64_t{a.x} + b.x) % 2 != 0 || (int64_t{a.y} + b.y) % 2 != 0)
                continue;
            if (const int s = between(a, b)) {
                line.m_nKind = kind_of(s);
                return;
            }
        }
        line.m_nKind = 0;
    }
    static int kind_of(int side) { return side < 0 ? 1 : 0; }

private:
    const std::vector<CPoint>& m_outline;
    COverlapPolygon m_polygon;
};

std::vector<CPoint> without_repeats(const std::vector<CPoint>& points) {
    std::vector<CPoint> p;
    p.reserve(points.size());
    for (const CPoint& q : points)
        if (p.empty() || p.back() != q)
            p.push_back(q);
    return p;
}

// The point after a segment's end, which tells whether a meeting at the end
// crosses: the next point, or for the last segment its own start.
CPoint after_segment(const std::vector<CPoint>& p, size_t k) { return k + 2 < p.size() ? p[k + 2] : p[k]; }

template <class SplitOne>
bool split_each(std::vector<CTypedPolyline>& list, SplitOne split_one) {
    std::vector<CTypedPolyline> out;
    out.reserve(list.size());
    for (CTypedPolyline& line : list) {
        if (line.m_nKind == 0) {
            out.push_back(std::move(line));
            continue;
        }
        const std::vector<CPoint> p = without_repeats(line.m_points);
        if (p.size() >= 2)
            split_one(line.m_nKind, p, out);
    }
    list = std::move(out);
    return true;
}

}  // namespace

int IsPointInPiece(CPoint p, const CPttn& piece) { return PieceSide(piece).at(p); }

void CollectOverlappingLowerPieces(const CPttn& piece, const std::vector<CPttn*>& placed,
                                   std::vector<CPttn*>& list) {
    const CRect& own = piece.m_rcOutline;
    const model::OverlapArea area;
    for (CPttn* other : placed) {
        if (!other || other == &piece || other->m_nLayer >= piece.m_nLayer)
            continue;
        const CRect& r = other->m_rcOutline;
        if (r.left > own.right || own.left > r.right || r.top > own.bottom || own.top > r.bottom)
            continue;
        if (piece.CheckOverlap(false, false, {}, other, area))
            list.push_back(other);
    }
}

void ClassifyPolylineInPiece(const CPttn& piece, CTypedPolyline& polyline) { PieceSide(piece).classify(polyline); }

bool SplitPolylinesAtPiece(const CPttn& piece, std::vector<CTypedPolyline>& list) {
    const PieceSide side(piece);
    return split_each(list, [&](int kind, const std::vector<CPoint>& p, std::vector<CTypedPolyline>& out) {
        bool known = false;
        if (const int s = side.at(p[0])) {
            kind = PieceSide::kind_of(s);
            known = true;
        }
        CTypedPolyline part{kind, {p[0]}};
        const auto finish = [&](CTypedPolyline& done) {
            if (done.m_points.size() < 2)
                return;
            if (!known) {
                side.classify(done);
                known = true;
            }
            out.push_back(done);
        };
        std::vector<CPoint> crossings;
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            crossings.clear();
            geometry::SegmentOutlineCrossings(p[k], p[k + 1], after_segment(p, k), side.outline(), side.count(),
                                              crossings);
            for (const CPoint& c : crossings) {
                part.m_points.push_back(c);
                finish(part);
                part = CTypedPolyline{part.m_nKind == 0 ? 1 : 0, {c}};
            }
            part.m_points.push_back(p[k + 1]);
        }
        finish(part);
    });
}

bool SplitPolylinesAtPieceSides(const CPttn& piece, std::vector<CTypedPolyline>& list) {
    const PieceSide side(piece);
    return split_each(list, [&](int kind, const std::vector<CPoint>& p, std::vector<CTypedPolyline>& out) {
        size_t current = out.size();
        out.push_back(CTypedPolyline{kind, {p[0]}});
        int where = side.at(p[0]);
        std::vector<CPoint> q;
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            q.assign(1, p[k]);
            geometry::SegmentOutlineHits(p[k], p[k + 1], after_segment(p, k), side.outline(), side.count(), q);
            q.push_back(p[k + 1]);
            for (size_t j = 1; j + 1 < q.size(); ++j) {
                const int s1 = side.between(q[j - 1], q[j]);
                const int s2 = side.between(q[j], q[j + 1]);
                if (s1 != 0)
                    where = s1;
                if (where != 0 && s2 != 0 && where != s2) {
                    CTypedPolyline& ending = out[current];
                    ending.m_points.push_back(q[j]);
                    ending.m_nKind = PieceSide::kind_of(where);
                    const int next_kind = ending.m_nKind == 0 ? 1 : 0;
                    out.push_back(CTypedPolyline{next_kind, {q[j]}});
                    current = out.size() - 1;
                }
                if (s2 != 0)
                    where = s2;
            }
            out[current].m_points.push_back(p[k + 1]);
        }
        if (where != 0)
            out[current].m_nKind = PieceSide::kind_of(where);
        else
            side.classify(out[current]);
    });
}

}  // namespace views
