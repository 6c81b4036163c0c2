#include <algorithm>
#include <functional>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"
#include "geometry/rounding.h"
#include "model/fabric_repeat.h"
#include "platform/string_table.h"

namespace {

constexpr int32_t kFacing = 1;
constexpr int kMsgSetFacesBothWays = 20387;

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
    int result = CMarkerDoc::kUnlimitedSets;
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

namespace {

// Walks the copies of the size name piece by piece and tells for each
// whether it belongs to the first `sets` sets.
void for_each_set_copy(const CStyle& style, const std::string& size_name, int sets,
                       const std::function<void(CPttn*, bool in_sets)>& fn) {
    for (const auto& piece : style.m_plstPttns) {
        int64_t single = 0;
        int64_t mirrored = 0;
        int64_t unmirrored = 0;
        for (CPttn* copy : piece->m_arPlacedCopies) {
            if (!has_size_name(*copy, style, size_name))
                continue;
            const int64_t q = copy->m_rows[0].per_set;
            bool in_sets;
            if ((copy->m_rows[0].pair_kind & 4) == 0)
                in_sets = ++single <= int64_t{sets} * q;
            else if (copy->m_bMirrored)
                in_sets = ++mirrored <= (q / 2) * sets;
            else
                in_sets = ++unmirrored <= (q / 2) * sets;
            fn(copy, in_sets);
        }
    }
}

}  // namespace

void CMarkerDoc::SelectCompleteSets(int sets, const CStyle* style, const std::string& size_name, int /*row*/) {
    SelectOnMarker(nullptr);
    if (!style)
        return;
    std::vector<CPttn*> chosen;
    for_each_set_copy(*style, size_name, sets, [&](CPttn* copy, bool in_sets) {
        if (in_sets)
            chosen.push_back(copy);
    });
    SelectOnMarker(&chosen);
}

void CMarkerDoc::SelectSurplusPttns(int sets, const CStyle* style, const std::string& size_name, int /*row*/) {
    SelectOnMarker(nullptr);
    if (!style)
        return;
    std::vector<CPttn*> chosen;
    for_each_set_copy(*style, size_name, sets, [&](CPttn* copy, bool in_sets) {
        if (!in_sets)
            chosen.push_back(copy);
    });
    SelectOnMarker(&chosen);
}

bool CMarkerDoc::OnUpdateRotateSet180() const {
    if (m_view_host.nest_running && m_view_host.nest_running())
        return false;
    return m_marker_selection.size() == 1 || m_buffer_selection.size() == 1;
}

void CMarkerDoc::OnRotateSet180() {
    CPttn* chosen = m_marker_selection.size() == 1   ? m_marker_selection[0]
                    : m_buffer_selection.size() == 1 ? m_buffer_selection[0]
                                                     : nullptr;
    CMarker::PttnList* placed = PlacedPttns();
    CMarker::PttnList* buffer = BufferPttns();
    if (!chosen || !placed || !buffer || chosen->m_rows.empty())
        return;
    const auto same_set = [&](const CPttn& p) {
        return p.m_pStyle == chosen->m_pStyle && !p.m_rows.empty() &&
               p.m_rows[0].size_index == chosen->m_rows[0].size_index && p.m_iQueue == chosen->m_iQueue;
    };
    std::vector<CPttn*> set_marker;
    std::vector<CPttn*> set_buffer;
    for (const auto& p : *placed)
        if (same_set(*p))
            set_marker.push_back(p.get());
    for (const auto& p : *buffer)
        if (same_set(*p))
            set_buffer.push_back(p.get());

    int forward = 0;
    int reversed = 0;
    for (const auto* list : {&set_marker, &set_buffer})
        for (const CPttn* p : *list) {
            if (p->m_rows[0].rotate_free != 0)
                continue;
            const double a = geometry::NormalizeAngleDeg(p->m_dAngle);
            bool fwd = a > -45.0 && a < 45.0;
            bool rev = a > 135.0 || a < -135.0;
            if (p->m_bMirrored)
                std::swap(fwd, rev);
            forward += fwd;
            reversed += rev;
        }

    CStyle* style = chosen->m_pStyle;
    CMarkerQuantity* quantity = nullptr;
    if (style && style->m_pSourceStyle)
        for (CMarkerQuantity& q : style->m_pSourceStyle->m_listFabric)
            if (q.fabric == chosen->m_strFabric) {
                quantity = &q;
                break;
            }
    const int row = model::GetPttnSizeRow(*chosen);
    if (forward != 0 && reversed != 0) {
        if (m_prompt.message(kMsgSetFacesBothWays, platform::strings().get(kMsgSetFacesBothWays),
                             platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
            return;
    } else if (forward != 0 || reversed != 0) {
        // Without an order row for the fabric the marker style's count still
        // follows the turn.
        const int32_t step = forward != 0 ? 1 : -1;
        const auto bump = [&](std::vector<int32_t>& counts) {
            if (row >= 0 && row < static_cast<int>(counts.size()))
                counts[static_cast<size_t>(row)] += step;
        };
        if (style)
            bump(style->m_arReverseSets);
        if (quantity)
            bump(quantity->reverse_sets);
    }
    for (const auto* list : {&set_marker, &set_buffer})
        for (CPttn* p : *list)
            p->Rotate180();
    if (m_figures.stripe_on && !set_buffer.empty()) {
        std::vector<CPttn*> all;
        for (const auto& p : *placed)
            all.push_back(p.get());
        for (const auto& p : *buffer)
            all.push_back(p.get());
        const CRect usable(m_def.m_margin_left, m_def.m_margin_top, m_def.m_length - m_def.m_margin_right,
                           m_def.m_width - m_def.m_margin_bottom);
        const FabricRepeat grid = m_figures.GetFabricRepeat();
        for (CPttn* p : set_buffer)
            p->AlignToStripes(all, usable, grid);
    }
    if (m_view_host.update_overlap_flags) {
        m_view_host.update_overlap_flags(DocViewHost::kMarker);
        m_view_host.update_overlap_flags(DocViewHost::kBuffer);
    }
    if (m_view_host.repaint) {
        m_view_host.repaint(DocViewHost::kMarker, false);
        m_view_host.repaint(DocViewHost::kBuffer, false);
    }
    m_modified = true;
}
