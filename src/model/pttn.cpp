#include "model/pttn.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "model/pttn_transform.h"

namespace {

// The entry of one row as a one-entry list (the whole list for a negative
// row, empty past its end).
template <typename T>
void copy_row(std::vector<T>& to, const std::vector<T>& from, int row) {
    if (row < 0) {
        to = from;
        return;
    }
    to.clear();
    if (row < static_cast<int>(from.size()))
        to.push_back(from[row]);
}

}  // namespace

CPttn::~CPttn() {
    for (CPttn* copy : m_arPlacedCopies) {
        copy->m_bDetached = 1;
        copy->m_pStylePttn = nullptr;
        if (copy->m_box_pttn == this)
            copy->m_box_pttn = nullptr;
    }
    for (CPttn* copy : m_linked_copies) {
        if (copy->m_pStylePttn == this) {
            copy->m_bDetached = 1;
            copy->m_pStylePttn = nullptr;
        }
        if (copy->m_box_pttn == this)
            copy->m_box_pttn = nullptr;
        copy->m_linked_to = nullptr;
    }
    if (m_pStylePttn) {
        auto& copies = m_pStylePttn->m_arPlacedCopies;
        copies.erase(std::remove(copies.begin(), copies.end(), this), copies.end());
    }
    link_to_style_piece(nullptr);
}

void CPttn::link_to_style_piece(CPttn* piece) {
    if (m_linked_to) {
        auto& copies = m_linked_to->m_linked_copies;
        copies.erase(std::remove(copies.begin(), copies.end(), this), copies.end());
        m_linked_to = nullptr;
    }
    m_pStylePttn = piece;
    if (piece) {
        piece->m_linked_copies.push_back(this);
        m_linked_to = piece;
    }
}

void CPttn::copy_from(const CPttn& other, int row, bool with_companion) {
    // Only the requested row is copied: copying every size row and trimming
    // afterwards made opening a large marker slow.
    static_cast<PttnFields&>(*this) = other;
    link_to_style_piece(other.m_pStylePttn);
    PttnRowLists::ForEachList(*this, other, [row](auto& to, const auto& from) { copy_row(to, from, row); });

    // Old element to its copy, sorted by the old element's address.
    std::vector<std::pair<const CPttnElement*, CPttnElement*>> moved;
    moved.reserve(other.m_listElements.size());
    m_listElements.clear();
    m_listElements.reserve(other.m_listElements.size());
    for (const ElementPtr& e : other.m_listElements) {
        m_listElements.push_back(std::make_unique<CPttnElement>(e->Clone(row)));
        moved.emplace_back(e.get(), m_listElements.back().get());
    }
    const auto by_old = [](const auto& entry, const CPttnElement* key) {
        return std::less<const CPttnElement*>()(entry.first, key);
    };
    std::sort(moved.begin(), moved.end(), [&by_old](const auto& a, const auto& b) { return by_old(a, b.first); });
    const auto remap = [&moved, &by_old](const CPttnElement* e) -> CPttnElement* {
        const auto it = std::lower_bound(moved.begin(), moved.end(), e, by_old);
        return it != moved.end() && it->first == e ? it->second : nullptr;
    };
    m_listInternal.clear();
    m_listInternal.reserve(other.m_listInternal.size());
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
    if (with_companion && other.m_pSourcePttn) {
        m_pSourcePttn = std::make_unique<CPttn>();
        m_pSourcePttn->copy_from(*other.m_pSourcePttn, row, true);
    }
    m_arPlacedCopies.clear();
    m_listTestedPttn.clear();
}

std::unique_ptr<CPttn> CPttn::Clone() const {
    auto copy = std::make_unique<CPttn>();
    copy->copy_from(*this, -1, true);
    return copy;
}

std::unique_ptr<CPttn> CPttn::CloneRows(int row, bool placed_copy, const model::BufferOutlineBuilder* buffers) const {
    std::unique_ptr<CPttn> copy = clone_rows_unbuilt(row, placed_copy);
    if (placed_copy)
        copy->RebuildOutline(0, buffers);
    else if (!copy->m_pSourcePttn)
        copy->RebuildRowElements(-1, 1);
    return copy;
}

std::unique_ptr<CPttn> CPttn::clone_placed_unbuilt(int row) const {
    return clone_rows_unbuilt(row, true);
}

std::unique_ptr<CPttn> CPttn::clone_rows_unbuilt(int row, bool placed_copy) const {
    auto copy = std::make_unique<CPttn>();
    // A placed copy has no companion, so none is copied.
    copy->copy_from(*this, row, !placed_copy);
    for (PttnRow& r : copy->m_rows) {
        // Both counts come from files as stored.
        r.remaining = model::SatCoord(int64_t{r.remaining} + r.placed);
        r.placed = 0;
    }
    if (row >= 0)
        copy->m_nCurRow = 0;
    if (placed_copy) {
        copy->link_to_style_piece(const_cast<CPttn*>(this));
        copy->m_source_row = row < 0 ? 0 : row;
        copy->m_nCurRow = 0;
        copy->m_offset_x = 0.0;
        copy->m_offset_y = 0.0;
        copy->m_dAngle = 0.0;
        copy->m_bMirrored = 0;
        copy->m_nFoldSide = 0;
        copy->m_iQueue = -1;  // not numbered into a set yet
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
    PttnRowLists::ForEachList(*this, *this, [](auto& list, auto&) { list.clear(); });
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
