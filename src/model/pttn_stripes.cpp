#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "model/pttn_element.h"
#include "geometry/rounding.h"
#include "model/fabric_repeat.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"

namespace {

enum Direction { kAcrossH = 0, kAlongH = 1 };

bool sets_position(const CStripeMark& m, int dir) {
    return (dir == kAcrossH ? m.m_bSetPosH : m.m_bSetPosV) != 0;
}

bool matches(const CStripeMark& m, int dir) {
    return (dir == kAcrossH ? m.m_bMatchH : m.m_bMatchV) != 0;
}

int32_t repeat_of(const FabricRepeat& grid, int dir) {
    return dir == kAcrossH ? grid.RepeatY() : grid.RepeatX();
}

int32_t member(CPoint phase, int dir) {
    return dir == kAcrossH ? phase.x : phase.y;
}

// Unnumbered copies count as the first set.
int32_t set_of(const CPttn& piece) {
    return piece.m_iQueue < 1 ? 1 : piece.m_iQueue;
}

const std::vector<std::unique_ptr<CStripeGroup>>* groups_of(const CPttn& piece) {
    if (!piece.m_pStyle || piece.m_rows.empty())
        return nullptr;
    const int size = piece.m_rows[0].size_index;
    const auto& all = piece.m_pStyle->m_arStripeGroups;
    if (size < 0 || size >= static_cast<int>(all.size()))
        return nullptr;
    return &all[static_cast<size_t>(size)];
}

// The row-0 element that carries the mark; null when none does.
const CPttnElement* mark_element(const CPttn& piece, int32_t key) {
    if (key == 0)
        return nullptr;
    for (const CPttnElement* e : piece.m_listInternal) {
        if (!IsMarkElementType(e->m_nType) || !e->IsInSize(0) || e->m_listItems.empty() ||
            CGradedItem::At(e->m_arStripeMarkNo, 0) != key)
            continue;
        const CGradedItem& at = e->m_listItems.back();
        if (!at.m_arX.empty() && !at.m_arY.empty())
            return e;
    }
    return nullptr;
}

// Group offsets are measured on unturned style pieces; on the marker they
// turn with the piece's grain line (positive quarter turns take +x to +y).
CPoint turned(CPoint offset, int32_t turn) {
    switch (turn) {
    case 2: return {model::SatCoord(-int64_t{offset.y}), offset.x};
    case 3: return {model::SatCoord(-int64_t{offset.x}), model::SatCoord(-int64_t{offset.y})};
    case 4: return {offset.y, model::SatCoord(-int64_t{offset.x})};
    default: return offset;
    }
}

bool in_list(const std::vector<CPttn*>* list, const CPttn* piece) {
    return list && std::find(list->begin(), list->end(), piece) != list->end();
}

// Another copy of the same garment: style, size and set agree.
bool same_garment(const CPttn& a, const CPttn& b, bool same_set) {
    return a.m_pStyle == b.m_pStyle && !b.m_rows.empty() && a.m_rows[0].size_index == b.m_rows[0].size_index &&
           (!same_set || set_of(a) == set_of(b));
}

// What one group asks of the piece in one direction.
struct Binding {
    int32_t key = 0;
    CPoint offset;      // the key mark's group offset, turned
    int32_t phase = 0;  // target phase, unreduced
};

// The first mark of the group the piece carries that takes part in the direction.
const CStripeMark* key_mark(const CPttn& piece, const CStripeGroup& group, int dir) {
    for (const CStripeMark* m : group.m_plstMarks) {
        if ((matches(*m, dir) || sets_position(*m, dir)) && mark_element(piece, m->m_nNo))
            return m;
    }
    return nullptr;
}

// With `grid` the target phase is worked out from a placed reference; without
// it a partner in the list is enough.
bool bind_in_group(const CPttn& piece, const CStripeGroup& group, int dir, const std::vector<CPttn*>& pieces,
                   const std::vector<CPttn*>* excluded, const FabricRepeat* grid, int32_t turn, Binding& out) {
    const CStripeMark* mine = key_mark(piece, group, dir);
    if (!mine)
        return false;
    out.key = mine->m_nNo;
    out.offset = turned(mine->m_ptOffset, turn);
    const auto towards = [&](const CStripeMark& other) {
        const CPoint o = turned(other.m_ptOffset, turn);
        return CPoint(model::SatCoord(int64_t{out.offset.x} - o.x), model::SatCoord(int64_t{out.offset.y} - o.y));
    };
    for (const CStripeMark* m : group.m_plstMarks) {
        if (!sets_position(*m, dir))
            continue;
        if (grid) {
            const CPoint d = towards(*m);
            const CPoint moved = grid->GetPosInFabricRepeat(d.x, d.y);
            const CPoint still = grid->GetPosInFabricRepeat(0, 0);
            const int64_t pos = dir == kAcrossH ? m->m_nPosH : m->m_nPosV;
            out.phase = model::SatCoord(pos + member(moved, dir) - member(still, dir));
        }
        return true;
    }
    for (const CPttn* other : pieces) {
        if (!other || other == &piece || in_list(excluded, other) || !same_garment(piece, *other, grid != nullptr))
            continue;
        for (const CStripeMark* m : group.m_plstMarks) {
            const CPttnElement* e = matches(*m, dir) ? mark_element(*other, m->m_nNo) : nullptr;
            if (!e)
                continue;
            if (grid) {
                const CGradedItem& at = e->m_listItems.back();
                const CPoint p = model::PttnPointToMarker(*other, at.m_arX[0], at.m_arY[0]);
                const CPoint d = towards(*m);
                const CPoint target = model::SatOffset(p, d.x, d.y);
                out.phase = member(grid->GetPosInFabricRepeat(target.x, target.y), dir);
            }
            return true;
        }
    }
    return false;
}

// Runs the groups of the piece's size in order for both directions; `found`
// gets bit 1 and 2. False when the piece carries no mark of a group with a
// direction to match or set.
bool bind_piece(const CPttn& piece, const std::vector<CPttn*>& pieces, const std::vector<CPttn*>* excluded,
                const FabricRepeat& grid, bool with_targets, Binding (&out)[2], int& found) {
    const auto* groups = groups_of(piece);
    if (!groups)
        return false;
    bool takes_part = false;
    for (const auto& g : *groups) {
        if ((g->m_bMatchH || g->m_bSetPosH) && key_mark(piece, *g, kAcrossH))
            takes_part = true;
        if ((g->m_bMatchV || g->m_bSetPosV) && key_mark(piece, *g, kAlongH))
            takes_part = true;
    }
    if (!takes_part)
        return false;
    const int32_t turn = model::GetGrainLineTurn(piece);
    found = 0;
    for (int dir : {kAcrossH, kAlongH}) {
        if (repeat_of(grid, dir) == 0)
            continue;
        for (const auto& g : *groups) {
            if (bind_in_group(piece, *g, dir, pieces, excluded, with_targets ? &grid : nullptr, turn, out[dir])) {
                found |= 1 << dir;
                break;
            }
        }
    }
    return true;
}

// The shortest of the moves base + i u + j v (|i| <= n_u, |j| <= n_v, each
// coordinate rounded) that lie in `range`; equal lengths go to the smaller i,
// then the smaller j. Tiny repeats over a marker-sized range make millions of
// steps each way, so the walk goes over the shorter index only: along the
// other one the moves that fit form one run, and the shortest of them lies at
// the run's ends or next to the foot of the perpendicular from (0, 0).
std::optional<CPoint> shortest_lattice_move(CDblPoint base, CDblPoint u, int32_t n_u, CDblPoint v, int32_t n_v,
                                            const CRect& range) {
    const bool walk_u = n_u <= n_v;
    const CDblPoint outer = walk_u ? u : v;
    const CDblPoint inner = walk_u ? v : u;
    const int64_t n_outer = walk_u ? n_u : n_v;
    const int64_t n_inner = walk_u ? n_v : n_u;
    const auto at = [&](int64_t k, int64_t m) {
        const CDblPoint p(base.x + static_cast<double>(k) * outer.x + static_cast<double>(m) * inner.x,
                          base.y + static_cast<double>(k) * outer.y + static_cast<double>(m) * inner.y);
        return CPoint(geometry::RoundToInt(p.x), geometry::RoundToInt(p.y));
    };
    // Real bounds on m from one coordinate; a rounded coordinate is in
    // [low, high] when the real one is in [low - 0.5, high + 0.5).
    const auto narrow = [](double start, double step, int32_t low, int32_t high, double& lo, double& hi) {
        if (step == 0.0) {
            if (start < low - 0.5 || start >= high + 0.5)
                hi = lo - 1.0;
            return;
        }
        double a = (low - 0.5 - start) / step;
        double b = (high + 0.5 - start) / step;
        if (a > b)
            std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    };
    std::optional<CPoint> best;
    double best_cost = 0.0;
    int64_t best_i = 0, best_j = 0;
    const double inner_len2 = inner.x * inner.x + inner.y * inner.y;
    for (int64_t k = -n_outer; k <= n_outer; ++k) {
        const CDblPoint row(base.x + static_cast<double>(k) * outer.x, base.y + static_cast<double>(k) * outer.y);
        double lo = static_cast<double>(-n_inner), hi = static_cast<double>(n_inner);
        narrow(row.x, inner.x, range.left, range.right, lo, hi);
        narrow(row.y, inner.y, range.top, range.bottom, lo, hi);
        if (!(lo <= hi + 2.0))
            continue;
        // One more step each way covers the rounding of the bounds.
        const int64_t first = std::max(-n_inner, static_cast<int64_t>(std::floor(lo)) - 1);
        const int64_t last = std::min(n_inner, static_cast<int64_t>(std::ceil(hi)) + 1);
        if (first > last)
            continue;
        double foot = inner_len2 > 0.0 ? -(row.x * inner.x + row.y * inner.y) / inner_len2 : 0.0;
        foot = std::isfinite(foot) ? std::clamp(std::floor(foot), -4.0e9, 4.0e9) : 0.0;
        const int64_t near = std::clamp(static_cast<int64_t>(foot), first, last);
        for (const int64_t from : {first, near - 2, last - 4}) {
            for (int64_t m = std::max(first, from); m <= std::min(last, from + 4); ++m) {
                const CPoint c = at(k, m);
                if (c.x < range.left || c.x > range.right || c.y < range.top || c.y > range.bottom)
                    continue;
                const double cost = static_cast<double>(c.x) * c.x + static_cast<double>(c.y) * c.y;
                const int64_t i = walk_u ? k : m;
                const int64_t j = walk_u ? m : k;
                if (!best || cost < best_cost || (cost == best_cost && (i < best_i || (i == best_i && j < best_j)))) {
                    best = c;
                    best_cost = cost;
                    best_i = i;
                    best_j = j;
                }
            }
        }
    }
    return best;
}

}  // namespace

