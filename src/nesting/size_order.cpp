#include "nesting/size_order.h"

#include <algorithm>

#include "model/pttn.h"

namespace nesting {

int ComparePttnSizeRow(const CPttn& a, const CPttn& b, int size_order_by_up_to_down) {
    const int32_t ra = a.m_source_row;
    const int32_t rb = b.m_source_row;
    if (size_order_by_up_to_down == 0)
        return ra < rb ? 1 : 0;
    return ra > rb ? 1 : 0;
}

void SortPttnsBySizeRow(CMarker::PttnList& placed, int size_order_by_up_to_down) {
    // The comparison says when its first piece goes behind the second; a
    // stable sort keeps equal rows in their order, as moving an item back
    // only while the answer is 1 does.
    std::stable_sort(placed.begin(), placed.end(),
                     [size_order_by_up_to_down](const std::unique_ptr<CPttn>& x, const std::unique_ptr<CPttn>& y) {
                         return ComparePttnSizeRow(*y, *x, size_order_by_up_to_down) == 1;
                     });
}

}  // namespace nesting
