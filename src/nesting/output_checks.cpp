#include "nesting/output_checks.h"

#include <algorithm>
#include <string>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"
#include "model/style.h"
#include "nesting/pttn_list.h"
#include "platform/prompt.h"
#include "platform/string_table.h"

namespace nesting {

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

constexpr int kOverhang = 10;  // 0.1 mm beyond the border is let pass

std::vector<CPttn*> pieces_of(CMarker::PttnList* list) {
    std::vector<CPttn*> out;
    if (list)
        for (const auto& p : *list)
            out.push_back(p.get());
    return out;
}

bool holds(CMarker::PttnList* list, const CPttn* piece) {
    return list && std::any_of(list->begin(), list->end(), [&](const auto& p) { return p.get() == piece; });
}

bool ask_stop(CMarkerDoc& doc, int id) {
    return doc.m_prompt.message(id, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

}  // namespace

bool IsFarOutsideMarker(const CRect& r, int32_t length, int32_t width) {
    const int64_t w = int64_t{r.Width()} * 4 / 5;
    const int64_t h = int64_t{r.Height()} * 4 / 5;
    return 0 - int64_t{r.left} > w || 0 - int64_t{r.top} > h || int64_t{r.right} - length > w ||
           int64_t{r.bottom} - width > h;
}

const CRect& OutputChecks::piece_rect(const CPttn& piece) const {
    return settings.ShowOverlapByNestBorder ? piece.m_rcBuffer : piece.m_rcOutline;
}

int OutputChecks::FindUnbalancedPairedPttns(std::vector<CPttn*>& out) const {
    if (doc.m_def.m_fabric_mode == 1)
        return 1;  // face to face: every copy gives a left and a right piece
    const int32_t plies = std::max(1, doc.m_def.m_plies);
    int result = 1;
    for (const CStyle* style : doc.m_pPttnBox->m_pStyles) {
        for (const auto& source : style->m_plstPttns) {
            if (source->m_arPlacedCopies.empty())
                continue;
            for (int k = 0; k < source->RowCount(); ++k) {
                const PttnRow& row = source->m_rows[static_cast<size_t>(k)];
                if (!(row.pair_kind & 4))
                    continue;
                const int32_t q = row.placed + (row.remaining >= 1 ? row.remaining : 0);
                const int32_t n = (q + plies - 1) / plies;
                std::vector<CPttn*> taken;
                int mirrored = 0;
                int plain = 0;
                for (CPttn* copy : source->m_arPlacedCopies) {
                    if (model::GetPttnSizeRow(*copy) != k)
                        continue;
                    taken.push_back(copy);
                    (copy->m_bMirrored == 1 ? mirrored : plain)++;
                }
                const int limit = (n + 1) / 2;
                if (mirrored > limit || plain > limit) {
                    result = 0;
                    AppendUniquePtrs(taken, out);
                }
            }
        }
    }
    return result;
}

int OutputChecks::ConfirmSymmetricPttns() {
    if (!settings.WarnUnSymmetryBeforePlot)
        return 1;
    std::vector<CPttn*> unbalanced;
    if (FindUnbalancedPairedPttns(unbalanced) == 1)
        return 1;
    if (!ask_stop(doc, 20355))
        return 1;
    DeselectPttnList(doc.m_marker_selection);
    DeselectPttnList(doc.m_buffer_selection);
    CMarker::PttnList* placed = doc.PlacedPttns();
    for (CPttn* p : unbalanced) {
        p->m_bSelected = 1;
        (holds(placed, p) ? doc.m_marker_selection : doc.m_buffer_selection).push_back(p);
    }
    host.RepaintViews(true);
    return 0;
}

int OutputChecks::ConfirmSymmetricCutPoints() {
    if (!settings.SymmetricCutting)
        return 1;
    for (CPttn* p : pieces_of(doc.PlacedPttns())) {
        if (p->m_rows.empty())
            continue;
        const int32_t c = p->m_arOutline.empty() ? 0 : static_cast<int32_t>(p->m_arOutline[0].m_listItems.size());
        const PttnRow& row = p->m_rows[0];
        if (row.cut_start > c || row.cut_end > c) {
            const std::string text = p->m_strPttnName + " symmetric cutting error, please set it again!";
            doc.m_prompt.message(0, text, Buttons::Ok, Icon::Warning);
            return 0;
        }
    }
    return 1;
}

int OutputChecks::ConfirmPttnsInsideMarker() {
    const int32_t length = doc.m_def.m_length;
    const int32_t width = doc.m_def.m_width;
    const std::vector<CPttn*> placed = pieces_of(doc.PlacedPttns());
    std::vector<CPttn*> far;
    for (CPttn* p : placed)
        if (IsFarOutsideMarker(piece_rect(*p), length, width))
            far.push_back(p);
    if (!far.empty()) {
        std::string text = platform::strings().get(20386) + "\r\n  ";
        for (const CPttn* p : far)
            text += (p->m_rows.empty() ? p->m_strPttnName : p->m_rows[0].name) + ",";
        text.back() = '.';
        doc.m_prompt.message(20386, text, Buttons::Ok, Icon::Warning);
        // The pieces go back to the box as one step the user can undo.
        DeselectPttnList(doc.m_marker_selection);
        DeselectPttnList(doc.m_buffer_selection);
        for (CPttn* p : far) {
            p->m_bSelected = 1;
            doc.m_marker_selection.push_back(p);
        }
        doc.RecordUndo(3);
        host.RemoveFromMarker(far);
        return 0;
    }
    const CRect marker(0, 0, length, width);
    const auto beyond = [&](const CRect& r, int32_t by) {
        return marker.left - r.left > by || marker.top - r.top > by || r.right - marker.right > by ||
               r.bottom - marker.bottom > by;
    };
    bool overhang = false;
    for (CPttn* p : placed) {
        p->UpdateOutlineRect();
        if (beyond(piece_rect(*p), kOverhang)) {
            overhang = true;
            break;
        }
    }
    if (!overhang || !ask_stop(doc, 20385))
        return 1;
    DeselectPttnList(doc.m_marker_selection);
    DeselectPttnList(doc.m_buffer_selection);
    for (CPttn* p : placed) {
        if (beyond(piece_rect(*p), 0)) {
            p->m_bSelected = 1;
            doc.m_marker_selection.push_back(p);
        }
    }
    host.RepaintViews(false);
    return 0;
}

int OutputChecks::IsSelectionInsideMarker() const {
    for (const CPttn* p : doc.m_marker_selection)
        if (IsFarOutsideMarker(piece_rect(*p), doc.m_def.m_length, doc.m_def.m_width))
            return 0;
    return 1;
}

int OutputChecks::ConfirmBufferMarkerEmpty() {
    const CMarker::PttnList* buffer = doc.BufferPttns();
    if (!settings.WarnBufferPttnBeforePlot || !buffer || buffer->empty())
        return 1;
    return ask_stop(doc, 20362) ? 0 : 1;
}

int OutputChecks::ConfirmPieceBoxEmpty() {
    if (!settings.WarnUnNestedBeforePlot)
        return 1;
    for (const CStyle* style : doc.m_pPttnBox->m_pStyles)
        for (const auto& source : style->m_plstPttns)
            for (const PttnRow& row : source->m_rows)
                if (row.remaining > 0)
                    return ask_stop(doc, 20372) ? 0 : 1;
    return 1;
}

int OutputChecks::ConfirmSingleFabric() {
    if (!settings.WarnDifferentMaterialBeforePlot)
        return 1;
    const std::vector<CPttn*> placed = pieces_of(doc.PlacedPttns());
    if (placed.empty())
        return 1;
    const auto fabric = [](const CPttn* p) {
        return p->m_pStylePttn ? p->m_pStylePttn->m_strFabric : p->m_strFabric;
    };
    const std::string first = fabric(placed.front());
    for (size_t i = 1; i < placed.size(); ++i)
        if (fabric(placed[i]) != first)
            return ask_stop(doc, 20371) ? 0 : 1;
    return 1;
}

int OutputChecks::ConfirmBeforePrint() {
    return ConfirmPttnsInsideMarker() && ConfirmSymmetricPttns() && ConfirmBufferMarkerEmpty() &&
                   ConfirmPieceBoxEmpty() && ConfirmSingleFabric()
               ? 1
               : 0;
}

int OutputChecks::ConfirmBeforePlot() {
    if (doc.m_PlotImport.m_drawing_shown)
        return 1;
    return ConfirmBeforePrint() && ConfirmSymmetricCutPoints() ? 1 : 0;
}

}  // namespace nesting