int CPttn::CalcStripeMatch(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>* group,
                           const FabricRepeat& grid, StripeMatch& out) const {
    if (!grid.match_on)
        return 0;
    Binding b[2];
    int found = 0;
    if (!bind_piece(*this, pieces, group, grid, true, b, found))
        return 0;
    out.found_h = found & 1 ? 1 : 0;
    out.found_v = found & 2 ? 1 : 0;
    if (out.found_h) {
        out.phase_h = FabricRepeat::ReducePhase(b[kAcrossH].phase, grid.RepeatY());
        out.key_h = b[kAcrossH].key;
    }
    if (out.found_v) {
        out.phase_v = FabricRepeat::ReducePhase(b[kAlongH].phase, grid.RepeatX());
        out.key_v = b[kAlongH].key;
    }
    return found;
}

CPoint CPttn::CalcStripeShift(int32_t phase_h, int32_t phase_v, int32_t key, CPoint offset,
                              const FabricRepeat& grid) const {
    const CPoint ref = model::SatOffset(m_rcBuffer.TopLeft(), offset.x, offset.y);
    CPoint mark = ref;
    GetStripePoint(key, mark);
    const CPoint p1 = grid.GetPosInFabricRepeat(ref.x, ref.y);
    const CPoint p2 = grid.GetPosInFabricRepeat(mark.x, mark.y);
    return {FabricRepeat::ReducePhase(int64_t{p1.x} + phase_h - p2.x, grid.RepeatY()),
            FabricRepeat::ReducePhase(int64_t{p1.y} + phase_v - p2.y, grid.RepeatX())};
}

