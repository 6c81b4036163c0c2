#include "views/core/marker_edit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "appcore/marker_app_settings.h"
#include "appcore/text_util.h"
#include "appcore/units.h"
#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "document/undo.h"
#include "geometry/overlap_check.h"
#include "geometry/overlap_polygon.h"
#include "model/decimals.h"
#include "model/pttn_transform.h"
#include "nesting/nest_run_state.h"
#include "nesting/output_checks.h"
#include "nesting/overlap_marking.h"
#include "nesting/pttn_list.h"
#include "platform/prompt.h"
#include "platform/string_table.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

constexpr int32_t kEdgeSlack = 21;  // 0.21 mm beyond the edge still counts as inside

bool contains(const std::vector<CPttn*>& list, const CPttn* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

void erase_from(std::vector<CPttn*>& list, const CPttn* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

std::vector<CPttn*> pieces_of(const CMarker::PttnList* list) {
    std::vector<CPttn*> out;
    if (list)
        for (const auto& p : *list)
            out.push_back(p.get());
    return out;
}

void move_to_front(CMarker::PttnList& list, const CPttn* piece) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == piece; });
    if (it != list.end())
        std::rotate(list.begin(), it, it + 1);
}

std::unique_ptr<CPttn> take_out(CMarker::PttnList* list, const CPttn* piece) {
    if (!list)
        return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == piece; });
    if (it == list->end())
        return nullptr;
    std::unique_ptr<CPttn> out = std::move(*it);
    list->erase(it);
    return out;
}

class ChecksHost : public nesting::OutputCheckHost {
public:
    ChecksHost(MarkerEdit& edit, EditHost& host) : m_edit(edit), m_host(host) {}
    void RemoveFromMarker(const std::vector<CPttn*>& pieces) override {
        m_edit.RemovePieces(pieces);
        m_host.UpdateMarkerStatus();
        m_host.UpdateOpenDialogs();
    }
    void RepaintViews(bool buffer_too) override {
        m_host.InvalidateMarker(true);
        if (buffer_too)
            m_host.InvalidateBuffer(true);
    }

private:
    MarkerEdit& m_edit;
    EditHost& m_host;
};

}  // namespace

bool MarkerEdit::NestRunning() { return g_pNestRun->IsRunning(); }

bool MarkerEdit::NestDialogBusy() { return nesting::IsNestDialogBusy(); }

bool MarkerEdit::Busy() { return NestRunning() || nesting::IsNestDialogBusy(); }

bool MarkerEdit::nest_border() const { return m_settings.Preferences.ShowOverlapByNestBorder != 0; }

model::OverlapArea MarkerEdit::overlap_area(bool buffer) const {
    model::OverlapArea area;
    const CMarkerDef& d = m_doc.m_def;
    const int32_t width = buffer && d.m_buffer_width > 0 ? d.m_buffer_width : d.m_width;
    area.marker = CRect(0, 0, d.m_length, width);
    area.allowance = geometry::overlap_allowance(d.m_max_overlap);
    area.nest_border = nest_border();
    return area;
}

// ---- overlap flags ----------------------------------------------------------

bool MarkerEdit::MarkOverlappingPieces() {
    CMarker::PttnList* placed = m_doc.PlacedPttns();
    if (!placed)
        return false;
    const model::OverlapArea area = overlap_area();
    const bool buffers = nest_border();
    const std::vector<CPttn*> pieces = pieces_of(placed);
    for (CPttn* p : pieces)
        p->m_bOverlap = 0;
    const CRect& m = area.marker;
    for (size_t i = 0; i < pieces.size(); ++i) {
        CPttn* a = pieces[i];
        const CRect& r = buffers ? a->m_rcBuffer : a->m_rcOutline;
        if (r.left < m.left - kEdgeSlack || r.top < m.top - kEdgeSlack || int64_t{r.right} > int64_t{m.right} + kEdgeSlack ||
            int64_t{r.bottom} > int64_t{m.bottom} + kEdgeSlack)
            a->m_bOverlap = 1;
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            CPttn* b = pieces[j];
            if (model::PttnsOverlap(*a, *b, buffers, area))
                a->m_bOverlap = b->m_bOverlap = 1;
        }
    }
    bool any = false;
    for (CPttn* p : pieces) {
        if (!p->m_bOverlap)
            continue;
        any = true;
        DrawOverlapMark(*p);
        m_host.RedrawPttnRect(*p, false);
    }
    m_host.InvalidateMarker(true);
    return any;
}

