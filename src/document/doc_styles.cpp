#include <algorithm>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"
#include "model/style.h"

namespace {

constexpr int32_t kNoSize = -1;  // size integer H of a size the piece is not cut in
constexpr int32_t kPaired = 4;

template <class T>
bool contains(const std::vector<T>& list, const auto& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

const CMarkerQuantity* find_quantity(const CStyle& style, const std::string& fabric) {
    for (const CMarkerQuantity& q : style.m_listFabric)
        if (q.fabric == fabric)
            return &q;
    return nullptr;
}

int32_t at(const std::vector<int32_t>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0; }

std::unique_ptr<CStyle> linked_style(const CStyle& doc_style, bool notches) {
    auto st = std::make_unique<CStyle>();
    st->CopyHeader(doc_style);
    st->m_pSourceStyle = const_cast<CStyle*>(&doc_style);
    st->m_arStripeMarks.resize(static_cast<size_t>(std::max(doc_style.m_nSizes, 0)));
    st->m_arStripeGroups.resize(static_cast<size_t>(std::max(doc_style.m_nSizes, 0)));
    if (notches)
        st->m_notch_shapes = doc_style.m_notch_shapes;
    return st;
}

void remove_piece(CMarker::PttnList& list, std::vector<CPttn*>& selection, const CPttn* copy) {
    selection.erase(std::remove(selection.begin(), selection.end(), copy), selection.end());
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == copy; }), list.end());
}

}  // namespace

void CMarkerDoc::RemoveDocumentStyle(int i) {
    if (i < 0 || i >= static_cast<int>(m_styles.size()))
        return;
    m_styles.erase(m_styles.begin() + i);
    if (i < static_cast<int>(m_style_paths.size()))
        m_style_paths.erase(m_style_paths.begin() + i);
    if (i < static_cast<int>(m_style_pttns.size()))
        m_style_pttns.erase(m_style_pttns.begin() + i);
}

void CMarkerDoc::LoadMarkerStyles(int index) {
    if (index < 0 || index >= m_set.Count())
        index = 0;
    // Unlink the marker styles first: none may point at a document style
    // that is about to go.
    for (auto& marker : m_set.m_markers)
        for (auto& style : marker->m_styles)
            style->m_pSourceStyle = nullptr;
    m_style_pttns.clear();
    m_styles.clear();
    m_style_paths.clear();
    const auto add_doc_style = [this](const CStyle& from) {
        m_style_paths.push_back(from.m_strFilePath);
        auto st = std::make_unique<CStyle>();
        st->CopyHeader(from);
        st->m_notch_shapes = from.m_notch_shapes;
        m_styles.push_back(std::move(st));
        m_style_pttns.emplace_back();
    };
    if (CMarker* first = m_set.At(index))
        for (const auto& style : first->m_styles)
            add_doc_style(*style);
    // Marker styles meet their document style by position while the paths
    // agree, else by path; one without a counterpart gets a document style
    // of its own, so no piece is left out of the list.
    for (auto& marker : m_set.m_markers) {
        std::vector<bool> used(m_styles.size(), false);
        for (size_t j = 0; j < marker->m_styles.size(); ++j) {
            CStyle& ms = *marker->m_styles[j];
            size_t k = m_styles.size();
            if (j < m_styles.size() && !used[j] && m_style_paths[j] == ms.m_strFilePath)
                k = j;
            for (size_t c = 0; k == m_styles.size() && c < m_styles.size(); ++c)
                if (!used[c] && m_style_paths[c] == ms.m_strFilePath)
                    k = c;
            if (k == m_styles.size()) {
                add_doc_style(ms);
                used.push_back(false);
            }
            used[k] = true;
            for (const auto& piece : ms.m_plstPttns)
                m_style_pttns[k].push_back(piece.get());
            ms.m_pSourceStyle = m_styles[k].get();
            if (!ms.m_plstPttns.empty())
                m_styles[k]->m_listFabric.push_back({marker->m_name, ms.m_arSets, ms.m_arReverseSets});
        }
    }
    for (auto& pieces : m_style_pttns)
        std::stable_sort(pieces.begin(), pieces.end(), [](const CPttn* a, const CPttn* b) { return a->m_int_c < b->m_int_c; });
}

