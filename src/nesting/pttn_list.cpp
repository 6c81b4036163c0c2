#include "nesting/pttn_list.h"

#include <algorithm>

namespace nesting {

CRect GetPttnListBoundRect(const std::vector<CPttn*>& pieces) {
    CRect r;
    bool first = true;
    for (const CPttn* p : pieces) {
        const CRect& b = p->m_rcBuffer;
        if (first) {
            r = b;
            first = false;
            continue;
        }
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

}  // namespace nesting