void MarkerEdit::MarkOpenedMarker() {
    nesting::MarkOverlappingPttns(pieces_of(m_doc.PlacedPttns()), {}, overlap_area(false));
    nesting::MarkOverlappingPttns(pieces_of(m_doc.BufferPttns()), {}, overlap_area(true));
}

void MarkerEdit::selection_pass(bool buffer, bool reorder_marker, bool hook) {
    CMarker::PttnList* list = buffer ? m_doc.BufferPttns() : m_doc.PlacedPttns();
    if (!list)
        return;
    const std::vector<CPttn*>& selection = buffer ? m_doc.m_buffer_selection : m_doc.m_marker_selection;
    const model::OverlapArea area = overlap_area(buffer);
    const bool buffers = nest_border();
    for (const auto& p : *list) {
        p->m_listTestedPttn.clear();
        if (p->m_bSelected)
            p->m_bOverlap = 0;
    }
    const std::vector<CPttn*> order = selection;
    for (CPttn* a : order) {
        if (a->m_bOverlap)
            continue;
        CPttn* partner = nullptr;
        for (const auto& owned : *list) {
            CPttn* b = owned.get();
            if (b == a || contains(b->m_listTestedPttn, a))
                continue;
            a->m_listTestedPttn.push_back(b);
            if (model::PttnsOverlap(*a, *b, buffers, area)) {
                partner = b;
                break;
            }
        }
        if (!partner)
            continue;
        if (hook && !buffer)
            DrawOverlapMark(*a);
        if (buffer || reorder_marker)
            move_to_front(*list, a);
        a->m_bOverlap = 1;
        if (partner->m_bSelected && !partner->m_bOverlap) {
            if (hook && !buffer)
                DrawOverlapMark(*partner);
            partner->m_bOverlap = 1;
        }
    }
}

void MarkerEdit::MarkOverlaps(bool bDraw) { selection_pass(false, true, bDraw); }

void MarkerEdit::MarkSelectedPttnOverlaps() { selection_pass(false, false, true); }

void MarkerEdit::MarkBufferSelectedPttnOverlaps() { selection_pass(true, false, false); }

void MarkerEdit::collect(bool buffer, const std::vector<CPttn*>& pieces) {
    if (!buffer && m_doc.m_PlotImport.m_drawing_shown)
        return;
    const CMarker::PttnList* list = buffer ? m_doc.BufferPttns() : m_doc.PlacedPttns();
    if (!list)
        return;
    std::vector<CPttn*>& retest = buffer ? m_listBufferOverlapPttn : m_listOverlapPttn;
    const model::OverlapArea area = overlap_area(buffer);
    for (const auto& owned : *list) {
        CPttn* p = owned.get();
        if (contains(pieces, p) || contains(retest, p))
            continue;
        if (p->CheckOverlap(true, area.nest_border, pieces, nullptr, area))
            retest.push_back(p);
    }
}

void MarkerEdit::CollectOverlaps(const std::vector<CPttn*>& pieces) { collect(false, pieces); }

void MarkerEdit::CollectBufferOverlaps(const std::vector<CPttn*>& pieces) { collect(true, pieces); }

void MarkerEdit::update_flags(bool buffer) {
    if (m_settings.Marker.ShowCurrentOverlap)
        return;
    const std::vector<CPttn*> all = pieces_of(buffer ? m_doc.BufferPttns() : m_doc.PlacedPttns());
    const model::OverlapArea area = overlap_area(buffer);
    for (CPttn* p : buffer ? m_listBufferOverlapPttn : m_listOverlapPttn) {
        p->m_bOverlap = p->CheckOverlap(true, area.nest_border, all, nullptr, area) ? 1 : 0;
        m_host.RedrawPttnRect(*p, buffer);
    }
    m_listOverlapPttn.clear();
    m_listBufferOverlapPttn.clear();
    if (buffer)
        MarkBufferSelectedPttnOverlaps();
    else
        MarkSelectedPttnOverlaps();
}