void CMarkerDoc::SyncMarkersWithStyles() {
    // 1. The active marker's working values go home first.
    std::string active_name;
    const bool had_active = m_set.At(m_iActiveMarker) != nullptr;
    if (had_active) {
        StoreActiveMarker(m_iActiveMarker);
        active_name = m_set.At(m_iActiveMarker)->m_name;
    }
    m_style_pttns.resize(m_styles.size());
    m_style_paths.resize(m_styles.size());
    // Pieces of styles just read belong to their document style until a
    // marker takes them; they wait here meanwhile.
    std::vector<std::unique_ptr<CPttn>> waiting;
    for (size_t i = 0; i < m_styles.size(); ++i) {
        for (auto& piece : m_styles[i]->m_plstPttns) {
            if (!contains(m_style_pttns[i], piece.get()))
                m_style_pttns[i].push_back(piece.get());
            waiting.push_back(std::move(piece));
        }
        m_styles[i]->m_plstPttns.clear();
    }
    const auto is_doc_style = [this](const CStyle* st) {
        return st && std::any_of(m_styles.begin(), m_styles.end(), [&](const auto& d) { return d.get() == st; });
    };
    bool copies_deleted = false;

    // 2. Quantities from the document's order.
    for (size_t i = 0; i < m_styles.size(); ++i) {
        for (CPttn* piece : m_style_pttns[i]) {
            const CMarkerQuantity* q = find_quantity(*m_styles[i], piece->m_strFabric);
            if (!q)
                continue;
            for (int s = 0; s < std::min(m_styles[i]->m_nSizes, piece->RowCount()); ++s) {
                PttnRow& row = piece->m_rows[static_cast<size_t>(s)];
                row.remaining = at(q->sets, s) * row.per_set - row.placed;
                if (row.size_h == kNoSize)
                    row.remaining = 0;
                if (row.pair_kind & kPaired) {
                    row.unmirrored = (row.remaining + row.placed + 1) / 2;
                    row.mirrored = row.remaining + row.placed - row.unmirrored;
                }
            }
        }
    }

    // 3. Styles that left the list go with their pieces and copies.
    for (auto& marker : m_set.m_markers) {
        bool removed = false;
        for (auto it = marker->m_styles.begin(); it != marker->m_styles.end();) {
            if (is_doc_style((*it)->m_pSourceStyle)) {
                (*it)->CopyHeader(*(*it)->m_pSourceStyle);
                ++it;
            } else {
                it = marker->m_styles.erase(it);
                removed = true;
            }
        }
        if (!removed)
            continue;
        const bool active = marker->m_name == active_name && had_active;
        for (auto* list : {&marker->m_buffer, &marker->m_placed}) {
            auto& selection = list == &marker->m_buffer ? m_buffer_selection : m_marker_selection;
            for (size_t k = list->size(); k-- > 0;) {
                CPttn* copy = (*list)[k].get();
                if (!copy->m_bDetached)
                    continue;
                if (active)
                    selection.erase(std::remove(selection.begin(), selection.end(), copy), selection.end());
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(k));
                copies_deleted = true;
            }
        }
    }

    // 4. Pieces whose fabric is no longer the marker's leave it; their
    // copies there give their plies back.
    for (auto& marker : m_set.m_markers) {
        const int32_t plies = marker->m_name == active_name && had_active ? m_def.m_plies : marker->m_def.m_plies;
        for (auto& style : marker->m_styles) {
            for (size_t k = style->m_plstPttns.size(); k-- > 0;) {
                CPttn* piece = style->m_plstPttns[k].get();
                if (piece->m_strFabric == marker->m_name)
                    continue;
                std::unique_ptr<CPttn> owned = std::move(style->m_plstPttns[k]);
                style->m_plstPttns.erase(style->m_plstPttns.begin() + static_cast<std::ptrdiff_t>(k));
                const std::vector<CPttn*> copies = piece->m_arPlacedCopies;
                for (CPttn* copy : copies) {
                    const int row = model::GetPttnSizeRow(*copy);
                    if (row >= 0 && row < piece->RowCount()) {
                        PttnRow& r = piece->m_rows[static_cast<size_t>(row)];
                        const int32_t n = document::CopyPlies(*copy, plies);
                        r.remaining += n;
                        r.placed -= n;
                        if (r.size_h == kNoSize)
                            r.remaining = 0;
                    }
                    remove_piece(marker->m_placed, m_marker_selection, copy);
                    remove_piece(marker->m_buffer, m_buffer_selection, copy);
                    copies_deleted = true;
                }
                piece->m_arPlacedCopies.clear();
                piece->DetachStripeMarks();
                piece->m_pStyle = nullptr;
                waiting.push_back(std::move(owned));
            }
        }
    }

    const auto find_marker = [this](const std::string& name) -> CMarker* {
        for (auto& m : m_set.m_markers)
            if (m->m_name == name)
                return m.get();
        return nullptr;
    };
    // 5. New fabrics get markers, with a style for each of the first marker's.
    for (size_t i = 0; i < m_styles.size(); ++i) {
        for (CPttn* piece : m_style_pttns[i]) {
            if (find_marker(piece->m_strFabric))
                continue;
            auto m = std::make_unique<CMarker>();
            m->m_name = piece->m_strFabric;
            m->m_def.Copy(m_def);
            if (const CMarker* first = m_set.At(0))
                for (const auto& st : first->m_styles)
                    if (st->m_pSourceStyle)
                        m->m_styles.push_back(linked_style(*st->m_pSourceStyle, false));
            m_set.Add(std::move(m));
        }
    }
    // 6. New styles join every marker.
    for (const auto& doc_style : m_styles) {
        const CMarker* first = m_set.At(0);
        const bool linked = first && std::any_of(first->m_styles.begin(), first->m_styles.end(),
                                                 [&](const auto& st) { return st->m_pSourceStyle == doc_style.get(); });
        if (linked)
            continue;
        for (auto& marker : m_set.m_markers)
            marker->m_styles.push_back(linked_style(*doc_style, true));
    }
    // 7. Pieces into the marker of their fabric.
    for (size_t i = 0; i < m_styles.size(); ++i) {
        for (CPttn* piece : m_style_pttns[i]) {
            CMarker* marker = find_marker(piece->m_strFabric);
            if (!marker)
                continue;
            CStyle* target = nullptr;
            for (auto& st : marker->m_styles)
                if (st->m_pSourceStyle == m_styles[i].get())
                    target = st.get();
            if (!target)
                continue;
            auto w = std::find_if(waiting.begin(), waiting.end(), [&](const auto& p) { return p.get() == piece; });
            if (w == waiting.end())
                continue;  // already in a marker style
            target->AddPttn(std::move(*w));
            waiting.erase(w);
            if (const CMarkerQuantity* q = find_quantity(*m_styles[i], piece->m_strFabric))
                for (int s = 0; s < std::min(m_styles[i]->m_nSizes, piece->RowCount()); ++s) {
                    PttnRow& row = piece->m_rows[static_cast<size_t>(s)];
                    row.placed = 0;
                    row.remaining = row.size_h == kNoSize ? 0 : at(q->sets, s) * row.per_set;
                }
        }
    }
    // A piece no marker took has no owner left: it goes, and with it its
    // place in the document's lists.
    for (auto& pieces : m_style_pttns)
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [&](const CPttn* p) {
                                        return std::any_of(waiting.begin(), waiting.end(),
                                                           [&](const auto& w) { return w.get() == p; });
                                    }),
                     pieces.end());
    waiting.clear();

    // 8. Markers without pieces go.
    auto& markers = m_set.m_markers;
    markers.erase(std::remove_if(markers.begin(), markers.end(),
                                 [](const auto& m) {
                                     return std::all_of(m->m_styles.begin(), m->m_styles.end(),
                                                        [](const auto& st) { return st->m_plstPttns.empty(); });
                                 }),
                  markers.end());
    // 9. The order of each fabric into its marker's styles.
    for (auto& marker : markers)
        for (auto& st : marker->m_styles)
            if (is_doc_style(st->m_pSourceStyle))
                if (const CMarkerQuantity* q = find_quantity(*st->m_pSourceStyle, marker->m_name)) {
                    st->m_arSets = q->sets;
                    st->m_arReverseSets = q->reverse_sets;
                }

    // Undo steps may name copies that are gone: the history restarts here.
    if (copies_deleted) {
        ClearUndo();
        m_lstUndoSnapshot.clear();
    }

    // 10. The active marker, kept by name.
    m_pPttnBox->m_pStyles.clear();
    if (m_set.Count() == 0) {
        ActivateMarker(-1);
    } else {
        int index = had_active ? -1 : m_iActiveMarker;
        bool found = false;
        for (int k = 0; had_active && k < m_set.Count(); ++k)
            if (m_set.At(k)->m_name == active_name) {
                index = k;
                found = true;
                break;
            }
        if (index < 0 || index >= m_set.Count())
            index = 0;
        if (found) {
            m_iActiveMarker = index;
            for (const auto& st : m_set.At(index)->m_styles)
                m_pPttnBox->m_pStyles.push_back(st.get());
        } else {
            ActivateMarker(index);
        }
    }
    if (copies_deleted)
        RecordUndo(0);
    // 11.
    m_pPttnBox->Rebuild();
    if (m_view_host.refresh_fabric_list)
        m_view_host.refresh_fabric_list();
}
