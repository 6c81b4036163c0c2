#include "document/undo.h"

#include <algorithm>
#include <type_traits>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"

// ---- CUndoRecord ------------------------------------------------------------

CPttn* CUndoRecord::Hold(std::unique_ptr<CPttn> piece) {
    CPttn* p = piece.get();
    if (p)
        m_held.push_back(std::move(piece));
    return p;
}

std::unique_ptr<CPttn> CUndoRecord::Release(const CPttn* piece) {
    auto it = std::find_if(m_held.begin(), m_held.end(), [&](const auto& p) { return p.get() == piece; });
    if (it == m_held.end())
        return nullptr;
    std::unique_ptr<CPttn> out = std::move(*it);
    m_held.erase(it);
    return out;
}

bool CUndoRecord::Holds(const CPttn* piece) const {
    return std::any_of(m_held.begin(), m_held.end(), [&](const auto& p) { return p.get() == piece; });
}

// ---- taking and returning box copies ----------------------------------------

namespace document {

int32_t CopyPlies(const CPttn& copy, int32_t plies) {
    const bool folded = !copy.m_rows.empty() && copy.m_rows[0].fold_mode != 0;
    return folded ? plies / 2 : plies;
}

namespace {
PttnRow* style_row(const CPttn& copy) {
    CPttn* source = copy.m_pStylePttn;
    if (!source)
        return nullptr;
    const int row = model::GetPttnSizeRow(copy);
    return row >= 0 && row < source->RowCount() ? &source->m_rows[static_cast<size_t>(row)] : nullptr;
}
}  // namespace

void TakePttn(CPttn& copy, int32_t plies) {
    CPttn* source = copy.m_pStylePttn;
    if (!source)
        return;
    auto& copies = source->m_arPlacedCopies;
    if (std::find(copies.begin(), copies.end(), &copy) == copies.end())
        copies.push_back(&copy);
    copy.m_box_pttn = source;
    if (PttnRow* row = style_row(copy)) {
        const int32_t n = CopyPlies(copy, plies);
        row->remaining -= n;
        row->placed += n;
    }
}

void ReturnPttn(CPttn& copy, int32_t plies) {
    CPttn* source = copy.m_pStylePttn;
    if (!source)
        return;
    auto& copies = source->m_arPlacedCopies;
    copies.erase(std::remove(copies.begin(), copies.end(), &copy), copies.end());
    copy.m_box_pttn = nullptr;
    if (PttnRow* row = style_row(copy)) {
        const int32_t n = CopyPlies(copy, plies);
        row->remaining += n;
        row->placed -= n;
    }
}

}  // namespace document

// ---- the history ------------------------------------------------------------

namespace {

using PttnList = CMarker::PttnList;
using View = DocViewHost::View;

std::unique_ptr<CPttn> take_out(PttnList* list, const CPttn* piece) {
    if (!list)
        return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == piece; });
    if (it == list->end())
        return nullptr;
    std::unique_ptr<CPttn> out = std::move(*it);
    list->erase(it);
    return out;
}

void remove_ptr(std::vector<CPttn*>& list, const CPttn* piece) {
    list.erase(std::remove(list.begin(), list.end(), piece), list.end());
}

bool is_marker_pose_type(int t) { return t == 1 || (t >= 4 && t <= 7); }
bool is_buffer_pose_type(int t) { return t >= 10 && t <= 14; }

}  // namespace

void CMarkerDoc::SnapshotSelection() {
    m_lstUndoSnapshot.clear();
    for (const CPttn* p : m_marker_selection)
        m_lstUndoSnapshot.push_back(p->Clone());
    if (m_lstUndoSnapshot.empty())
        for (const CPttn* p : m_buffer_selection)
            m_lstUndoSnapshot.push_back(p->Clone());
}

bool CMarkerDoc::IsPttnUnchanged(const CPttn& piece, const CPttn& snapshot) {
    return piece.m_bMirrored == snapshot.m_bMirrored && piece.m_ptsOutline == snapshot.m_ptsOutline;
}

