// The union of outlines by walking their chains: every outline is cut where
// it meets another (or itself), chains that lead nowhere are dropped, and the
// outer boundary is walked from the top-left point keeping to the outside.
#include "pieceops/line_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/outline_walk.h"
#include "geometry/polyline.h"
#include "geometry/segment.h"

namespace {

void compact(CLineChain& chain) {
    geometry::CompactPointList(chain.m_ptList);
}

CLineChain chain_of(const CLineChain& source, std::vector<CPoint>::const_iterator first,
                    std::vector<CPoint>::const_iterator last) {
    CLineChain c;
    c.m_iSource = source.m_iSource;
    c.m_bForward = source.m_bForward;
    c.m_iLink = source.m_iLink;
    c.m_ptList = CPointList(std::vector<CPoint>(first, last));
    compact(c);
    return c;
}

// Inserts crossings of a chain with itself until none is left. Each crossing
// becomes a vertex of both segments, so the chain then touches itself there.
void split_self_crossings(CLineChain& chain) {
    // Rounded crossings may make new near-crossings; a bound keeps it finite.
    for (std::size_t guard = 4 * chain.m_ptList.GetCount() + 16; guard > 0; --guard) {
        std::vector<CPoint> p = chain.m_ptList.ToVector();
        const std::size_t n = p.size();
        bool found = false;
        for (std::size_t i = 0; i + 3 < n && !found; ++i) {
            const int64_t ix0 = std::min(p[i].x, p[i + 1].x) - 1, ix1 = std::max(p[i].x, p[i + 1].x) + 1;
            const int64_t iy0 = std::min(p[i].y, p[i + 1].y) - 1, iy1 = std::max(p[i].y, p[i + 1].y) + 1;
            for (std::size_t j = i + 1; j + 1 < n && !found; ++j) {
                // Segments whose boxes (grown by the unit a rounded crossing
                // may stray) stay apart cannot cross; most pairs end here.
                if (std::max(p[j].x, p[j + 1].x) < ix0 || std::min(p[j].x, p[j + 1].x) > ix1 ||
                    std::max(p[j].y, p[j + 1].y) < iy0 || std::min(p[j].y, p[j + 1].y) > iy1)
                    continue;
                if (geometry::SegmentsNearlyParallel(p[i], p[i + 1], p[j], p[j + 1]))
                    continue;
                CPoint x;
                if (!geometry::LineCrossingPoint(p[i], p[i + 1], p[j], p[j + 1], x))
                    continue;
                const double t1 = geometry::ParamOnSegment(x, p[i], p[i + 1]);
                const double t2 = geometry::ParamOnSegment(x, p[j], p[j + 1]);
                if (t1 < 0 || t1 > 1 || t2 < 0 || t2 > 1)
                    continue;
                if (!((t1 > 0 && t1 < 1) || (t2 > 0 && t2 < 1)))
                    continue;
                p.insert(p.begin() + static_cast<std::ptrdiff_t>(j) + 1, x);
                p.insert(p.begin() + static_cast<std::ptrdiff_t>(i) + 1, x);
                found = true;
            }
        }
        if (!found)
            return;
        chain.m_ptList = CPointList(p);
        compact(chain);
    }
}

void insert_at_nearest(CLineChain& chain, CPoint y) {
    if (chain.m_ptList.Find(y))
        return;
    CPoint at;
    double d = 0;
    int edge = 0;
    const double search = geometry::DistPointToPolyline(y, chain.m_ptList) + 1.0;
    if (!geometry::NearestPointOnPolyline(chain.m_ptList, search, y, at, d, edge))
        return;
    auto pos = chain.m_ptList.FindIndex(static_cast<std::size_t>(edge));
    if (pos)
        chain.m_ptList.InsertAfter(pos, y);
}

bool boxes_meet(const CLineChain& a, const CLineChain& b) {
    const CRect ra = geometry::bound_rect_inclusive(a.m_ptList.ToVector());
    const CRect rb = geometry::bound_rect_inclusive(b.m_ptList.ToVector());
    return ra.left <= rb.right && rb.left <= ra.right && ra.top <= rb.bottom && rb.top <= ra.bottom;
}

// Where a candidate leaves S: its second point from its head, its
// second-to-last from its tail.
CPoint direction_point(const CLineChain& c, CPoint s) {
    const std::vector<CPoint> v = c.m_ptList.ToVector();
    if (v.front() == s)
        return v[1];
    if (v.back() == s)
        return v[v.size() - 2];
    return s;
}

bool same_chain(const CLineChain& a, const CLineChain& b) {
    if (a.m_ptList.GetCount() != b.m_ptList.GetCount())
        return false;
    if (a.m_ptList == b.m_ptList)
        return true;
    CPointList reversed = b.m_ptList;
    geometry::ReversePointList(reversed);
    return a.m_ptList == reversed;
}

// Moves from `working` into `candidates` the chains that start or end at S.
// A chain the loop already holds (the same points, either way round) stays:
// identical outlines must not be walked twice.
void take_chains_at(CLineChainList& working, CPoint s, CLineChainList& candidates, const CLineChainList& loop) {
    candidates.RemoveAll();
    for (auto it = working.begin(); it != working.end();) {
        const bool ends_here = it->m_ptList.GetCount() >= 2 && (it->Head() == s || it->Tail() == s);
        const bool repeat = ends_here && std::any_of(loop.begin(), loop.end(), [&](const CLineChain& c) {
                                return same_chain(c, *it);
                            });
        if (ends_here && !repeat) {
            candidates.AddTail(*it);
            it = working.RemoveAt(it);
        } else {
            ++it;
        }
    }
}

// Appends the candidate whose direction point is `chosen` to the loop, turned
// to leave S, and gives the others back.
void take_candidate(CPoint s, CPoint chosen, CLineChainList& candidates, CLineChainList& loop,
                    CLineChainList& working) {
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (direction_point(*it, s) != chosen)
            continue;
        CLineChain c = *it;
        candidates.RemoveAt(it);
        if (c.Head() != s)
            c.Reverse();
        loop.AddTail(c);
        break;
    }
    working.AddTail(candidates);
    candidates.RemoveAll();
}