void MarkerEdit::UpdateOverlapFlags() { update_flags(false); }

void MarkerEdit::UpdateBufferOverlapFlags() { update_flags(true); }

// ---- removing pieces --------------------------------------------------------

void MarkerEdit::RemovePieces(std::vector<CPttn*> pieces) {
    const int32_t plies = m_doc.m_def.m_plies;
    CMarker::PttnList* placed = m_doc.PlacedPttns();
    CMarker::PttnList* buffer = m_doc.BufferPttns();
    while (!pieces.empty()) {
        CPttn* p = pieces.front();
        pieces.erase(pieces.begin());
        std::unique_ptr<CPttn> owned = take_out(placed, p);
        const bool on_buffer = !owned;
        if (!owned)
            owned = take_out(buffer, p);
        if (!owned)
            continue;  // not on either marker: nothing to give back
        m_host.RedrawPttnRect(*p, on_buffer);
        erase_from(m_doc.m_marker_selection, p);
        erase_from(m_doc.m_buffer_selection, p);
        // A piece about to be deleted must not stay in a list that is
        // re-tested after the edit.
        erase_from(m_listOverlapPttn, p);
        erase_from(m_listBufferOverlapPttn, p);
        erase_from(pieces, p);
        CPttn* source = p->m_pStylePttn;
        const int row = source ? model::GetPttnSizeRow(*p) : 0;
        document::ReturnPttn(*p, plies);
        if (source)
            m_host.DrawBoxCell(source, row);
    }
}

void MarkerEdit::refresh_after_removal() {
    m_host.UpdateMarkerStatus();
    m_doc.m_pPttnBox->UpdateStatusPanes();
    m_host.UpdateOpenDialogs();
}

void MarkerEdit::RemoveSelectedPieces() {
    if (m_doc.m_marker_selection.empty())
        return;
    m_doc.m_modified = true;
    RemovePieces(m_doc.m_marker_selection);
    refresh_after_removal();
}

void MarkerEdit::RemoveAllPieces() {
    const std::vector<CPttn*> all = pieces_of(m_doc.PlacedPttns());
    m_doc.SelectOnMarker(&all);
    m_doc.RecordUndo(3);
    if (!all.empty())
        m_doc.m_modified = true;
    RemovePieces(m_doc.m_marker_selection);
    refresh_after_removal();
}

void MarkerEdit::SelectMovablePieces() {
    nesting::DeselectPttnList(m_doc.m_marker_selection);
    nesting::DeselectPttnList(m_doc.m_buffer_selection);
    for (CPttn* p : pieces_of(m_doc.PlacedPttns())) {
        if (p->m_bFixed || p->m_bTied || p->m_bFusibleBlock || p->m_bBufferSet)
            continue;
        p->m_bSelected = 1;
        m_doc.m_marker_selection.insert(m_doc.m_marker_selection.begin(), p);
    }
}

void MarkerEdit::RemoveMovablePieces() {
    SelectMovablePieces();
    m_doc.RecordUndo(3);
    if (!m_doc.m_marker_selection.empty())
        m_doc.m_modified = true;
    RemovePieces(m_doc.m_marker_selection);
    refresh_after_removal();
}

void MarkerEdit::OnRemoveSelected() {
    if (!m_doc.m_marker_selection.empty()) {
        m_doc.RecordUndo(3);
        CollectOverlaps(m_doc.m_marker_selection);
        RemoveSelectedPieces();
        CollectOverlaps(m_doc.m_marker_selection);
        UpdateOverlapFlags();
    } else if (!m_doc.m_buffer_selection.empty()) {
        m_doc.RecordUndo(16);
        CollectBufferOverlaps(m_doc.m_buffer_selection);
        m_doc.m_modified = true;
        RemovePieces(m_doc.m_buffer_selection);
        CollectBufferOverlaps(m_doc.m_buffer_selection);
        UpdateBufferOverlapFlags();
        m_doc.m_pPttnBox->UpdateStatusPanes();
        m_host.InvalidateBuffer(true);
    }
}

