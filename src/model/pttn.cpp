#include "model/pttn.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Keeps only the entry of one row (all for a negative row).
template <typename T>
void keep_row(std::vector<T>& list, int row) {
    if (row < 0)
        return;
    if (row < static_cast<int>(list.size())) {
        T kept = std::move(list[row]);
        list.clear();
        list.push_back(std::move(kept));
    } else {
        list.clear();
    }
}

}  // namespace

CPttn::~CPttn() {
    for (CPttn* copy : m_arPlacedCopies) {
        copy->m_bDetached = 1;
        copy->m_pStylePttn = nullptr;
        if (copy->m_box_pttn == this)
            copy->m_box_pttn = nullptr;
    }
    if (m_pStylePttn) {
        auto& copies = m_pStylePttn->m_arPlacedCopies;
        copies.erase(std::remove(copies.begin(), copies.end(), this), copies.end());
    }
}

void CPttn::copy_from(const CPttn& other, int row) {
    static_cast<PttnData&>(*this) = other;
    if (row >= 0) {
        keep_row(m_rows, row);
        keep_row(m_arOutline, row);
        keep_row(m_arNetLine, row);
        keep_row(m_arSeamLines, row);
        keep_row(m_arSeamLines2, row);
        keep_row(m_arContours, row);
        keep_row(m_arQuiltLines, row);
        keep_row(m_arPictures, row);
        keep_row(m_arTexts, row);
        keep_row(m_arAidLines, row);
        keep_row(m_arAidLines2, row);
        keep_row(m_arFillLines, row);
        keep_row(m_arDarts, row);
        keep_row(m_arPleats, row);
    }

    std::unordered_map<const CPttnElement*, CPttnElement*> moved;
    m_listElements.clear();
    m_listElements.reserve(other.m_listElements.size());
    for (const ElementPtr& e : other.m_listElements) {
        m_listElements.push_back(std::make_unique<CPttnElement>(e->Clone(row)));
        moved[e.get()] = m_listElements.back().get();
    }
    const auto remap = [&moved](const CPttnElement* e) -> CPttnElement* {
        const auto it = moved.find(e);
        return it == moved.end() ? nullptr : it->second;
    };
    m_listInternal.clear();
    for (const CPttnElement* e : other.m_listInternal) {
        if (CPttnElement* mapped = remap(e))
            m_listInternal.push_back(mapped);
    }
    m_pGrainLine = remap(other.m_pGrainLine);
    m_pTwoPointLine = remap(other.m_pTwoPointLine);

    m_listOldAid.clear();
    for (const ElementPtr& e : other.m_listOldAid)
        m_listOldAid.push_back(std::make_unique<CPttnElement>(e->Clone(row)));
    m_listInnerRows.clear();
    for (int i = 0; i < static_cast<int>(other.m_listInnerRows.size()); ++i) {
        if (row < 0 || i == row)
            m_listInnerRows.push_back(std::make_unique<CPttnElement>(*other.m_listInnerRows[i]));
    }

    m_pSourcePttn.reset();
    if (other.m_pSourcePttn) {
        m_pSourcePttn = std::make_unique<CPttn>();
        m_pSourcePttn->copy_from(*other.m_pSourcePttn, row);
    }
    m_arPlacedCopies.clear();
    m_listTestedPttn.clear();
}

std::unique_ptr<CPttn> CPttn::Clone() const {
    auto copy = std::make_unique<CPttn>();
    copy->copy_from(*this, -1);
    return copy;
}

std::unique_ptr<CPttn> CPttn::CloneRows(int row, bool placed_copy) const {
    auto copy = std::make_unique<CPttn>();
    copy->copy_from(*this, row);
    for (PttnRow& r : copy->m_rows) {
        r.remaining += r.placed;
        r.placed = 0;
    }
    if (row >= 0)
        copy->m_nCurRow = 0;
    if (placed_copy) {
        copy->m_pStylePttn = const_cast<CPttn*>(this);
        copy->m_source_row = row < 0 ? 0 : row;
        copy->m_nCurRow = 0;
        copy->m_offset_x = 0.0;
        copy->m_offset_y = 0.0;
        copy->m_dAngle = 0.0;
        copy->m_bMirrored = 0;
        copy->m_nFoldSide = 0;
        copy->m_iQueue = -1;  // not numbered into a set yet
        copy->m_pSourcePttn.reset();
        copy->RebuildOutline(0);
    } else if (!copy->m_pSourcePttn) {
        copy->RebuildRowElements(-1, 1);
    }
    return copy;
}

void CPttn::FreeContents() {
    m_listInternal.clear();
    m_pGrainLine = nullptr;
    m_pTwoPointLine = nullptr;
    m_listElements.clear();
    m_listOldAid.clear();
    m_listInnerRows.clear();
    m_pSourcePttn.reset();
    m_rows.clear();
    m_arOutline.clear();
    m_arNetLine.clear();
    m_arSeamLines.clear();
    m_arSeamLines2.clear();
    m_arContours.clear();
    m_arQuiltLines.clear();
    m_arPictures.clear();
    m_arTexts.clear();
    m_arAidLines.clear();
    m_arAidLines2.clear();
    m_arFillLines.clear();
    m_arDarts.clear();
    m_arPleats.clear();
    m_ptsOutline.clear();
    m_ptsBuffer.clear();
    m_ptsNetLine.clear();
    m_arNotchLiftPts.clear();
    m_block_outline.clear();
}

void CPttn::SetRowCount(int n) {
    m_rows.resize(n < 0 ? 0 : static_cast<size_t>(n));
}

CPttnElement* CPttn::AddElement(ElementPtr element) {
    CPttnElement* e = element.get();
    const int32_t type = e->m_nType;
    if (type == model::kElemOldAidLine || type == model::kElemOldAidLine2) {
        m_listOldAid.push_back(std::move(element));
        return e;
    }
    m_listElements.push_back(std::move(element));
    if (type == model::kElemGrainLine)
        m_pGrainLine = e;
    else if (type == model::kElemTwoPointLine)
        m_pTwoPointLine = e;
    else
        m_listInternal.push_back(e);
    return e;
}

void CPttn::RemoveElement(const CPttnElement* element) {
    if (!element)
        return;
    m_listInternal.erase(std::remove(m_listInternal.begin(), m_listInternal.end(), element),
                         m_listInternal.end());
    if (m_pGrainLine == element)
        m_pGrainLine = nullptr;
    if (m_pTwoPointLine == element)
        m_pTwoPointLine = nullptr;
    const auto owned = [element](const ElementPtr& e) { return e.get() == element; };
    m_listElements.erase(std::remove_if(m_listElements.begin(), m_listElements.end(), owned),
                         m_listElements.end());
    m_listOldAid.erase(std::remove_if(m_listOldAid.begin(), m_listOldAid.end(), owned),
                       m_listOldAid.end());
}
