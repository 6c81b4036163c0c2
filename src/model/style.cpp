#include "model/style.h"

#include <algorithm>
#include <fstream>

#include "model/pttn_element.h"
#include "geometry/rounding.h"
#include "model/pttn_transform.h"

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

int CStyle::find_size_index(const std::string& name) const {
    const auto it = std::find(m_arSizeNames.begin(), m_arSizeNames.end(), name);
    return it == m_arSizeNames.end() ? -1 : static_cast<int>(it - m_arSizeNames.begin());
}

CPttn* CStyle::find_pttn(const std::string& name) const {
    for (const auto& piece : m_plstPttns) {
        if (piece->m_strPttnName == name)
            return piece.get();
    }
    return nullptr;
}

void CStyle::InitForImport(const std::vector<std::string>& size_names) {
    SetSizeCount(static_cast<int>(size_names.size()));
    m_arSizeNames = size_names;
}

void CStyle::CopyHeader(const CStyle& other) {
    m_nMagic = other.m_nMagic;
    m_version = other.m_version;
    m_header_h = other.m_header_h;
    m_header_values[0] = other.m_header_values[0];
    m_header_values[1] = other.m_header_values[1];
    m_modified_time = other.m_modified_time;
    m_modified_stored = other.m_modified_stored;
    m_nResolution = other.m_nResolution;
    for (int slot = 0; slot < 7; ++slot)
        TextSlot(slot) = other.TextSlot(slot);
    m_bFabricHidden = other.m_bFabricHidden;
    m_nSizes = other.m_nSizes;
    m_arSizeNames = other.m_arSizeNames;
    m_arSets = other.m_arSets;
    m_arReverseSets = other.m_arReverseSets;
    m_arLayQuantity.resize(m_nSizes < 0 ? 0 : static_cast<size_t>(m_nSizes), 0);
}

void CStyle::ChangeResolution(int32_t resolution) {
    if (resolution == m_nResolution || resolution <= 0 || m_nResolution <= 0)
        return;
    const double factor = static_cast<double>(resolution) / m_nResolution;
    for (auto& piece : m_plstPttns)
        piece->scale_geometry(factor);
    m_nResolution = resolution;
}

namespace {

// The first order row of the fabric has a set other than 0 in one of the
// first `sizes` sizes.
bool first_fabric_row_has_sets(const CStyle& order, const std::string& fabric, int32_t sizes) {
    for (const CMarkerQuantity& row : order.m_listFabric) {
        if (row.fabric != fabric)
            continue;
        const size_t n = std::min(row.sets.size(), static_cast<size_t>(std::max(sizes, 0)));
        return std::any_of(row.sets.begin(), row.sets.begin() + static_cast<std::ptrdiff_t>(n),
                           [](int32_t sets) { return sets != 0; });
    }
    return false;
}

}  // namespace

bool CStyle::HasOrderForFabric(const std::string& fabric) const {
    return first_fabric_row_has_sets(m_pSourceStyle ? *m_pSourceStyle : *this, fabric, m_nSizes);
}

bool CStyle::HasFabricQuantity(const std::string& fabric) const {
    return first_fabric_row_has_sets(*this, fabric, m_nSizes);
}

namespace {

// Rows of a piece that hold a size.
std::vector<int> rows_of_size(const CPttn& piece, int size) {
    std::vector<int> rows;
    for (int r = 0; r < piece.RowCount(); ++r) {
        if (piece.m_rows[r].size_index == size)
            rows.push_back(r);
    }
    return rows;
}

// The marked element's position on the piece (its last point), 0.01 mm.
bool element_position(const CPttn& piece, int size, int32_t element_no, CPoint& out) {
    for (int r : rows_of_size(piece, size)) {
        for (const CPttnElement* e : piece.m_listInternal) {
            if (CGradedItem::At(e->m_arNo, r) != element_no || e->m_listItems.empty())
                continue;
            const CGradedItem& last = e->m_listItems.back();
            const double scale = 100.0 / model::StyleResolution(piece);
            out = {geometry::RoundToInt(CGradedItem::At(last.m_arX, r) * scale),
                   geometry::RoundToInt(CGradedItem::At(last.m_arY, r) * scale)};
            return true;
        }
    }
    return false;
}

const CStripeLink* link_to(const CStripeMark& mark, const CPttn* piece) {
    for (const CStripeLink& l : mark.m_plstLinks) {
        if (l.m_pPttn == piece)
            return &l;
    }
    return nullptr;
}

}  // namespace

