#include "nesting/overlap_marking.h"

#include <algorithm>
#include <set>
#include <utility>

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
            if (!model::PttnsOverlap(*p, *q, area.nest_border, area))
                continue;
            p->m_bOverlap = 1;
            if (in_pieces(q))
                q->m_bOverlap = 1;
            break;
        }
    }
}

int MarkOverlappingPttns(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>& /*unused*/,
                         const model::OverlapArea& area) {
    for (CPttn* p : pieces)
        p->m_bOverlap = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        CPttn* a = pieces[i];
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            CPttn* b = pieces[j];
            if (model::PttnsOverlap(*a, *b, area.nest_border, area)) {
                a->m_bOverlap = 1;
                b->m_bOverlap = 1;
            }
        }
    }
    return 1;
}

}  // namespace nesting
