#include "model/graded_item.h"

namespace model {

RowValues pick_row(const RowValues& list, int row) {
    RowValues out;
    assign_row(out, list, row);
    return out;
}

void assign_row(RowValues& to, const RowValues& list, int row) {
    if (row < 0) {
        to = list;
        return;
    }
    // `to` may be `list` itself: take the entry before clearing.
    const bool present = row < static_cast<int>(list.size());
    const int32_t value = present ? list[row] : 0;
    to.clear();
    if (present)
        to.push_back(value);
}

}  // namespace model

bool CGradedItem::IsSkipCode(int32_t code) {
    switch (code & 0xFF) {
    case 'e': case 'f': case 'g': case 'h': case 'o': case 0xDE:
        return true;
    default:
        return false;
    }
}

CGradedItem CGradedItem::CloneSizes(int row) const {
    CGradedItem copy;
    model::assign_row(copy.m_arCode, m_arCode, row);
    model::assign_row(copy.m_arX, m_arX, row);
    model::assign_row(copy.m_arY, m_arY, row);
    model::assign_row(copy.m_arPointId, m_arPointId, row);
    model::assign_row(copy.m_arSegCode, m_arSegCode, row);
    return copy;
}

bool CGradedItem::IsSkippedInSize(int row) const {
    return row >= 0 && row < static_cast<int>(m_arCode.size()) && IsSkipCode(m_arCode[row]);
}

void CGradedItem::AddSize(int32_t code, int32_t x, int32_t y) {
    m_arCode.push_back(code);
    m_arX.push_back(x);
    m_arY.push_back(y);
}

int32_t CGradedItem::At(const model::RowValues& list, int row, int32_t fallback) {
    return row >= 0 && row < static_cast<int>(list.size()) ? list[row] : fallback;
}