void CMarkerDoc::RecordUndo(int type) {
    const auto dragging = [this](View v) { return m_view_host.drag_in_progress && m_view_host.drag_in_progress(v); };
    if (type == -1 || dragging(DocViewHost::kMarker) || dragging(DocViewHost::kBuffer))
        return;
    const auto clones_of = [](CUndoRecord& rec, const std::vector<CPttn*>& pieces) {
        for (CPttn* p : pieces) {
            rec.m_affected.push_back(p);
            rec.m_after.push_back(rec.Hold(p->Clone()));
        }
    };
    const auto take_snapshot = [this](CUndoRecord& rec) {
        for (auto& clone : m_lstUndoSnapshot)
            rec.m_before.push_back(rec.Hold(std::move(clone)));
        m_lstUndoSnapshot.clear();
    };
    std::unique_ptr<CUndoRecord> rec;
    if (is_marker_pose_type(type) || is_buffer_pose_type(type)) {
        const std::vector<CPttn*>& sel = is_marker_pose_type(type) ? m_marker_selection : m_buffer_selection;
        // A snapshot short of the selection cannot prove the step changed
        // nothing, so it counts as a change.
        bool changed = m_lstUndoSnapshot.size() < sel.size();
        for (size_t i = 0; !changed && i < sel.size(); ++i)
            changed = !IsPttnUnchanged(*sel[i], *m_lstUndoSnapshot[i]);
        if (changed) {
            DeleteUndoRecords(m_nUndoIndex + 1, true);
            rec = std::make_unique<CUndoRecord>();
            take_snapshot(*rec);
            clones_of(*rec, sel);
        } else {
            m_lstUndoSnapshot.clear();
        }
    } else if (type == 2 || type == 15) {
        const std::vector<CPttn*>& sel = type == 2 ? m_marker_selection : m_buffer_selection;
        if (!sel.empty()) {
            DeleteUndoRecords(m_nUndoIndex + 1, true);
            rec = std::make_unique<CUndoRecord>();
            clones_of(*rec, sel);
            m_lstUndoSnapshot.clear();
        }
    } else if (type == 3 || type == 16) {
        const std::vector<CPttn*>& sel = type == 3 ? m_marker_selection : m_buffer_selection;
        if (!sel.empty()) {
            DeleteUndoRecords(m_nUndoIndex + 1, true);
            rec = std::make_unique<CUndoRecord>();
            // The clone takes the piece's place in older steps: it is what
            // comes back when the deletion is undone.
            for (CPttn* p : sel) {
                CPttn* clone = rec->Hold(p->Clone());
                ReplaceInUndo(p, clone);
                rec->m_before.push_back(clone);
            }
        }
        m_lstUndoSnapshot.clear();
    } else if (type == 8 || type == 9) {
        DeleteUndoRecords(m_nUndoIndex + 1, true);
        rec = std::make_unique<CUndoRecord>();
        take_snapshot(*rec);
        clones_of(*rec, type == 8 ? m_buffer_selection : m_marker_selection);
    } else if (type == 0) {
        DeleteUndoRecords(m_nUndoIndex + 1, true);
        rec = std::make_unique<CUndoRecord>();
    } else {
        m_lstUndoSnapshot.clear();
    }
    if (rec) {
        rec->m_nType = type;
        DeleteUndoRecords(m_nUndoIndex + 1, true);
        m_arUndo.push_back(std::move(rec));
        ++m_nUndoIndex;
        if (m_nUndoIndex == kMaxUndo)
            DeleteUndoRecords(0, false);
    }
    m_nPendingUndoType = -1;
}

void CMarkerDoc::RecordNestingStep(CMarker::PttnList result, bool empty_buffer) {
    PttnList* placed = PlacedPttns();
    PttnList* buffer = BufferPttns();
    if (!placed || !buffer)
        return;
    const int32_t plies = m_def.m_plies;
    DeleteUndoRecords(m_nUndoIndex + 1, true);
    auto rec = std::make_unique<CUndoRecord>();
    rec->m_nType = 17;
    SelectOnMarker(nullptr);
    for (auto& p : *placed) {
        rec->m_before.push_back(rec->Hold(p->Clone()));
        document::ReturnPttn(*p, plies);
        rec->m_prevMarker.push_back(rec->Hold(std::move(p)));
    }
    placed->clear();
    if (empty_buffer) {
        for (auto& p : *buffer) {
            rec->m_before.push_back(rec->Hold(p->Clone()));
            document::ReturnPttn(*p, plies);
            rec->m_prevBuffer.push_back(rec->Hold(std::move(p)));
        }
        buffer->clear();
    }
    for (auto& p : result) {
        document::TakePttn(*p, plies);
        rec->m_affected.push_back(p.get());
        rec->m_after.push_back(rec->Hold(p->Clone()));
        placed->push_back(std::move(p));
    }
    m_arUndo.push_back(std::move(rec));
    ++m_nUndoIndex;
    if (m_nUndoIndex == kMaxUndo)
        DeleteUndoRecords(0, false);
    m_nPendingUndoType = -1;
    m_modified = true;
}

