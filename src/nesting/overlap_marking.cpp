#include "nesting/overlap_marking.h"

#include <algorithm>
#include <set>
#include <utility>

#include "geometry/overlap_polygon.h"

namespace nesting {

void FindOverlappingPttns(const std::vector<CPttn*>& others, const std::vector<CPttn*>& pieces,
                          const model::OverlapArea& area) {
    for (CPttn* p : pieces)
        p->m_bOverlap = 0;
    // (P, Q): P was compared with Q; Q skips P later.
    std::set<std::pair<const CPttn*, const CPttn*>> compared;
    const auto in_pieces = [&pieces](const CPttn* q) { return std::find(pieces.begin(), pieces.end(), q) != pieces.end(); };
    for (CPttn* p : pieces) {
        if (p->m_bOverlap)
            continue;
        for (CPttn* q : others) {
            if (q == p || compared.count({q, p}))
                continue;
            compared.insert({p, q});
            const bool one_block = p->m_bCommonOutline && q->m_bCommonOutline && p->m_nGroupId != 0 &&
                                   p->m_nGroupId == q->m_nGroupId;
            const bool buffers = area.nest_border && !one_block;
            COverlapPolygon a, b;
            a.SetPoints(buffers ? p->m_ptsBuffer : p->m_ptsOutline);
            b.SetPoints(buffers ? q->m_ptsBuffer : q->m_ptsOutline);
            if (a.GetCount() < 3 || b.GetCount() < 3 || !a.Overlaps(b, area.allowance))
                continue;
            if (p->TouchesContours(*q, area.nest_border, area.contour_allowance) ||
                q->TouchesContours(*p, area.nest_border, area.contour_allowance))
                continue;
            p->m_bOverlap = 1;
            if (in_pieces(q))
                q->m_bOverlap = 1;
            break;
        }
    }
}

}  // namespace nesting
