#include "model/style.h"

CStyle::CStyle() = default;
CStyle::~CStyle() = default;

std::string& CStyle::TextSlot(int slot) {
    switch (slot) {
    case 0: return m_strCustomer;
    case 1: return m_strOrderNo;
    case 2: return m_strName;
    case 3: return m_strStyleFabric;
    case 4: return m_fifth_text;
    case 5: return m_strFilePath;
    default: return m_strInfo;
    }
}

const std::string& CStyle::TextSlot(int slot) const {
    return const_cast<CStyle*>(this)->TextSlot(slot);
}

CPttn* CStyle::AddPttn(std::unique_ptr<CPttn> piece) {
    piece->m_pStyle = this;
    m_plstPttns.push_back(std::move(piece));
    return m_plstPttns.back().get();
}

void CStyle::SetSizeCount(int n) {
    const size_t sizes = n < 0 ? 0 : static_cast<size_t>(n);
    m_nSizes = static_cast<int32_t>(sizes);
    m_arSizeNames.resize(sizes);
    m_arSets.resize(sizes, 0);
    m_arReverseSets.resize(sizes, 0);
    m_arLayQuantity.resize(sizes, 0);
}
