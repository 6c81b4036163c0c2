// Piece outlines from the knife path of a cutting file: the path is cut into
// knife-down runs, the runs are chained end to end into closed loops, the
// largest loop is the outline and the rest are internal lines; the outline is
// then cleaned of near-duplicate points and of points on a straight chord.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "exchange/cut_file_reader.h"
#include "geometry/rounding.h"

namespace {

constexpr double kChainTolerance = 3.00000001;
constexpr double kDuplicateTolerance = 6.00000002;
constexpr double kChordTolerance = 3.00000001;

bool is_closed(const CImportPolyline& run) {
    return !run.m_lstPoints.empty() && run.m_lstPoints.front()->IsEqual(*run.m_lstPoints.back());
}

int64_t box_area(CImportPolyline& line) {
    line.RecalcBounds();
    const CRect& r = line.m_rcBounds;
    return (static_cast<int64_t>(r.right) - r.left) * (static_cast<int64_t>(r.bottom) - r.top);
}

double point_distance(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by);
}

}  // namespace

int CCutFileReader::BuildOutline(CImportPolyline* path, CBuiltPiece* piece) {
    if (!path || !piece)
        return 0;
    const auto& pts = path->m_lstPoints;
    const std::size_t n = pts.size();
    CImportPolyline* outline = nullptr;
    // Fewer than three points can close no outline, even when they coincide.
    if (n >= 3 && pts.front()->IsEqual(*pts.back())) {
        outline = m_arena.NewPolyline(*path);
        outline->m_nPiece = path->m_nPiece;
        piece->m_lstOutlines.push_back(outline);
    } else {
        auto flag = [&](std::size_t i) {
            return i < n && i < path->m_arKnife.size() ? path->m_arKnife[i] : 0;
        };
        std::vector<CImportPolyline*> runs;
        std::size_t start = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (start == n && ((flag(i) == 0 && flag(i + 1) == 1) || (i == 0 && flag(0) == 1)))
                start = i;
            if (start != n && flag(i) == 1 && flag(i + 1) == 0) {
                CImportPolyline* run = m_arena.NewPolyline();
                run->m_nPiece = path->m_nPiece;
                for (std::size_t k = start; k <= i; ++k)
                    run->AddPoint(pts[k]);
                runs.push_back(run);
                start = n;
            }
        }
        outline = ChainRuns(runs);
        if (outline)
            piece->m_lstOutlines.push_back(outline);
        piece->m_lstLines.insert(piece->m_lstLines.end(), runs.begin(), runs.end());
    }
    if (!outline)
        return 0;
    exchange::MarkCorners(*outline);
    exchange::DropNearDuplicates(*outline);
    exchange::DropChordPoints(*outline);
    return 1;
}

CImportPolyline* CCutFileReader::ChainRuns(std::vector<CImportPolyline*>& runs) {
    std::vector<CImportPolyline*> closed, open, leftovers;
    for (CImportPolyline* run : runs)
        (is_closed(*run) ? closed : open).push_back(run);
    while (!open.empty()) {
        CImportPolyline* start = open.front();
        std::vector<CImportPolyline*> chain;
        if (FindClosedChain(start, open, chain))
            closed.push_back(JoinChain(chain));
        else
            leftovers.push_back(start);
    }
    CImportPolyline* outline = nullptr;
    if (closed.size() == 1) {
        outline = closed.front();
    } else if (closed.size() > 1) {
        int64_t best = 0;
        for (CImportPolyline* loop : closed) {
            const int64_t area = box_area(*loop);
            if (!outline || area > best) {
                outline = loop;
                best = area;
            }
        }
        for (CImportPolyline* loop : closed)
            if (loop != outline)
                leftovers.push_back(loop);
    }
    runs = std::move(leftovers);
    return outline;
}

bool CCutFileReader::FindClosedChain(CImportPolyline* start, std::vector<CImportPolyline*>& open,
                                     std::vector<CImportPolyline*>& chain) {
    open.erase(std::find(open.begin(), open.end(), start));
    chain.assign(1, start);
    std::vector<CImportPolyline*> dead_ends;
    bool found = false;
    while (!chain.empty()) {
        const CImportPoint first = chain.front()->GetFirstPoint();
        const CImportPoint last = chain.back()->GetLastPoint();
        if (first.IsNear(last, kChainTolerance)) {
            found = true;
            break;
        }
        if (CImportPolyline* next = PickNextRun(open, last)) {
            chain.push_back(next);
            continue;
        }
        CImportPolyline* back = chain.back();
        chain.pop_back();
        if (!chain.empty())
            dead_ends.push_back(back);
    }
    open.insert(open.end(), dead_ends.begin(), dead_ends.end());
    return found;
}

std::vector<CImportPolyline*> CCutFileReader::CollectRunsAt(std::vector<CImportPolyline*>& open,
                                                            const CImportPoint& end) {
    std::vector<CImportPolyline*> found, kept;
    for (CImportPolyline* run : open) {
        if (run->GetPointCount() >= 2 && run->GetFirstPoint().IsNear(end, kChainTolerance)) {
            found.push_back(run);
        } else if (run->GetPointCount() >= 2 && run->GetLastPoint().IsNear(end, kChainTolerance)) {
            run->Reverse();
            found.push_back(run);
        } else {
            kept.push_back(run);
        }
    }
    open = std::move(kept);
    return found;
}

