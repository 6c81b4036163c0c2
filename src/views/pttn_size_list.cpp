#include "views/pttn_size_list.h"

#include "appcore/marker_app_settings.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"
#include "views/core/size_list_rows.h"

CPttnSizeList::CPttnSizeList(CPttn& piece, const CMarkerAppSettings& settings, QWidget* parent)
    : QListWidget(parent), m_piece(&piece), m_settings(settings) {
    setFrameShape(QFrame::StyledPanel);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::currentRowChanged, this, &CPttnSizeList::on_current_row);
    Refill();
}

void CPttnSizeList::Refill() {
    m_filling = true;
    clear();
    const bool show_zero = m_settings.Marker.ShowZeroPttn != 0;
    m_row_map = views::SizeListRowMap(*m_piece, show_zero);
    const auto texts =
        views::SizeListTexts(*m_piece, m_row_map, m_settings.Preferences.ShowListBoxSizeNameAtHead != 0);
    for (size_t k = 0; k < texts.size(); ++k) {
        auto* item = new QListWidgetItem(QString::fromStdString(texts[k]), this);
        item->setSelected(m_piece->m_rows[static_cast<size_t>(m_row_map[k])].box_selected != 0);
    }
    SetSelectedRow(views::VisibleSizeRow(*m_piece, m_piece->m_nCurRow, show_zero));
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

void CPttnSizeList::on_current_row(int visible) {
    const int row = SizeRowAt(visible);
    if (m_filling || row < 0)
        return;
    m_piece->m_nCurRow = row;
    emit size_row_chosen(m_piece, row);
}

PttnSizeLists::PttnSizeLists(QWidget& view, CPttnBoxList& box, const CMarkerAppSettings& settings)
    : m_view(view), m_box(box), m_settings(settings) {}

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
        list = new CPttnSizeList(piece, m_settings, &m_view);
        m_lists[&piece] = list;
        m_box.SetSizeControl(&piece, list);
    }
    list->setGeometry(target->left, target->top, target->Width(), target->Height());
    list->show();
    return list;
}

void PttnSizeLists::destroy(const CPttn* piece) {
    const auto it = m_lists.find(piece);
    if (it == m_lists.end())
        return;
    m_box.SetSizeControl(piece, nullptr);
    delete it->second;
    m_lists.erase(it);
}

void PttnSizeLists::clear() {
    for (const auto& [piece, list] : m_lists) {
        m_box.SetSizeControl(piece, nullptr);
        delete list;
    }
    m_lists.clear();
}