void CMarkerDoc::ClearUndo() {
    while (!m_arUndo.empty())
        DeleteUndoRecord(static_cast<int>(m_arUndo.size()) - 1, true);
    m_nUndoIndex = -1;
}

void CMarkerDoc::DeleteUndoRecords(int pos, bool redo_tail) {
    if (redo_tail) {
        for (int i = static_cast<int>(m_arUndo.size()) - 1; i >= std::max(pos, 0); --i)
            DeleteUndoRecord(i, true);
    } else {
        for (int n = 0; n <= pos && !m_arUndo.empty(); ++n)
            DeleteUndoRecord(0, false);
    }
}

void CMarkerDoc::DeleteUndoRecord(int pos, bool /*redo_tail*/) {
    // Which pieces go is settled by where they are: the record frees what it
    // holds, and a piece a view shows is never held (see CUndoRecord).
    if (pos < 0 || pos >= static_cast<int>(m_arUndo.size()))
        return;
    m_arUndo.erase(m_arUndo.begin() + pos);
    if (pos < m_nUndoIndex)
        --m_nUndoIndex;
}

void CMarkerDoc::ReplaceInUndo(const CPttn* old_piece, CPttn* new_piece) {
    const auto replace_first = [&](std::vector<CPttn*>& list) {
        auto it = std::find(list.begin(), list.end(), old_piece);
        if (it != list.end())
            *it = new_piece;
    };
    for (auto& rec : m_arUndo) {
        replace_first(rec->m_after);
        replace_first(rec->m_before);
        replace_first(rec->m_affected);
    }
}

void CMarkerDoc::RestorePttnFrom(CPttn& piece, const CPttn& clone) {
    // Elements, filed again by type as they are added.
    piece.m_listInternal.clear();
    piece.m_pGrainLine = nullptr;
    piece.m_pTwoPointLine = nullptr;
    piece.m_listElements.clear();
    piece.m_listOldAid.clear();
    for (const auto& e : clone.m_listElements)
        piece.AddElement(std::make_unique<CPttnElement>(e->Clone(-1)));
    for (const auto& e : clone.m_listOldAid)
        piece.AddElement(std::make_unique<CPttnElement>(e->Clone(-1)));
    // A placed copy has one size row: its element lists, outline and net
    // line come over whole; of the row values only the fold mode.
    PttnRowLists::ForEachList(piece, clone, [](auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::vector<PttnRow>>) {
            if (!a.empty() && !b.empty())
                a[0].fold_mode = b[0].fold_mode;
        } else {
            a = b;
        }
    });
    piece.m_bHasNetLine = clone.m_bHasNetLine;
    piece.m_ptsOutline = clone.m_ptsOutline;
    piece.m_ptsBuffer = clone.m_ptsBuffer;
    piece.m_ptsNetLine = clone.m_ptsNetLine;
    piece.m_rcOutline = clone.m_rcOutline;
    piece.m_rcBuffer = clone.m_rcBuffer;
    piece.m_offset_x = clone.m_offset_x;
    piece.m_offset_y = clone.m_offset_y;
    piece.m_dAngle = clone.m_dAngle;
    piece.m_bMirrored = clone.m_bMirrored;
    piece.m_nFoldSide = clone.m_nFoldSide;
}

// ---- selection and refresh ---------------------------------------------------