void choose_first_chain(CPoint s, CLineChainList& candidates, CLineChainList& loop, CLineChainList& working) {
    std::vector<CPoint> dirs;
    for (const CLineChain& c : candidates)
        dirs.push_back(direction_point(c, s));
    take_candidate(s, ExtremeDirection(s, dirs), candidates, loop, working);
}

void choose_next_chain(CLineChainList& candidates, CLineChainList& loop, CLineChainList& working) {
    const CLineChain& last = loop.GetTail();
    const CPoint e = last.Tail();
    const std::vector<CPoint> lv = last.m_ptList.ToVector();
    const CPoint before = lv[lv.size() - 2];
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const CPoint ahead(clamp(2 * int64_t{e.x} - before.x), clamp(2 * int64_t{e.y} - before.y));
    std::vector<CPoint> right, left;
    for (const CLineChain& c : candidates) {
        const CPoint d = direction_point(c, e);
        (geometry::Orientation(e, ahead, d) >= 0 ? right : left).push_back(d);
    }
    const CPoint chosen = ExtremeDirection(e, right.empty() ? left : right);
    take_candidate(e, chosen, candidates, loop, working);
}

bool loop_closed(const CLineChainList& loop) {
    return !loop.IsEmpty() && loop.GetHead().Head() == loop.GetTail().Tail();
}

void append_compacted(CLineChain& to, const CPointList& points) {
    to.m_ptList.AddTail(points);
    compact(to);
}

void prune_until_stable(CLineChainList& working) {
    for (std::size_t before = working.GetCount() + 1; working.GetCount() != before;) {
        before = working.GetCount();
        PruneOpenChains(working);
    }
}

}  // namespace

void CLineChain::Reverse() {
    geometry::ReversePointList(m_ptList);
    m_bForward = m_bForward ? 0 : 1;
}

CLineChain CLineChainList::RemoveHead() {
    CLineChain c = m_chains.front();
    m_chains.pop_front();
    return c;
}

