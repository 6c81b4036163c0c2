#include "document/pttn_box_list.h"

#include <algorithm>

#include "appcore/units.h"
#include "model/decimals.h"
#include "document/marker_doc.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"
#include "platform/string_table.h"

namespace {

constexpr int kTotalLabel = 20026;
constexpr int kPlacedLabel = 20027;
constexpr int kFabricPerSet = 20129;
constexpr int kIncompleteSets = 20466;
constexpr int kUnshrunkCaption = 61217;

std::string format_count(const std::string& label, int32_t n) { return label + ": " + std::to_string(n); }

}  // namespace

namespace document {

int32_t DisplayOrder(const CPttn& piece) { return piece.m_int_c; }

namespace {
bool size_needed(const CMarkerDoc& doc, const CStyle& style, int row) {
    const auto& listed = doc.m_pPttnBox->m_pPttns;
    return std::any_of(style.m_plstPttns.begin(), style.m_plstPttns.end(), [&](const auto& piece) {
        return row < piece->RowCount() && piece->m_rows[static_cast<size_t>(row)].per_set != 0 &&
               std::find(listed.begin(), listed.end(), piece.get()) != listed.end();
    });
}
}  // namespace

void CountSetsAndSurplus(const CMarkerDoc& doc, int plies, int& sets, int& surplus) {
    int64_t all_sets = 0;
    int64_t all_surplus = 0;
    for (const CStyle* style : doc.m_pPttnBox->m_pStyles)
        for (int size = 0; size < static_cast<int>(style->m_arSizeNames.size()); ++size) {
            const std::string& name = style->m_arSizeNames[static_cast<size_t>(size)];
            // A size no piece needs answers "unlimited"; in the sum it is no set.
            const int complete = size_needed(doc, *style, size) ? doc.CountCompleteSets(plies, style, name, size) : 0;
            all_sets += complete;
            all_surplus += doc.CountSurplusPttns(plies, complete, style, name, size);
        }
    sets = model::SatCoord(all_sets);
    surplus = model::SatCoord(all_surplus);
}

}  // namespace document

void CPttnBoxList::Rebuild() {
    m_szMaxCell = CSize();
    m_pPttns.clear();
    for (CStyle* style : m_pStyles)
        for (const auto& piece : style->m_plstPttns)
            m_pPttns.push_back(piece.get());
    // Equal display orders keep the order of the styles and their lists.
    std::stable_sort(m_pPttns.begin(), m_pPttns.end(), [](const CPttn* a, const CPttn* b) {
        return document::DisplayOrder(*a) < document::DisplayOrder(*b);
    });
    // A selected piece whose style has gone would be left pointing at freed memory.
    if (std::find(m_pPttns.begin(), m_pPttns.end(), m_pSelPttn) == m_pPttns.end())
        m_pSelPttn = nullptr;
    if (m_doc.m_iActiveMarker < 0)
        return;
    Layout();
    UpdateStatusPanes();
    NumberPttns();
}

void CPttnBoxList::Layout() {
    m_szMaxCell = CSize();
    for (const CStyle* style : m_pStyles)
        for (const auto& piece : style->m_plstPttns) {
            // A style read with resolution 0 is measured as everywhere else in
            // the model, never divided by.
            const int32_t resolution = model::StyleResolution(*piece);
            for (int row = 0; row < piece->RowCount(); ++row) {
                const CRect r = piece->GetRowRect(row);
                m_szMaxCell.cx = std::max(m_szMaxCell.cx, r.Width() / resolution);
                m_szMaxCell.cy = std::max(m_szMaxCell.cy, r.Height() / resolution);
            }
        }
}

CPttn* CPttnBoxList::HitTest(int x, int y) {
    for (CPttn* piece : m_pPttns) {
        if (piece->m_box_cell_rect.PtInRect(CPoint(x, y))) {
            m_pSelPttn = piece;
            return piece;
        }
    }
    return nullptr;
}

CPttn* CPttnBoxList::FindByKey(const void* control) {
    if (!control)
        return nullptr;
    for (CPttn* piece : m_pPttns) {
        const auto it = m_size_controls.find(piece);
        if (it != m_size_controls.end() && it->second == control) {
            m_pSelPttn = piece;
            return piece;
        }
    }
    return nullptr;
}

void CPttnBoxList::SetSizeControl(const CPttn* piece, const void* control) {
    if (control)
        m_size_controls[piece] = control;
    else
        m_size_controls.erase(piece);
}

