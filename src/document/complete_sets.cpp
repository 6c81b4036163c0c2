#include <algorithm>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"

namespace {

constexpr int kNoPieceNeeded = 1000000;
constexpr int32_t kFacing = 1;

bool in_list(const auto& list, const auto* item) { return std::find(list.begin(), list.end(), item) != list.end(); }

bool has_size_name(const CPttn& copy, const CStyle& style, const std::string& size_name) {
    if (copy.m_rows.empty())
        return false;
    const int32_t size = copy.m_rows[0].size_index;
    return size >= 0 && size < static_cast<int32_t>(style.m_arSizeNames.size()) &&
           style.m_arSizeNames[static_cast<size_t>(size)] == size_name;
}

int32_t per_set(const CPttn& piece, int row) {
    return row >= 0 && row < piece.RowCount() ? piece.m_rows[static_cast<size_t>(row)].per_set : 0;
}

}  // namespace

int CMarkerDoc::CountCompleteSets(int plies, const CStyle* style, const std::string& size_name, int row) const {
    const CPttnBoxList& box = *m_pPttnBox;
    if (!style || !in_list(box.m_pStyles, style) || style->m_plstPttns.empty())
        return 0;
    int result = kNoPieceNeeded;
    for (const auto& piece : style->m_plstPttns) {
        const int32_t q = per_set(*piece, row);
        if (q == 0 || !in_list(box.m_pPttns, piece.get()))
            continue;
        // Plies come from the file as stored: counted in 64 bits.
        int64_t single = 0;
        int64_t mirrored = 0;
        int64_t unmirrored = 0;
        for (const CPttn* copy : piece->m_arPlacedCopies) {
            if (!has_size_name(*copy, *style, size_name))
                continue;
            const bool paired = (copy->m_rows[0].pair_kind & 4) != 0 && m_def.m_fabric_mode != kFacing;
            if (!paired)
                single += plies;
            else if (copy->m_bMirrored)
                mirrored += plies;
            else
                unmirrored += plies;
        }
        const int64_t sets = single != 0 ? single / q : 2 * std::min(mirrored, unmirrored) / q;
        result = model::SatCoord(std::min<int64_t>(result, sets));
    }
    return result;
}

int CMarkerDoc::CountSurplusPttns(int plies, int sets, const CStyle* style, const std::string& size_name,
                                  int row) const {
    const CPttnBoxList& box = *m_pPttnBox;
    if (!style || !in_list(box.m_pStyles, style) || style->m_plstPttns.empty())
        return 0;
    int64_t surplus = 0;
    for (const auto& piece : style->m_plstPttns) {
        if (!in_list(box.m_pPttns, piece.get()))
            continue;
        const int64_t copies = std::count_if(piece->m_arPlacedCopies.begin(), piece->m_arPlacedCopies.end(),
                                             [&](const CPttn* c) { return has_size_name(*c, *style, size_name); });
        surplus += copies * plies - int64_t{sets} * per_set(*piece, row);
    }
    return model::SatCoord(surplus);
}