bool MarkerEdit::OnUpdateRemoveSelected() const {
    return !NestRunning() && (!m_doc.m_marker_selection.empty() || !m_doc.m_buffer_selection.empty());
}

void MarkerEdit::OnClearMarker() {
    if (m_doc.m_prompt.message(20120, Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    RemoveAllPieces();
    m_host.InvalidateMarker(true);
}

bool MarkerEdit::OnUpdateClearMarker() const {
    const CMarker::PttnList* placed = const_cast<CMarkerDoc&>(m_doc).PlacedPttns();
    return m_doc.m_iActiveMarker >= 0 && !NestRunning() && placed && !placed->empty();
}

// ---- checks -----------------------------------------------------------------

OverlapCheckResult MarkerEdit::CheckOverlaps(int mode) {
    OverlapCheckResult result;
    platform::Prompt& prompt = m_doc.m_prompt;
    if (mode == 0) {
        if (MarkOverlappingPieces()) {
            m_host.Beep();
            result.message_id = 20121;
            prompt.message(20121, Buttons::Ok, Icon::Warning);
        } else {
            result.message_id = 20122;
            prompt.message(20122);
        }
        return result;
    }
    m_doc.SelectOnMarker(nullptr);
    const std::vector<CPttn*> all = pieces_of(m_doc.PlacedPttns());
    const model::OverlapArea area = overlap_area();
    const auto amount_of = [&](const CPttn& p, int start) {
        COverlapCheck check;
        model::SetPttn(check, p, all, area);
        return check.FindOverlapRegions(start);
    };
    const auto select = [&](CPttn* p) {
        p->m_bSelected = 1;
        m_doc.m_marker_selection.push_back(p);
    };
    const auto covered = [&](CPttn* p) {
        m_doc.SelectOnMarker(nullptr);
        select(p);
        result.message_id = 20374;
        prompt.message(20374);
        DrawOverlapMark(*p);
    };
    bool stopped = false;
    if (mode == 1) {
        const int threshold = m_settings.Preferences.OverlapValue;
        for (CPttn* p : all) {
            const int amount = amount_of(*p, threshold);
            if (amount == COverlapCheck::kCovered) {
                covered(p);
                stopped = true;
                break;
            }
            if (amount > threshold)
                select(p);
        }
        if (!stopped) {
            const size_t n = m_doc.m_marker_selection.size();
            if (n > 0) {
                result.message_id = 20377;
                prompt.message(20377, appcore::replace_all(platform::strings().get(20377), "%d", std::to_string(n)),
                               Buttons::Ok, Icon::Information);
                for (CPttn* p : m_doc.m_marker_selection) {
                    DrawOverlapMark(*p);
                    m_host.RedrawPttnRect(*p, false);
                }
            } else {
                result.message_id = 20376;
                prompt.message(20376);
            }
        }
    } else if (mode == 2) {
        int largest = 0;
        CPttn* worst = nullptr;
        for (CPttn* p : all) {
            const int amount = amount_of(*p, largest);
            if (amount == COverlapCheck::kCovered) {
                covered(p);
                stopped = true;
                break;
            }
            if (amount > largest) {
                worst = p;
                largest = amount;
            }
        }
        result.largest = largest;
        if (!stopped) {
            if (worst) {
                select(worst);
                const int unit = m_settings.Unit.Length;
                const std::string value = FormatDouble(appcore::units_to_length(largest, unit),
                                                       m_settings.Unit.DecimalOfLength, false);
                std::string text = platform::strings().get(20375);
                text = appcore::replace_all(text, "%s  %s", value + "  " + m_settings.m_strLengthUnitNames[static_cast<size_t>(std::clamp(unit, 0, 5))]);
                result.message_id = 20375;
                prompt.message(20375, text, Buttons::Ok, Icon::Information);
                DrawOverlapMark(*worst);
            } else {
                result.message_id = 20122;
                prompt.message(20122);
            }
        }
    }
    result.selected = m_doc.m_marker_selection;
    m_host.InvalidateMarker(true);
    m_host.InvalidateBuffer(true);
    return result;
}

bool MarkerEdit::ConfirmBeforeOutput() {
    ChecksHost host(*this, m_host);
    nesting::OutputChecks checks{m_doc, host, nesting::OutputCheckSettings::Of(m_settings)};
    return checks.ConfirmBeforePlot() != 0;
}

bool MarkerEdit::ConfirmBeforePrint() {
    ChecksHost host(*this, m_host);
    nesting::OutputChecks checks{m_doc, host, nesting::OutputCheckSettings::Of(m_settings)};
    return checks.ConfirmBeforePrint() != 0;
}

bool MarkerEdit::OnUpdatePrint() const {
    const CMarker::PttnList* placed = const_cast<CMarkerDoc&>(m_doc).PlacedPttns();
    return m_doc.m_iActiveMarker >= 0 && !Busy() && placed && !placed->empty();
}

bool MarkerEdit::OnUpdatePlot() const {
    const CMarker::PttnList* placed = const_cast<CMarkerDoc&>(m_doc).PlacedPttns();
    return !Busy() && placed && !placed->empty();
}

// ---- redraw rectangle -------------------------------------------------------

CRect PttnRedrawRect(const CPttn& piece, const ViewMapping& map, const CRect& clip,
                     const std::vector<CRect>& text_boxes) {
    CRect r = piece.m_rcBuffer;
    map.MarkerToScreenRect(r);
    r.NormalizeRect();
    r &= clip;
    r.InflateRect(2, 2);
    if (text_boxes.empty())
        return r;
    CPoint ref = piece.m_rcOutline.CenterPoint();
    if (piece.m_pGrainLine && piece.m_pGrainLine->m_listItems.size() == 2) {
        const CGradedItem& a = piece.m_pGrainLine->m_listItems[0];
        const CGradedItem& b = piece.m_pGrainLine->m_listItems[1];
        const CPoint pa = model::PttnPointToMarker(piece, CGradedItem::At(a.m_arX, 0), CGradedItem::At(a.m_arY, 0));
        const CPoint pb = model::PttnPointToMarker(piece, CGradedItem::At(b.m_arX, 0), CGradedItem::At(b.m_arY, 0));
        ref = CPoint((pa.x + pb.x) / 2, (pa.y + pb.y) / 2);
    }
    double angle = std::fmod(piece.m_dAngle, 360.0);
    if (angle <= -180.0)
        angle += 360.0;
    else if (angle > 180.0)
        angle -= 360.0;
    const double radians = -angle * M_PI / 180.0;
    for (const CRect& box : text_boxes) {
        const CPoint tl(ref.x + box.left, ref.y + box.top);
        const int32_t w = box.Width();
        const int32_t h = box.Height();
        const CPoint corners[4] = {tl, {tl.x, tl.y + h}, {tl.x + w, tl.y + h}, {tl.x + w, tl.y}};
        CRect bound;
        for (int i = 0; i < 4; ++i) {
            const CPoint q = model::RotatePointAbout(ref.x, ref.y, corners[i].x, corners[i].y, radians);
            if (i == 0) {
                bound = CRect(q.x, q.y, q.x, q.y);
            } else {
                bound.left = std::min(bound.left, q.x);
                bound.top = std::min(bound.top, q.y);
                bound.right = std::max(bound.right, q.x);
                bound.bottom = std::max(bound.bottom, q.y);
            }
        }
        map.MarkerToScreenRect(bound);
        bound.NormalizeRect();
        r.left = std::min(r.left, bound.left);
        r.top = std::min(r.top, bound.top);
        r.right = std::max(r.right, bound.right);
        r.bottom = std::max(r.bottom, bound.bottom);
    }
    return r;
}

}  // namespace views