bool CPttn::AlignToStripes(const std::vector<CPttn*>& pieces, const CRect& area, const FabricRepeat& grid,
                           const std::vector<CPttn*>* group) {
    if (m_rows.empty() || m_rows[0].fold_mode != 0)
        return false;
    StripeMatch m;
    if (!CalcStripeMatch(pieces, group, grid, m))
        return false;
    const CPoint corner = m_rcBuffer.TopLeft();
    const CPoint now = grid.GetPosInFabricRepeat(corner.x, corner.y);
    double d_across = 0.0, d_along = 0.0;
    if (m.found_h)
        d_across = CalcStripeShift(m.phase_h, m.phase_v, m.key_h, CPoint(), grid).x - static_cast<double>(now.x);
    if (m.found_v)
        d_along = CalcStripeShift(m.phase_h, m.phase_v, m.key_v, CPoint(), grid).y - static_cast<double>(now.y);
    if (!m.found_h && !m.found_v)
        return false;
    // Moves that keep the buffer rectangle inside the area.
    const CRect range(model::SatCoord(int64_t{area.left} - m_rcBuffer.left),
                      model::SatCoord(int64_t{area.top} - m_rcBuffer.top),
                      model::SatCoord(int64_t{area.right} - m_rcBuffer.right),
                      model::SatCoord(int64_t{area.bottom} - m_rcBuffer.bottom));
    if (range.left > range.right || range.top > range.bottom)
        return false;
    // The steps from the first matching move to any move in the range: the
    // range may lie far from the piece (it need not hold the move (0, 0)).
    const CDblPoint base = grid.MoveForPhase(d_across, d_along);
    const CPoint from(geometry::RoundToInt(base.x), geometry::RoundToInt(base.y));
    int32_t n_h = 0, n_v = 0;
    grid.StripeRepeatCount(std::min(range.left, from.x), std::min(range.top, from.y), std::max(range.right, from.x),
                           std::max(range.bottom, from.y), n_h, n_v);
    // A free direction takes no lattice steps: the move only fixes the bound one.
    const CDblPoint u = m.found_v ? grid.LatticeU() : CDblPoint();
    const CDblPoint v = m.found_h ? grid.LatticeV() : CDblPoint();
    if (!m.found_v)
        n_v = 0;
    if (!m.found_h)
        n_h = 0;
    const std::optional<CPoint> best = shortest_lattice_move(base, u, n_v, v, n_h, range);
    return best && MoveBy(best->x, best->y, false);
}