CLineChain CLineChainList::RemoveTail() {
    CLineChain c = m_chains.back();
    m_chains.pop_back();
    return c;
}

CPointList FlattenChains(const CLineChainList& loop) {
    CPointList out;
    for (const CLineChain& c : loop)
        out.AddTail(c.m_ptList);
    geometry::CompactPointList(out);
    return out;
}

void SplitChainsAtCrossings(CLineChainList& working) {
    for (CLineChain& c : working)
        if (c.m_ptList.GetCount() >= 2)
            split_self_crossings(c);

    CPointList crossing_points;
    for (auto a = working.begin(); a != working.end(); ++a) {
        if (a->m_ptList.GetCount() < 2)
            continue;
        for (auto b = std::next(a); b != working.end(); ++b) {
            if (b->m_ptList.GetCount() < 2 || !boxes_meet(*a, *b))
                continue;
            CPointList found;
            geometry::IntersectPolylines(a->m_ptList, b->m_ptList, found);
            for (const CPoint& y : found) {
                if (!crossing_points.Find(y))
                    crossing_points.AddTail(y);
                insert_at_nearest(*a, y);
                insert_at_nearest(*b, y);
            }
        }
    }

    CLineChainList untouched;
    for (CLineChain& c : working) {
        CLineChain rest = c;
        // Each split leaves a shorter chain, so this ends.
        for (;;) {
            const std::vector<CPoint> p = rest.m_ptList.ToVector();
            const std::size_t n = p.size();
            std::size_t hit_i = 0, hit_j = 0;
            for (std::size_t i = 1; i + 2 < n && hit_j == 0; ++i)
                for (std::size_t j = n - 2; j > i; --j)
                    if (p[j] == p[i]) {
                        hit_i = i;
                        hit_j = j;
                        break;
                    }
            if (hit_j == 0) {
                untouched.AddTail(rest);
                break;
            }
            std::vector<CPoint> outer(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(hit_i) + 1);
            outer.insert(outer.end(), p.begin() + static_cast<std::ptrdiff_t>(hit_j), p.end());
            CLineChain piece = chain_of(rest, outer.begin(), outer.end());
            if (piece.m_ptList.GetCount() >= 2)
                untouched.AddTail(piece);
            rest = chain_of(rest, p.begin() + static_cast<std::ptrdiff_t>(hit_i),
                            p.begin() + static_cast<std::ptrdiff_t>(hit_j) + 1);
            if (rest.m_ptList.GetCount() < 2)
                break;
        }
    }

    working.RemoveAll();
    for (const CLineChain& c : untouched) {
        std::vector<CPointList> pieces;
        geometry::SplitPolylineAtPoints(c.m_ptList, crossing_points, pieces);
        for (CPointList& piece : pieces) {
            if (piece.GetCount() < 2)
                continue;
            CLineChain part = c;
            part.m_ptList = std::move(piece);
            working.AddTail(part);
        }
    }
}

int CountChainEndsAt(CPoint p, const CLineChainList& list) {
    int count = 0;
    for (const CLineChain& c : list) {
        if (c.IsEmpty())
            continue;
        count += (c.Head() == p) + (c.Tail() == p);
    }
    return count;
}

void PruneOpenChains(CLineChainList& working) {
    CLineChainList kept;
    for (const CLineChain& c : working) {
        if (c.IsEmpty())
            continue;
        if (c.Head() == c.Tail() ||
            (CountChainEndsAt(c.Head(), working) >= 2 && CountChainEndsAt(c.Tail(), working) >= 2))
            kept.AddTail(c);
    }
    working = std::move(kept);
}

CPoint TopLeftChainPoint(const CLineChainList& list) {
    CPoint best(INT32_MAX, INT32_MAX);
    for (const CLineChain& c : list)
        for (const CPoint& p : c.m_ptList)
            if (p.y < best.y || (p.y == best.y && p.x < best.x))
                best = p;
    return best;
}

CPoint ExtremeDirection(CPoint s, const std::vector<CPoint>& directions) {
    if (directions.empty())
        return s;
    CPoint current = directions.front();
    for (std::size_t k = 1; k < directions.size(); ++k)
        if (geometry::Orientation(s, current, directions[k]) == 1)
            current = directions[k];
    return current;
}