namespace {
void clear_selection(std::vector<CPttn*>& sel) {
    for (CPttn* p : sel)
        p->m_bSelected = 0;
    sel.clear();
}
void select(std::vector<CPttn*>& sel, const std::vector<CPttn*>* pieces) {
    if (!pieces)
        return;
    for (CPttn* p : *pieces) {
        p->m_bSelected = 1;
        sel.push_back(p);
    }
}
}  // namespace

void CMarkerDoc::SelectOnMarker(const std::vector<CPttn*>* pieces) {
    clear_selection(m_marker_selection);
    clear_selection(m_buffer_selection);
    select(m_marker_selection, pieces);
}

void CMarkerDoc::SelectInBuffer(const std::vector<CPttn*>* pieces) {
    clear_selection(m_buffer_selection);
    clear_selection(m_marker_selection);
    select(m_buffer_selection, pieces);
}

void CMarkerDoc::RefreshMarkerAfterUndo() {
    if (m_view_host.update_overlap_flags)
        m_view_host.update_overlap_flags(DocViewHost::kMarker);
    if (m_view_host.update_marker_status)
        m_view_host.update_marker_status();
    m_pPttnBox->UpdateStatusPanes();
    if (m_view_host.repaint)
        m_view_host.repaint(DocViewHost::kMarker, false);
}

void CMarkerDoc::RefreshBufferAfterUndo() {
    if (m_view_host.update_overlap_flags)
        m_view_host.update_overlap_flags(DocViewHost::kBuffer);
    if (m_view_host.draw_extent_frame)
        m_view_host.draw_extent_frame();
    m_pPttnBox->UpdateStatusPanes();
    if (m_view_host.repaint)
        m_view_host.repaint(DocViewHost::kBuffer, true);
}

// ---- undo and redo -----------------------------------------------------------

bool CMarkerDoc::OnUpdateEditUndo() const {
    const DocViewHost& h = m_view_host;
    if ((h.nest_running && h.nest_running()) || (h.nest_dialog_busy && h.nest_dialog_busy()))
        return false;
    const int tool = h.current_tool ? h.current_tool() : 0;
    if (tool == kToolCutOrder || tool == kToolTableMatch)
        return false;
    return m_nUndoIndex > 0;
}

bool CMarkerDoc::OnUpdateEditRedo() const {
    const DocViewHost& h = m_view_host;
    if ((h.nest_running && h.nest_running()) || (h.nest_dialog_busy && h.nest_dialog_busy()))
        return false;
    const int tool = h.current_tool ? h.current_tool() : 0;
    if (tool == kToolCutOrder || tool == kToolTableMatch)
        return false;
    return m_nUndoIndex + 1 < static_cast<int>(m_arUndo.size());
}

namespace {

// The steps undo and redo share, on one view (the marker or the buffer
// marker) and its twin.
struct UndoRun {
    CMarkerDoc& doc;
    CUndoRecord& rec;
    bool on_buffer;  // the step's view is the buffer marker

    DocViewHost& host() { return doc.m_view_host; }
    PttnList* list(bool buffer) { return buffer ? doc.BufferPttns() : doc.PlacedPttns(); }
    std::vector<CPttn*>& selection(bool buffer) { return buffer ? doc.m_buffer_selection : doc.m_marker_selection; }
    View view(bool buffer) { return buffer ? DocViewHost::kBuffer : DocViewHost::kMarker; }
    int32_t plies() const { return doc.m_def.m_plies; }

    void collect(bool buffer, const std::vector<CPttn*>& pieces) {
        if (host().collect_overlaps)
            host().collect_overlaps(view(buffer), pieces);
    }
    void select(bool buffer, const std::vector<CPttn*>* pieces) {
        if (buffer)
            doc.SelectInBuffer(pieces);
        else
            doc.SelectOnMarker(pieces);
    }
    void refresh(bool buffer) {
        if (buffer)
            doc.RefreshBufferAfterUndo();
        else
            doc.RefreshMarkerAfterUndo();
    }
    void repaint(bool buffer) {
        if (host().repaint)
            host().repaint(view(buffer), true);
    }
    void box_cell(const CPttn& p) {
        if (host().draw_box_cell && p.m_pStylePttn)
            host().draw_box_cell(p.m_pStylePttn, model::GetPttnSizeRow(p));
    }