int CPttn::ApplyStripeShift(const std::vector<CPttn*>& pieces, const FabricRepeat& grid) const {
    StripeMatch m;
    return CalcStripeMatch(pieces, nullptr, grid, m) != 0 ? 1 : 0;
}

int CPttn::GetStripeMatchPoint(const std::vector<CPttn*>& placed, const FabricRepeat& grid, CPoint& out) const {
    StripeMatch m;
    if (!CalcStripeMatch(placed, nullptr, grid, m))
        return 0;
    return GetStripePoint(m.found_h ? m.key_h : m.key_v, out) ? 1 : 0;
}

bool CPttn::GetStripePoint(int32_t key, CPoint& out) const {
    const CPttnElement* e = mark_element(*this, key);
    if (!e)
        return false;
    const CGradedItem& at = e->m_listItems.back();
    out = model::PttnPointToMarker(*this, at.m_arX[0], at.m_arY[0]);
    return true;
}

int CPttn::MatchStripes(const std::vector<CPttn*>& run_pieces, const FabricRepeat& grid,
                        StripeMatchRecord& out) const {
    if (!grid.match_on)
        return 0;
    Binding b[2];
    int found = 0;
    if (!bind_piece(*this, run_pieces, nullptr, grid, false, b, found) || found == 0)
        return 0;
    out = StripeMatchRecord();
    if (found & 1) {
        out.point_h = b[kAcrossH].key;
        out.value_h = b[kAcrossH].offset.y;
    }
    if (found & 2) {
        out.point_v = b[kAlongH].key;
        out.value_v = b[kAlongH].offset.x;
    }
    return found;
}
