#include "views/pttn_size_list.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"

CPttnSizeList::CPttnSizeList(CPttn& piece, const CMarkerAppSettings& settings, PttnSizeLists* owner,
                             QWidget* parent)
    : QListWidget(parent), m_piece(&piece), m_settings(settings), m_owner(owner) {
    setFrameShape(QFrame::StyledPanel);
    // Marks are drawn by DrawRows; the view's own selection would fight them.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::currentRowChanged, this, &CPttnSizeList::on_current_row);
    Refill();
}

bool CPttnSizeList::show_zero() const { return m_settings.Marker.ShowZeroPttn != 0; }

void CPttnSizeList::Refill() {
    m_filling = true;
    clear();
    m_row_map = views::SizeListRowMap(*m_piece, show_zero());
    for (const std::string& text :
         views::SizeListTexts(*m_piece, m_row_map, m_settings.Preferences.ShowListBoxSizeNameAtHead != 0))
        new QListWidgetItem(QString::fromStdString(text), this);
    SetSelectedRow(views::VisibleSizeRow(*m_piece, m_piece->m_nCurRow, show_zero()));
    DrawRows();
    m_filling = false;
}

void CPttnSizeList::SetSelectedRow(int visible) {
    if (visible < 0 || visible >= count())
        return;
    const bool was_filling = m_filling;
    m_filling = true;
    setCurrentRow(visible, QItemSelectionModel::NoUpdate);
    scrollToItem(item(visible));
    m_filling = was_filling;
}

int CPttnSizeList::SizeRowAt(int visible) const {
    return visible >= 0 && visible < static_cast<int>(m_row_map.size()) ? m_row_map[static_cast<size_t>(visible)] : -1;
}

int CPttnSizeList::top_row() const { return verticalScrollBar()->value(); }

int CPttnSizeList::row_height() const {
    const int h = count() > 0 ? sizeHintForRow(0) : 0;
    return h > 0 ? h : fontMetrics().height();
}

void CPttnSizeList::DrawRows() {
    const views::SizeRangeDrag none;
    const views::SizeRangeDrag& drag = m_owner ? m_owner->m_drag : none;
    const int index = m_owner ? m_owner->piece_index(m_piece) : 0;
    const int top = top_row();
    for (int k = 0; k < count(); ++k) {
        const int row = m_row_map[static_cast<size_t>(k)];
        const bool inside = views::IsRowInSelection(drag, *m_piece, index, row, top, show_zero());
        const bool lit = drag.Highlight(inside, m_piece->m_rows[static_cast<size_t>(row)].box_selected != 0);
        QListWidgetItem* it = item(k);
        it->setBackground(lit ? palette().highlight() : palette().base());
        it->setForeground(lit ? palette().highlightedText() : palette().text());
        QFont font = it->font();
        font.setBold(k == currentRow());
        it->setFont(font);
    }
}

void CPttnSizeList::on_current_row(int visible) {
    const int row = SizeRowAt(visible);
    if (m_filling || row < 0)
        return;
    m_piece->m_nCurRow = row;
    DrawRows();
    emit size_row_chosen(m_piece, row);
}

void CPttnSizeList::right_button(int y) {
    const int row = std::max(y, 0) / row_height() + top_row();
    if (m_settings.Preferences.SingleClickPttnList) {
        setFocus();
        SetSelectedRow(std::min(row, count() - 1));
        if (m_owner)
            m_owner->select(*this);
        on_current_row(currentRow());
        if (m_owner) {
            m_owner->clear_marks();
            m_owner->PlaceSizeListWindow(*m_piece, false);
        }
        m_piece->m_rows[static_cast<size_t>(m_piece->m_nCurRow)].box_selected = 1;
        if (m_owner)
            m_owner->repaint_lists();
        return;
    }
    const int size_row = SizeRowAt(row);
    if (size_row >= 0 && m_piece->m_rows[static_cast<size_t>(size_row)].box_selected)
        emit quick_nest_requested(m_piece);
}