    // Fold undone or unfold redone (+1), fold redone or unfold undone (-1):
    // half the plies move between remaining and placed of the size row.
    void move_fold_plies(const CPttn& p, int sign) {
        if (!p.m_pStylePttn)
            return;
        const int row = model::GetPttnSizeRow(p);
        if (row < 0 || row >= p.m_pStylePttn->RowCount())
            return;
        PttnRow& r = p.m_pStylePttn->m_rows[static_cast<size_t>(row)];
        const int32_t half = plies() / 2;
        r.remaining -= sign * half;
        r.placed += sign * half;
    }

    // Types 1, 4 to 7 and 10 to 14.
    void pose(const std::vector<CPttn*>& clones, bool undo) {
        const bool buf = on_buffer;
        const int base = buf ? rec.m_nType - 7 : rec.m_nType;  // 10..14 -> 3..7
        if (!undo)
            collect(buf, selection(buf));
        for (size_t i = 0; i < rec.m_affected.size() && i < clones.size(); ++i) {
            CPttn& p = *rec.m_affected[i];
            CMarkerDoc::RestorePttnFrom(p, *clones[i]);
            p.m_iQueue = clones[i]->m_iQueue;
            if (base == 6)
                move_fold_plies(p, undo ? 1 : -1);
            else if (base == 7)
                move_fold_plies(p, undo ? -1 : 1);
        }
        if (undo)
            collect(buf, rec.m_affected);
        const bool other_had = !selection(!buf).empty();
        select(buf, &rec.m_affected);
        if (!undo)
            collect(buf, selection(buf));
        refresh(buf);
        if (other_had)
            repaint(!buf);
    }

    // Undo of 2 / 15, redo of 3 / 16: the pieces leave the view for the record.
    void remove(const std::vector<CPttn*>& pieces) {
        const bool buf = on_buffer;
        collect(buf, pieces);
        for (CPttn* p : pieces) {
            remove_ptr(selection(buf), p);
            p->m_bSelected = 0;
            if (std::unique_ptr<CPttn> owned = take_out(list(buf), p)) {
                document::ReturnPttn(*owned, plies());
                box_cell(*owned);
                rec.Hold(std::move(owned));
            }
        }
        const bool other_had = !selection(!buf).empty();
        select(buf, nullptr);
        refresh(buf);
        if (other_had)
            refresh(!buf);
    }

    // Redo of 2 / 15, undo of 3 / 16: the record's pieces come back at the
    // head of the view's list.
    void insert(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>* after) {
        const bool buf = on_buffer;
        PttnList* l = list(buf);
        for (size_t i = 0; i < pieces.size(); ++i) {
            CPttn* p = pieces[i];
            if (after && i < after->size())
                CMarkerDoc::RestorePttnFrom(*p, *(*after)[i]);
            std::unique_ptr<CPttn> owned = rec.Release(p);
            if (!owned || !l)
                continue;
            document::TakePttn(*owned, plies());
            box_cell(*owned);
            l->insert(l->begin(), std::move(owned));
        }
        const bool other_had = !selection(!buf).empty();
        select(buf, &pieces);
        collect(buf, pieces);
        refresh(buf);
        if (other_had)
            refresh(!buf);
    }

    // Types 8 and 9: the affected pieces move from view `from` to the other
    // one, restored from `clones`.
    void transfer(bool from, const std::vector<CPttn*>& clones) {
        const bool to = !from;
        for (size_t i = 0; i < rec.m_affected.size(); ++i) {
            CPttn* p = rec.m_affected[i];
            std::unique_ptr<CPttn> owned = take_out(list(from), p);
            if (!owned || !list(to))
                continue;
            list(to)->push_back(std::move(owned));
            if (i < clones.size())
                CMarkerDoc::RestorePttnFrom(*p, *clones[i]);
        }
        collect(to, rec.m_affected);
        select(to, &rec.m_affected);
        doc.RefreshMarkerAfterUndo();
        doc.RefreshBufferAfterUndo();
    }

