#include "controls/drag_and_drop_list_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "controls/color_list_box.h"
#include "controls/core/list_rules.h"

namespace controls {

namespace {

constexpr int kLineColorRole = Qt::UserRole + 1;

class LineColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const uint32_t color = index.data(kLineColorRole).toUInt();
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        if (selected)
            p->fillRect(option.rect, qcolor_from_colorref(color));  // no colour: black
        else
            p->fillRect(option.rect, option.palette.base());
        QColor text;
        if (!enabled)
            text = option.palette.color(QPalette::Disabled, QPalette::Text);
        else if (color != 0)
            text = qcolor_from_colorref(selected ? inverse_color(color) : color);
        else
            text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        p->setPen(text);
        p->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                    index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }
};

}  // namespace

CDragAndDropListBox::CDragAndDropListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LineColorDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setUniformItemSizes(true);
    connect(&m_scroll_timer, &QTimer::timeout, this, &CDragAndDropListBox::scroll_tick);
}

void CDragAndDropListBox::SetItemColor(int index, uint32_t colorref) {
    if (QListWidgetItem* it = item(index)) {
        it->setData(kLineColorRole, colorref);
        viewport()->update();
    }
}

uint32_t CDragAndDropListBox::GetItemColor(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kLineColorRole).toUInt() : 0;
}

int CDragAndDropListBox::line_height() const {
    const int h = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    return std::max(h, 1);
}

void CDragAndDropListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    if (!m_bDragEnabled || event->button() != Qt::LeftButton)
        return;
    m_nDragIndex = m_nDropIndex = -1;
    m_bDragging = false;
    stop_auto_scroll();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        m_nDragIndex = index.row();
        setCurrentRow(m_nDragIndex);
    }
}

void CDragAndDropListBox::mouseMoveEvent(QMouseEvent* event) {
    // The view's own drag-selection would fight the drop line.
    if (!m_bDragEnabled || !(event->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    if (m_nDragIndex >= 0 && !m_bDragging)
        m_bDragging = true;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    int found = -1;
    bool outside = false;
    // Lines lie beyond the visible area too: the pointer outside the list
    // scrolls, whatever line lies under it.
    if (!viewport()->rect().contains(pos)) {
        auto_scroll(pos);
        outside = true;
    } else if (!index.isValid()) {
        stop_auto_scroll();
    } else {
        stop_auto_scroll();
        found = index.row();
    }
    if (!outside && found != m_nDropIndex)
        set_drop_index(found);
}

void CDragAndDropListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bDragEnabled && m_nDragIndex >= 0 && m_bDragging) {
        stop_auto_scroll();
        m_bDragging = false;
        if (viewport()->rect().contains(event->position().toPoint()))
            drop();
        else
            viewport()->update();  // abandoned outside the list
        m_nDragIndex = m_nDropIndex = -1;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CDragAndDropListBox::set_drop_index(int index) {
    m_nDropIndex = index;
    viewport()->update();
}

void CDragAndDropListBox::auto_scroll(const QPoint& pos) {
    const int height = viewport()->height();
    int distance = 0;
    if (pos.y() > height) {
        m_scroll_down = true;
        distance = pos.y() - height;
    } else if (pos.y() < 0) {
        m_scroll_down = false;
        distance = -pos.y();
    } else {
        stop_auto_scroll();
        return;
    }
    const int period = auto_scroll_period(distance, line_height());
    if (period == m_nScrollInterval)
        return;
    m_nScrollInterval = period;
    m_scroll_timer.start(period);
    scroll_tick();
}

void CDragAndDropListBox::stop_auto_scroll() {
    m_scroll_timer.stop();
    m_nScrollInterval = 0;
}

void CDragAndDropListBox::scroll_tick() {
    set_drop_index(scroll_drop_index(m_nDropIndex, count(), m_scroll_down));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (m_scroll_down ? bar->singleStep() : -bar->singleStep()));
}

void CDragAndDropListBox::drop() {
    std::vector<DragListLine> lines;
    for (int i = 0; i < count(); ++i)
        lines.push_back({item(i)->text().toStdString(), GetItemColor(i)});
    const DropOutcome outcome = drop_line(lines, m_nDragIndex, m_nDropIndex, m_nLockedIndex);
    if (outcome.moved) {
        const int top = verticalScrollBar()->value();
        setUpdatesEnabled(false);
        for (int i = 0; i < count(); ++i) {
            item(i)->setText(QString::fromStdString(lines[static_cast<size_t>(i)].text));
            item(i)->setData(kLineColorRole, lines[static_cast<size_t>(i)].color);
        }
        setCurrentRow(outcome.selected);
        verticalScrollBar()->setValue(top);
        setUpdatesEnabled(true);
    }
    viewport()->update();
    emit sel_change();
}

void CDragAndDropListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!m_bDragging || m_nDropIndex == m_nDragIndex || count() == 0)
        return;
    QPainter p(viewport());
    p.setPen(QPen(Qt::black, 2));
    int y = 0;
    QRect line;
    if (m_nDropIndex >= 0 && m_nDropIndex < count()) {
        line = visualItemRect(item(m_nDropIndex));
        y = line.top() + 1;
    } else {
        line = visualItemRect(item(count() - 1));
        y = line.bottom();
    }
    if (viewport()->rect().contains(QPoint(line.left(), y)))
        p.drawLine(line.left(), y, line.right() - 1, y);
}

}  // namespace controls