void ExtractOuterLoop(CLineChainList& working, CLineChainList& loop) {
    loop.RemoveAll();
    CLineChainList candidates;
    while (!working.IsEmpty()) {
        if (loop.IsEmpty()) {
            const CPoint s = TopLeftChainPoint(working);
            if (CountChainEndsAt(s, working) < 2) {
                for (auto it = working.begin(); it != working.end(); ++it) {
                    const std::vector<CPoint> v = it->m_ptList.ToVector();
                    const auto at = std::find(v.begin(), v.end(), s);
                    if (at == v.end())
                        continue;
                    const CLineChain whole = *it;
                    working.RemoveAt(it);
                    const CLineChain upto = chain_of(whole, v.begin(), at + 1);
                    const CLineChain from = chain_of(whole, at, v.end());
                    if (upto.m_ptList.GetCount() >= 2)
                        working.AddTail(upto);
                    if (from.m_ptList.GetCount() >= 2)
                        working.AddTail(from);
                    break;
                }
            }
            take_chains_at(working, s, candidates, loop);
            if (candidates.IsEmpty())
                break;
            choose_first_chain(s, candidates, loop, working);
        } else {
            take_chains_at(working, loop.GetTail().Tail(), candidates, loop);
            if (candidates.IsEmpty())
                break;
            choose_next_chain(candidates, loop, working);
        }
        if (loop_closed(loop))
            break;
    }
    if (!loop.IsEmpty() && !loop_closed(loop))
        loop.RemoveAll();

    if (loop.GetCount() >= 2) {
        CLineChainList merged;
        for (const CLineChain& c : loop) {
            if (!merged.IsEmpty() && merged.GetTail().m_iSource == c.m_iSource)
                append_compacted(merged.GetTail(), c.m_ptList);
            else
                merged.AddTail(c);
        }
        while (merged.GetCount() >= 2 && merged.GetTail().m_iSource == merged.GetHead().m_iSource) {
            CLineChain last = merged.RemoveTail();
            CLineChain& first = merged.GetHead();
            last.m_ptList.AddTail(first.m_ptList);
            first.m_ptList = std::move(last.m_ptList);
            compact(first);
        }
        loop = std::move(merged);
    }
    // A single chain is turned as well: the caller relies on the orientation.
    if (!loop.IsEmpty() && geometry::PolygonArea(FlattenChains(loop)) < 0) {
        CLineChainList turned;
        for (CLineChain& c : loop) {
            c.Reverse();
            turned.AddHead(c);
        }
        loop = std::move(turned);
    }
}

int JoinIntoChains(const std::vector<CPointList>& outlines, CLineChainList& out) {
    out.RemoveAll();
    if (outlines.empty())
        return 0;
    CLineChainList working;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        CLineChain c;
        c.m_ptList = outlines[i];
        compact(c);
        c.m_iSource = static_cast<int32_t>(i);
        if (c.m_ptList.GetCount() >= 2)
            working.AddTail(c);
    }
    SplitChainsAtCrossings(working);
    prune_until_stable(working);

    std::vector<CLineChainList> loops;
    for (std::size_t guard = 4 * working.GetCount() + 8; guard > 0 && !working.IsEmpty(); --guard) {
        const std::size_t before = working.GetCount();
        loops.emplace_back();
        ExtractOuterLoop(working, loops.back());
        prune_until_stable(working);
        // A walk that took nothing (no chain leaves the top-left point) would
        // find the same point again.
        if (working.GetCount() == before && loops.back().IsEmpty())
            working.RemoveHead();
    }

    const CLineChainList* best = nullptr;
    double best_area = -1;
    for (const CLineChainList& loop : loops) {
        if (loop.IsEmpty() || !loop_closed(loop))
            continue;
        const double area = std::fabs(geometry::PolygonArea(FlattenChains(loop)));
        if (area > best_area) {
            best_area = area;
            best = &loop;
        }
    }
    if (!best)
        return 0;
    out = *best;
    return 1;
}