void CPttnSizeList::mousePressEvent(QMouseEvent* event) {
    if (count() == 0)
        return;
    if (event->button() == Qt::RightButton) {
        right_button(static_cast<int>(event->position().y()));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool shift_only = shift && !ctrl;
    const int h = row_height();
    const int y = static_cast<int>(event->position().y());
    if (!shift_only) {
        setFocus();
        SetSelectedRow(std::min(std::max(y, 0) / h + top_row(), count() - 1));
        if (m_owner)
            m_owner->select(*this);
        on_current_row(currentRow());
    }
    if (!m_owner)
        return;
    PttnSizeLists& lists = *m_owner;
    views::SizeRangeDrag& drag = lists.m_drag;
    const int index = lists.piece_index(m_piece);
    const int r = y < 0 ? 0 : y / h;
    if (m_settings.Preferences.SingleClickPttnList) {
        lists.clear_marks();
        m_piece->m_rows[static_cast<size_t>(m_piece->m_nCurRow)].box_selected = 1;
        lists.repaint_lists();
        emit size_row_activated(m_piece, m_piece->m_nCurRow);
        return;
    }
    drag.ctrl = ctrl;
    drag.shift = shift;
    drag.current_piece = index;
    drag.current_row = r;
    if (shift_only) {
        // Extends from where the last drag started.
        lists.clear_marks();
        lists.apply_range();
    } else {
        drag.on = true;
        drag.anchor_piece = index;
        drag.anchor_row = r;
        if (!ctrl) {
            lists.clear_marks();
            m_piece->m_rows[static_cast<size_t>(m_piece->m_nCurRow)].box_selected = 1;
        }
    }
    lists.repaint_lists();
}

void CPttnSizeList::mouseMoveEvent(QMouseEvent* event) {
    if (!m_owner || !m_owner->m_drag.on)
        return;
    const QPoint p = event->position().toPoint();
    m_owner->m_drag.MoveTo(p.x(), p.y(), m_owner->cell_width(), row_height());
    m_owner->repaint_lists();
}

void CPttnSizeList::mouseReleaseEvent(QMouseEvent*) {
    if (!m_owner || !m_owner->m_drag.on)
        return;
    m_owner->apply_range();
    m_owner->m_drag.on = m_owner->m_drag.ctrl = m_owner->m_drag.shift = false;
    m_owner->repaint_lists();
}

void CPttnSizeList::mouseDoubleClickEvent(QMouseEvent*) {
    if (!m_settings.Preferences.SingleClickPttnList)
        emit size_row_activated(m_piece, m_piece->m_nCurRow);
}

PttnSizeLists::PttnSizeLists(QWidget& view, CMarkerDoc& doc, const CMarkerAppSettings& settings)
    : m_view(view), m_doc(doc), m_settings(settings) {}

PttnSizeLists::~PttnSizeLists() { clear(); }

CPttnSizeList* PttnSizeLists::find(const CPttn* piece) const {
    const auto it = m_lists.find(piece);
    return it == m_lists.end() ? nullptr : it->second;
}

CPttnSizeList* PttnSizeLists::PlaceSizeListWindow(CPttn& piece, bool scrolling) {
    CPttnSizeList* list = find(&piece);
    const CRect client(0, 0, m_view.width(), m_view.height());
    const std::optional<CRect> target = views::PlaceSizeListRect(piece, list != nullptr, scrolling, client);
    if (!target)
        return list;
    if (!list) {
        list = new CPttnSizeList(piece, m_settings, this, &m_view);
        m_lists[&piece] = list;
        m_doc.m_pPttnBox->SetSizeControl(&piece, list);
    }
    list->setGeometry(target->left, target->top, target->Width(), target->Height());
    list->show();
    return list;
}

void PttnSizeLists::destroy(const CPttn* piece) {
    const auto it = m_lists.find(piece);
    if (it == m_lists.end())
        return;
    m_doc.m_pPttnBox->SetSizeControl(piece, nullptr);
    if (m_active == it->second)
        m_active = nullptr;
    delete it->second;
    m_lists.erase(it);
}

void PttnSizeLists::clear() {
    for (const auto& [piece, list] : m_lists) {
        m_doc.m_pPttnBox->SetSizeControl(piece, nullptr);
        delete list;
    }
    m_lists.clear();
    m_active = nullptr;
}

std::vector<CPttn*> PttnSizeLists::shown_pieces() const {
    const bool show_zero = m_settings.Marker.ShowZeroPttn != 0;
    std::vector<CPttn*> shown;
    for (CPttn* piece : m_doc.m_pPttnBox->m_pPttns)
        if (show_zero || !piece->IsQuantityZero())
            shown.push_back(piece);
    return shown;
}

int PttnSizeLists::piece_index(const CPttn* piece) const {
    const std::vector<CPttn*> shown = shown_pieces();
    const auto it = std::find(shown.begin(), shown.end(), piece);
    return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

void PttnSizeLists::select(CPttnSizeList& list) {
    m_active = &list;
    m_doc.m_pPttnBox->FindByKey(&list);
}

void PttnSizeLists::apply_range() {
    const std::vector<CPttn*> shown = shown_pieces();
    std::vector<int> tops;
    for (const CPttn* piece : shown) {
        const CPttnSizeList* list = find(piece);
        tops.push_back(list ? list->top_row() : 0);
    }
    views::ApplyRangeSelection(m_drag, shown, tops, m_settings.Marker.ShowZeroPttn != 0);
}

void PttnSizeLists::clear_marks() { views::ClearSizeSelection(m_doc.m_pPttnBox->m_pPttns); }

void PttnSizeLists::repaint_lists() {
    for (const auto& [piece, list] : m_lists)
        list->DrawRows();
}

int PttnSizeLists::cell_width() const { return m_doc.m_box.cell_width; }
