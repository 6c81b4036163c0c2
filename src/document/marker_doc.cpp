#include "document/marker_doc.h"

#include <algorithm>

#include "appcore/color_set.h"
#include "document/pttn_box_list.h"

CMarkerDoc* g_pDoc = nullptr;

CMarkerDoc::CMarkerDoc(platform::Prompt& prompt)
    : m_prompt(prompt), m_pPttnBox(std::make_unique<CPttnBoxList>(*this)) {
    g_pDoc = this;
}

CMarkerDoc::~CMarkerDoc() {
    DeleteContents();
    if (g_pDoc == this)
        g_pDoc = nullptr;
}

void CMarkerDoc::DeleteContents() {
    // Records hold pieces that point at style pieces: they go first.
    ClearUndo();
    m_lstUndoSnapshot.clear();
    // The document's styles are copies; their pieces belong to the markers'
    // styles, so the copies go before the markers.
    m_style_pttns.clear();
    m_styles.clear();
    m_style_paths.clear();
    m_pPttnBox->Clear();
    m_figures.used_length = 0;
    m_marker_selection.clear();
    m_buffer_selection.clear();
    DeleteAllMarkers();
    m_iActiveMarker = -1;
    m_picture = nullptr;
    m_annotations = nullptr;
    m_has_marker = false;
}

void CMarkerDoc::DeleteAllMarkers() { m_set.RemoveAll(); }

CMarker::PttnList* CMarkerDoc::PlacedPttns() {
    CMarker* m = ActiveMarker();
    return m ? &m->m_placed : nullptr;
}

CMarker::PttnList* CMarkerDoc::BufferPttns() {
    CMarker* m = ActiveMarker();
    return m ? &m->m_buffer : nullptr;
}

void CMarkerDoc::ActivateMarker(int i) {
    m_marker_selection.clear();
    m_buffer_selection.clear();
    CMarker* m = m_set.At(i);
    // The box shows the active marker's styles; the callers rebuild it.
    m_pPttnBox->m_pStyles.clear();
    if (m)
        for (const auto& style : m->m_styles)
            m_pPttnBox->m_pStyles.push_back(style.get());
    if (!m) {
        // No marker shows, so no extent of placed pieces either.
        m_iActiveMarker = -1;
        m_picture = nullptr;
        m_annotations = nullptr;
        m_figures.used_length = 0;
        m_figures.left_edge = 0;
        m_figures.bottom_edge = 0;
        return;
    }
    m_iActiveMarker = i;
    m_name = m->m_name;
    for (const auto& p : m->m_placed)
        if (p->m_bSelected)
            m_marker_selection.push_back(p.get());
    for (const auto& p : m->m_buffer)
        if (p->m_bSelected)
            m_buffer_selection.push_back(p.get());
    m_def.Copy(m->m_def);
    m_picture = &m->m_picture;
    m_annotations = &m->m_annotations;
    m_figures = m->m_figures;
    m_has_marker = true;
}

void CMarkerDoc::StoreActiveMarker(int i) {
    CMarker* m = m_set.At(i);
    if (!m)
        return;
    m->m_figures = m_figures;
    m->m_def.Copy(m_def);
}

namespace {

bool is_shown(const CPttn& piece, bool show_zero) { return show_zero || !piece.IsQuantityZero(); }

}  // namespace

void CMarkerDoc::LayoutPttnBoxCell(int32_t view_width, CPttn& piece, bool show_zero) {
    if (!is_shown(piece, show_zero)) {
        piece.m_box_cell_rect = CRect(-1, -1, -1, -1);
        return;
    }
    const PttnBoxLayout& b = m_box;
    piece.m_box_cell_rect = CRect(b.x, 0, b.x + b.cell_width, b.cell_height);
    const int32_t below = view_width < b.shown * b.cell_width ? b.scroll_bar_height : 0;
    piece.m_box_label_rect =
        CRect(b.x, b.cell_height + b.gap + below, b.x + b.cell_width, b.cell_height + b.label_height + b.gap + below);
    m_box.x += b.cell_width;
}

void CMarkerDoc::UpdatePttnBoxScroll(int32_t view_width, const std::vector<CPttn*>& pieces, bool show_zero,
                                     bool reset) {
    PttnBoxLayout& b = m_box;
    b.shown = 0;
    for (const CPttn* p : pieces)
        b.shown += is_shown(*p, show_zero) ? 1 : 0;
    if (reset)
        b.scroll_pos = 0;
    b.has_scroll_bar = false;
    b.scroll_range = 0;
    const int32_t total = b.shown * b.cell_width;
    if (view_width >= total)
        return;
    b.has_scroll_bar = true;
    b.scroll_rect = CRect(0, b.cell_height, view_width, b.cell_height + b.scroll_bar_height);
    b.scroll_range = total - view_width + b.cell_width;
}

bool IsLetterChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

void CMarkerDoc::CollectSizeColors(std::vector<CColorSetEntry>& size_colors) const {
    const CMarker* marker = m_set.At(m_iActiveMarker);
    if (!marker)
        return;
    for (const auto& style : marker->m_styles)
        for (const std::string& name : style->m_arSizeNames) {
            const bool known = std::any_of(size_colors.begin(), size_colors.end(),
                                           [&](const CColorSetEntry& e) { return e.m_name == name; });
            if (known)
                continue;
            CColorSetEntry entry;
            entry.m_name = name;
            // The table has 64 entries; later names reuse it from the start.
            entry.m_color = g_crSetColors[size_colors.size() % g_crSetColors.size()];
            size_colors.push_back(std::move(entry));
        }
}

void CMarkerDoc::apply_shrinkage_to_placed_copies() {
    m_reading_shrinkage = true;
    for (auto& marker : m_set.m_markers)
        for (auto& style : marker->m_styles)
            for (auto& piece : style->m_plstPttns)
                piece->ApplyShrinkageToCopies(piece->m_dZoomX, piece->m_dZoomY, m_set.m_buffer_builder);
    m_reading_shrinkage = false;
}

void CMarkerDoc::ClearSavedLay() {
    for (auto& marker : m_set.m_markers) {
        if (m_save_one_marker && marker->m_name != m_name)
            continue;
        marker->m_figures.utilisation = 0.0;
        if (marker.get() == ActiveMarker())
            m_figures.utilisation = 0.0;
        for (auto& style : marker->m_styles)
            for (auto& piece : style->m_plstPttns) {
                piece->m_arPlacedCopies.clear();
                for (PttnRow& row : piece->m_rows)
                    row.placed = 0;
            }
        marker->m_placed.clear();
        marker->m_buffer.clear();
    }
    // The selections pointed into the lists just emptied.
    m_marker_selection.clear();
    m_buffer_selection.clear();
}
