#include "model/pttn_element.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Row 0 of such a point is the whole point, so a clone of row 0 may share it:
// placed copies and pieces of one-size styles are cloned this way all the time.
bool holds_at_most_one_row(const CGradedItem& item) {
    return item.m_arCode.size() <= 1 && item.m_arX.size() <= 1 && item.m_arY.size() <= 1 &&
           item.m_arPointId.size() <= 1 && item.m_arSegCode.size() <= 1;
}

}  // namespace

CPttnElement CPttnElement::Clone(int row) const {
    CPttnElement copy(m_nType);
    if (row < 0 || (row == 0 && std::all_of(m_listItems.cbegin(), m_listItems.cend(), holds_at_most_one_row))) {
        copy.m_listItems = m_listItems;
    } else {
        std::vector<CGradedItem>& items = copy.m_listItems.edit();
        items.reserve(m_listItems.size());
        for (const CGradedItem& item : std::as_const(m_listItems))
            items.push_back(item.CloneSizes(row));
    }
    model::assign_row(copy.m_arNo, m_arNo, row);
    model::assign_row(copy.m_arValue, m_arValue, row);
    model::assign_row(copy.m_arInSize, m_arInSize, row);
    model::assign_row(copy.m_arOnOutline, m_arOnOutline, row);
    for (std::size_t i = 0; i < m_arRowAttrs.size(); ++i)
        model::assign_row(copy.m_arRowAttrs[i], m_arRowAttrs[i], row);
    model::assign_row(copy.m_arStripeMarkNo, m_arStripeMarkNo, row);
    copy.m_single_attr1 = m_single_attr1;
    copy.m_single_attr2 = m_single_attr2;
    copy.m_bKeepTextSize = m_bKeepTextSize;
    copy.m_line_kind = m_line_kind;
    copy.m_bDone = m_bDone;
    return copy;
}

bool CPttnElement::IsCutElementType(int32_t type) {
    return (type >= 2 && type <= 5) || type == 7 || type == 13 || (type >= 20 && type <= 24) ||
           (type >= 26 && type <= 38);
}

bool CPttnElement::IsInSize(int row) const {
    return CGradedItem::At(m_arInSize, row, 1) != 0;
}

void CPttnElement::ResizeRows(int rows) {
    const std::size_t n = rows < 0 ? 0 : static_cast<std::size_t>(rows);
    m_arNo.resize(n, 0);
    m_arValue.resize(n, 0);
    m_arInSize.resize(n, 1);
    m_arOnOutline.resize(n, 0);
    for (auto& attrs : m_arRowAttrs)
        attrs.resize(n, 0);
    m_arStripeMarkNo.resize(n, 0);
}

bool CPttnElement::FlattenForSize(int size, double /*step*/, CPttnElement& out) const {
    if (m_nType != model::kElemOutline && m_nType != model::kElemOldAidLine &&
        m_nType != model::kElemOldAidLine2)
        return false;
    out = CPttnElement(m_nType);
    out.m_line_kind = m_line_kind;
    for (const CGradedItem& item : m_listItems) {
        if (size < 0 || size >= item.SizeCount() || size >= static_cast<int>(item.m_arY.size()))
            continue;
        out.m_listItems.push_back(item.CloneSizes(size));
    }
    return true;
}