CImportPolyline* CCutFileReader::PickNextRun(std::vector<CImportPolyline*>& open,
                                             const CImportPoint& end) {
    std::vector<CImportPolyline*> candidates = CollectRunsAt(open, end);
    if (candidates.empty())
        return nullptr;
    std::size_t best = 0;
    double best_distance = exchange::ImportDistance(candidates[0]->GetFirstPoint(), end);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const double d = exchange::ImportDistance(candidates[i]->GetFirstPoint(), end);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (i != best)
            open.push_back(candidates[i]);
    return candidates[best];
}

CImportPolyline* CCutFileReader::JoinChain(const std::vector<CImportPolyline*>& chain) {
    CImportPolyline* joined = chain.front();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const auto& pts = chain[i]->m_lstPoints;
        for (std::size_t k = 1; k < pts.size(); ++k)
            joined->AddPoint(pts[k]);
        chain[i]->ClearPoints();
    }
    return joined;
}

namespace exchange {

bool IsCornerAngle(const CImportPoint& p, const CImportPoint& next, const CImportPoint& prev) {
    const double d1 = ImportDistance(p, next);
    const double d2 = ImportDistance(p, prev);
    if (d1 == 0 || d2 == 0)
        return false;
    const double d3 = ImportDistance(next, prev);
    const double cosine = (d1 * d1 + d2 * d2 - d3 * d3) / (2 * d1 * d2);
    return cosine > -0.707106781 && cosine < 1;
}

void MarkCorners(CImportPolyline& polyline) {
    auto& pts = polyline.m_lstPoints;
    const std::size_t n = pts.size();
    if (n == 0 || n == 1)
        return;
    if (n == 2) {
        pts[0]->m_nMark = pts[1]->m_nMark = 1;
        return;
    }
    pts[0]->m_nMark = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const CImportPoint& next = *pts[(i + 1) % n];
        const CImportPoint& prev = *pts[(i + n - 1) % n];
        if (IsCornerAngle(*pts[i], next, prev))
            pts[i]->m_nMark = 1;
    }
}

void DropNearDuplicates(CImportPolyline& polyline) {
    auto& pts = polyline.m_lstPoints;
    std::size_t prev = 0;
    std::size_t next = 1;
    while (next < pts.size()) {
        if (!pts[next]->IsNear(*pts[prev], kDuplicateTolerance)) {
            prev = next++;
        } else if (pts[next]->m_nMark == 1 || pts[prev]->m_nMark != 1) {
            // The later point wins unless only the earlier one is a corner.
            polyline.RemoveAt(prev);
            next = prev + 1;
        } else {
            polyline.RemoveAt(next);
        }
    }
}

bool IsNearSegment(CPoint a, CPoint b, double tolerance, CPoint p) {
    if (p == a || p == b)
        return true;
    double distance;
    if (a == b) {
        distance = point_distance(p.x, p.y, a.x, a.y);
    } else {
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        const double t = ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) /
                         (dx * dx + dy * dy);
        const int32_t fx = a.x == b.x ? a.x : geometry::RoundToIntClamped(a.x + t * dx);
        const int32_t fy = a.y == b.y ? a.y : geometry::RoundToIntClamped(a.y + t * dy);
        const bool inside = fx >= std::min(a.x, b.x) && fx <= std::max(a.x, b.x) &&
                            fy >= std::min(a.y, b.y) && fy <= std::max(a.y, b.y);
        if (inside)
            distance = point_distance(p.x, p.y, fx, fy);
        else
            distance = std::min(point_distance(p.x, p.y, a.x, a.y), point_distance(p.x, p.y, b.x, b.y));
    }
    return distance <= tolerance;
}

void DropChordPoints(CImportPolyline& polyline) {
    const auto& pts = polyline.m_lstPoints;
    const std::size_t n = pts.size();
    if (n <= 2)
        return;
    auto int_point = [&](std::size_t i) {
        return CPoint(geometry::TruncToIntSat(pts[i]->m_x), geometry::TruncToIntSat(pts[i]->m_y));
    };
    std::vector<std::size_t> corners;
    for (std::size_t i = 0; i < n; ++i)
        if (pts[i]->m_nMark == 1)
            corners.push_back(i);
    if (corners.size() < 2)
        return;
    std::vector<CImportPoint*> doomed;
    auto test_between = [&](std::size_t from, std::size_t to) {
        const CPoint a = int_point(from), b = int_point(to);
        for (std::size_t k = (from + 1) % n; k != to; k = (k + 1) % n)
            if (IsNearSegment(a, b, kChordTolerance, int_point(k)))
                doomed.push_back(pts[k]);
    };
    for (std::size_t c = 0; c + 1 < corners.size(); ++c)
        test_between(corners[c], corners[c + 1]);
    test_between(corners.back(), corners.front());
    for (CImportPoint* p : doomed)
        polyline.RemovePoint(p);
}

}  // namespace exchange
