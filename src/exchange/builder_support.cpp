#include "exchange/builder_support.h"

#include <algorithm>
#include <cmath>

int CImportNode::Remove(const CImportPolyline* p) {
    const auto it = std::find(m_lstEntities.begin(), m_lstEntities.end(), p);
    if (it == m_lstEntities.end())
        return 0;
    m_lstEntities.erase(it);
    return 1;
}

int CImportNodeArray::Find(const CImportPoint& p) const {
    int lo = 0, hi = GetSize() - 1;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const CImportPoint& m = m_nodes[static_cast<std::size_t>(mid)]->m_pt;
        if (m.m_x < p.m_x) {
            lo = mid + 1;
        } else if (m.m_x > p.m_x) {
            hi = mid - 1;
        } else if (m.m_y == p.m_y) {
            return mid;
        } else if (m.m_y > p.m_y) {
            for (int i = mid - 1; i >= lo; --i) {
                const CImportPoint& q = GetAt(i)->m_pt;
                if (q.m_x != p.m_x || q.m_y < p.m_y)
                    return -1;
                if (q.m_y == p.m_y)
                    return i;
            }
            return -1;
        } else {
            for (int i = mid + 1; i <= hi; ++i) {
                const CImportPoint& q = GetAt(i)->m_pt;
                if (q.m_x != p.m_x || q.m_y > p.m_y)
                    return -1;
                if (q.m_y == p.m_y)
                    return i;
            }
            return -1;
        }
    }
    return -1;
}

int CImportNodeArray::InsertSorted(std::unique_ptr<CImportNode> node) {
    const CImportPoint p = node->m_pt;
    const int n = GetSize();
    int at = 0;
    if (n > 0) {
        int lo = 0, hi = n - 1;
        for (;;) {
            if (GetAt(lo)->m_pt.m_x > p.m_x) {
                at = lo;
                break;
            }
            if (GetAt(hi)->m_pt.m_x < p.m_x) {
                at = hi + 1;
                break;
            }
            const int mid = (lo + hi) / 2;
            const CImportPoint& m = GetAt(mid)->m_pt;
            if (m.m_x < p.m_x) {
                lo = mid + 1;
            } else if (m.m_x > p.m_x) {
                hi = mid - 1;
            } else if (m.m_y <= p.m_y) {
                int i = mid + 1;
                while (i < n && GetAt(i)->m_pt.m_x == p.m_x && GetAt(i)->m_pt.m_y <= p.m_y)
                    ++i;
                at = i;
                break;
            } else {
                int i = mid - 1;
                while (i >= 0 && GetAt(i)->m_pt.m_x == p.m_x && GetAt(i)->m_pt.m_y >= p.m_y)
                    --i;
                at = i + 1;
                break;
            }
            // lo and hi always straddle p.x here, so the loop ends at a bound.
            if (lo > hi) {
                at = lo;
                break;
            }
        }
    }
    m_nodes.insert(m_nodes.begin() + at, std::move(node));
    return at;
}

void CChainStep::Set(CImportPolyline* entity, int dir) {
    Reset();
    m_pEntity = entity;
    m_nDir = dir;
    if (entity && !entity->m_lstPoints.empty()) {
        CImportPoint* first = entity->m_lstPoints.front();
        CImportPoint* last = entity->m_lstPoints.back();
        m_pStart = dir == 1 ? first : last;
        m_pEnd = dir == 1 ? last : first;
    }
}

namespace exchange {
std::pair<CImportPoint*, CImportPoint*> ChainEnds(const std::vector<CChainStep>& chain) {
    if (chain.empty())
        return {nullptr, nullptr};
    return {chain.front().GetStart(), chain.back().GetEnd()};
}
}  // namespace exchange

void CValueStats::Compute() {
    if (m_arValues.size() < 4)
        return;
    // NaN (from a damaged file) sorts last instead of breaking the ordering.
    std::sort(m_arValues.begin(), m_arValues.end(), [](double a, double b) {
        return a < b || (!std::isnan(a) && std::isnan(b));
    });
    std::size_t best_len = 1;
    double best = 0.0;
    bool found = false;
    std::size_t run = 1;
    for (std::size_t i = 1; i <= m_arValues.size(); ++i) {
        if (i < m_arValues.size() && m_arValues[i] == m_arValues[i - 1]) {
            ++run;
            continue;
        }
        if (run > best_len) {
            best_len = run;
            best = m_arValues[i - 1];
            found = true;
        }
        run = 1;
    }
    if (found)
        m_dMostFrequent = best;
}