void CStyle::ResetStripeGroups(int size) {
    if (size < 0 || size >= static_cast<int>(m_arStripeMarks.size()))
        return;
    if (size < static_cast<int>(m_arStripeGroups.size()))
        m_arStripeGroups[size].clear();
    auto& marks = m_arStripeMarks[size];
    for (auto& mark : marks)
        mark->m_plstLinks.clear();
    for (auto& piece : m_plstPttns) {
        for (int r : rows_of_size(*piece, size)) {
            for (CPttnElement* e : piece->m_listInternal) {
                if (!IsMarkElementType(e->m_nType) || r >= static_cast<int>(e->m_arStripeMarkNo.size()))
                    continue;
                int32_t& mark_no = e->m_arStripeMarkNo[r];
                if (mark_no == 0)
                    continue;
                const auto found = std::find_if(marks.begin(), marks.end(),
                                                [mark_no](const auto& m) { return m->m_nNo == mark_no; });
                if (found == marks.end()) {
                    mark_no = 0;
                    continue;
                }
                CStripeMark& mark = **found;
                if (!link_to(mark, piece.get()))
                    mark.m_plstLinks.push_back({piece.get(), CGradedItem::At(e->m_arNo, r)});
            }
        }
    }
}

void CStyle::MergeStripeGroups(int size) {
    if (size < 0 || size >= static_cast<int>(m_arStripeGroups.size()) ||
        size >= static_cast<int>(m_arStripeMarks.size()))
        return;
    auto& marks = m_arStripeMarks[size];
    std::vector<std::vector<CStripeMark*>> groups;
    std::vector<int> group_of(marks.size(), -1);
    for (size_t i = 0; i < marks.size(); ++i) {
        CStripeMark& m = *marks[i];
        int joined = -1;
        for (size_t j = 0; j < i; ++j) {
            CStripeMark& other = *marks[j];
            if (!(m.m_bMatchH && other.m_bMatchH) && !(m.m_bMatchV && other.m_bMatchV))
                continue;
            for (const CStripeLink& mine : m.m_plstLinks) {
                const CStripeLink* theirs = link_to(other, mine.m_pPttn);
                CPoint here, there;
                if (!theirs || !element_position(*mine.m_pPttn, size, mine.m_nElemNo, here) ||
                    !element_position(*mine.m_pPttn, size, theirs->m_nElemNo, there))
                    continue;
                const int g = group_of[j];
                if (joined < 0) {
                    joined = g;
                    m.m_ptOffset = model::SatOffset(other.m_ptOffset, int64_t{here.x} - there.x,
                                                    int64_t{here.y} - there.y);
                    group_of[i] = g;
                    groups[g].push_back(&m);
                } else if (g != joined) {
                    // The other group moves as a whole so that this connection holds too.
                    const int64_t shift_x = int64_t{m.m_ptOffset.x} - here.x + there.x - other.m_ptOffset.x;
                    const int64_t shift_y = int64_t{m.m_ptOffset.y} - here.y + there.y - other.m_ptOffset.y;
                    for (CStripeMark* moved : groups[g]) {
                        moved->m_ptOffset = model::SatOffset(moved->m_ptOffset, shift_x, shift_y);
                        const auto k = static_cast<size_t>(std::find_if(marks.begin(), marks.end(),
                            [moved](const auto& p) { return p.get() == moved; }) - marks.begin());
                        group_of[k] = joined;
                        groups[joined].push_back(moved);
                    }
                    groups[g].clear();
                }
                break;
            }
        }
        if (joined < 0) {
            m.m_ptOffset = CPoint();
            group_of[i] = static_cast<int>(groups.size());
            groups.push_back({&m});
        }
    }
    auto& out = m_arStripeGroups[size];
    out.clear();
    for (const auto& members : groups) {
        if (members.empty())
            continue;
        auto group = std::make_unique<CStripeGroup>();
        for (CStripeMark* m : members) {
            group->m_plstMarks.push_back(m);
            group->m_bSetPosH |= m->m_bSetPosH ? 1 : 0;
            group->m_bSetPosV |= m->m_bSetPosV ? 1 : 0;
            group->m_bMatchH |= m->m_bMatchH ? 1 : 0;
            group->m_bMatchV |= m->m_bMatchV ? 1 : 0;
            for (const CStripeLink& l : m->m_plstLinks) {
                if (std::none_of(group->m_plstPttnLinks.begin(), group->m_plstPttnLinks.end(),
                                 [&l](const CStripeLink* x) { return x->m_pPttn == l.m_pPttn; }))
                    group->m_plstPttnLinks.push_back(&l);
            }
        }
        out.push_back(std::move(group));
    }
}

namespace model {

int32_t GetStyleFileVersion(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[8] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return -1;
    if (bytes[0] != 'V' || bytes[1] != 'X' || bytes[2] != 'G' || bytes[3] != 'E')
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                                static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24);
}

}  // namespace model