    // Type 17: `gone` leave the marker (and `gone_buffer` the buffer marker)
    // with their plies; `come` are restored from `clones` and placed on the
    // marker, then `come_buffer` from the rest of the clones on the buffer.
    void layout(const std::vector<CPttn*>& gone, const std::vector<CPttn*>& gone_buffer,
                const std::vector<CPttn*>& come, const std::vector<CPttn*>& come_buffer,
                const std::vector<CPttn*>& clones) {
        doc.SelectOnMarker(nullptr);
        PttnList* placed = list(false);
        PttnList* buffer = list(true);
        if (!placed || !buffer)
            return;
        for (CPttn* p : gone)
            document::ReturnPttn(*p, plies());
        for (auto& p : *placed)
            rec.Hold(std::move(p));
        placed->clear();
        for (CPttn* p : gone_buffer) {
            document::ReturnPttn(*p, plies());
            if (std::unique_ptr<CPttn> owned = take_out(buffer, p))
                rec.Hold(std::move(owned));
        }
        size_t next = 0;
        const auto bring = [&](const std::vector<CPttn*>& pieces, PttnList& to) {
            for (CPttn* p : pieces) {
                std::unique_ptr<CPttn> owned = rec.Release(p);
                if (!owned)
                    continue;
                if (next < clones.size())
                    CMarkerDoc::RestorePttnFrom(*owned, *clones[next]);
                ++next;
                document::TakePttn(*owned, plies());
                to.push_back(std::move(owned));
            }
        };
        bring(come, *placed);
        bring(come_buffer, *buffer);
        doc.SelectOnMarker(nullptr);
        doc.m_modified = true;
        if (host().repaint)
            host().repaint(DocViewHost::kMarker, true);
        if (host().update_marker_status)
            host().update_marker_status();
        doc.m_pPttnBox->UpdateStatusPanes();
        if (host().repaint)
            host().repaint(DocViewHost::kBuffer, true);
        if (host().draw_extent_frame)
            host().draw_extent_frame();
        if (host().repaint)
            host().repaint(DocViewHost::kBox, true);
    }
};

}  // namespace

void CMarkerDoc::OnEditUndo() {
    if (m_nUndoIndex <= 0 || m_nUndoIndex >= static_cast<int>(m_arUndo.size()))
        return;
    CUndoRecord& rec = *m_arUndo[static_cast<size_t>(m_nUndoIndex)];
    const int t = rec.m_nType;
    UndoRun run{*this, rec, t >= 10 && t <= 16};
    if (is_marker_pose_type(t) || is_buffer_pose_type(t))
        run.pose(rec.m_before, true);
    else if (t == 2 || t == 15)
        run.remove(rec.m_affected);
    else if (t == 3 || t == 16)
        run.insert(rec.m_before, nullptr);
    else if (t == 8)
        run.transfer(true, rec.m_before);
    else if (t == 9)
        run.transfer(false, rec.m_before);
    else if (t == 17)
        run.layout(rec.m_affected, {}, rec.m_prevMarker, rec.m_prevBuffer, rec.m_before);
    --m_nUndoIndex;
    if (m_view_host.recheck_all_overlaps) {
        m_view_host.recheck_all_overlaps(DocViewHost::kMarker);
        m_view_host.recheck_all_overlaps(DocViewHost::kBuffer);
    }
}

void CMarkerDoc::OnEditRedo() {
    if (m_nUndoIndex + 1 >= static_cast<int>(m_arUndo.size()))
        return;
    ++m_nUndoIndex;
    CUndoRecord& rec = *m_arUndo[static_cast<size_t>(m_nUndoIndex)];
    const int t = rec.m_nType;
    UndoRun run{*this, rec, t >= 10 && t <= 16};
    if (is_marker_pose_type(t) || is_buffer_pose_type(t))
        run.pose(rec.m_after, false);
    else if (t == 2 || t == 15)
        run.insert(rec.m_affected, &rec.m_after);
    else if (t == 3 || t == 16)
        run.remove(rec.m_before);
    else if (t == 8)
        run.transfer(false, rec.m_after);
    else if (t == 9)
        run.transfer(true, rec.m_after);
    else if (t == 17)
        run.layout(rec.m_prevMarker, rec.m_prevBuffer, rec.m_affected, {}, rec.m_after);
    if (m_view_host.recheck_all_overlaps) {
        m_view_host.recheck_all_overlaps(DocViewHost::kMarker);
        m_view_host.recheck_all_overlaps(DocViewHost::kBuffer);
    }
}
