#include "model/graded_item.h"

namespace model {

RowValues pick_row(const RowValues& list, int row) {
    if (row < 0)
        return list;
    if (row < static_cast<int>(list.size()))
        return {list[row]};
    return {};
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
    copy.m_arCode = model::pick_row(m_arCode, row);
    copy.m_arX = model::pick_row(m_arX, row);
    copy.m_arY = model::pick_row(m_arY, row);
    copy.m_saved = model::pick_row(m_saved, row);
    copy.m_arPointId = model::pick_row(m_arPointId, row);
    copy.m_arSegCode = model::pick_row(m_arSegCode, row);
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