double CPttnBoxList::GetTotalArea() const {
    double area = 0.0;
    for (const CPttn* piece : m_pPttns)
        for (int row = 0; row < piece->RowCount(); ++row) {
            const PttnRow& r = piece->m_rows[static_cast<size_t>(row)];
            area += (static_cast<double>(r.remaining) + r.placed) * piece->GetArea(row);
        }
    return area;
}

bool CPttnBoxList::ShowZeroPttn() const {
    return !m_host.settings.ShowZeroPttn || *m_host.settings.ShowZeroPttn != 0;
}

void CPttnBoxList::set_pane(int pane, const std::string& text) const {
    if (m_host.set_pane_text)
        m_host.set_pane_text(pane, text);
}

void CPttnBoxList::UpdateStatusPanes() {
    // Quantities and plies are read from the file as stored: sums are taken
    // in 64 bits and the counts stop at the ends of their range.
    int64_t total = 0;
    int64_t placed = 0;
    int64_t excess = 0;  // negative: more copies placed than ordered
    for (const CPttn* piece : m_pPttns)
        for (const PttnRow& row : piece->m_rows) {
            if (row.remaining < 0)
                excess += row.remaining;
            total += int64_t{row.remaining} + row.placed;
        }
    const int32_t plies = m_doc.m_def.m_plies;
    if (const CMarker* marker = m_doc.m_set.At(m_doc.m_iActiveMarker))
        for (const auto& piece : marker->m_placed) {
            if (piece->m_bDetached)
                continue;
            const bool folded = !piece->m_rows.empty() && piece->m_rows[0].fold_mode != 0;
            placed += folded ? plies / 2 : plies;
        }
    m_nTotal = model::SatCoord(total);
    m_nPlaced = model::SatCoord(placed);

    const std::string& total_label = platform::strings().get(kTotalLabel);
    set_pane(kPaneTotal, excess != 0 ? format_count(total_label, m_nTotal) + "+" + std::to_string(-excess)
                                     : format_count(total_label, m_nTotal));
    set_pane(kPanePlaced, format_count(platform::strings().get(kPlacedLabel), m_nPlaced));

    // Pane 1 keeps its text while the active marker's fabric has no order.
    const CMarker* marker = m_doc.m_set.At(m_doc.m_iActiveMarker);
    if (!marker)
        return;
    int64_t ordered = 0;
    for (const auto& style : m_doc.m_styles)
        for (const CMarkerQuantity& q : style->m_listFabric)
            if (q.fabric == marker->m_name)
                for (int32_t sets : q.sets)
                    ordered += sets;
    if (ordered != 0)
        set_pane(kPaneFabricPerSet, fabric_per_set_text());
}

// Sets are counted on one ply: the used length is what one ply spends, so
// dividing it by the sets of every ply would shrink the figure by the plies.
std::string CPttnBoxList::fabric_per_set_text() const {
    int sets = 0;
    int surplus = 0;
    document::CountSetsAndSurplus(m_doc, 1, sets, surplus);
    double per_set = 0.0;
    if (sets != 0) {
        const int unit = m_host.settings.MarkerLengthUnit ? *m_host.settings.MarkerLengthUnit : 0;
        per_set = m_doc.AddShrinkageX(appcore::units_to_length(m_doc.m_figures.used_length, unit)) / sets;
    }
    std::string label = platform::strings().get(kFabricPerSet);
    const size_t colon = label.find(':');
    if (colon != std::string::npos)
        label.resize(colon + 1);
    std::string text = label + (m_host.format_length ? m_host.format_length(per_set) : FormatDouble(per_set, 2, false));
    if (surplus >= 1)
        text += platform::strings().get(kIncompleteSets);
    return text;
}

void CPttnBoxList::NumberPttns() {
    const bool show_zero = ShowZeroPttn();
    int32_t number = 1;
    for (CPttn* piece : m_pPttns) {
        if (!show_zero && piece->IsQuantityZero())
            continue;
        piece->m_box_number = number++;
    }
}

void CPttnBoxList::WarnUnshrunkPttns() {
    std::string names;
    for (const CPttn* piece : m_pPttns) {
        if (piece->m_dZoomX != 0.0 || piece->m_dZoomY != 0.0)
            continue;
        if (!names.empty())
            names += ",";
        names += piece->m_rows.empty() ? piece->m_strPttnName : piece->m_rows[0].name;
    }
    // The caption is the string's text; the list, empty or not, is the message.
    m_doc.m_prompt.message(kUnshrunkCaption, names, platform::Buttons::Ok, platform::Icon::Warning);
}

void CPttnBoxList::Clear() {
    m_pStyles.clear();
    m_pPttns.clear();
    m_pSelPttn = nullptr;
    m_size_controls.clear();
}
