#include "document/marker_doc.h"

CMarkerDoc* g_pDoc = nullptr;

CMarkerDoc::CMarkerDoc(platform::Prompt& prompt) : m_prompt(prompt) { g_pDoc = this; }

CMarkerDoc::~CMarkerDoc() {
    DeleteContents();
    if (g_pDoc == this)
        g_pDoc = nullptr;
}

void CMarkerDoc::DeleteContents() {
    // The document's styles are copies; their pieces belong to the markers'
    // styles, so the copies go before the markers.
    m_styles.clear();
    m_style_paths.clear();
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
    if (!m) {
        m_iActiveMarker = -1;
        m_picture = nullptr;
        m_annotations = nullptr;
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
