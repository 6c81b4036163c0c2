#include "controls/color_list_box.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "appcore/color_set.h"
#include "controls/core/list_rules.h"

namespace controls {

namespace {

constexpr int kColorRole = Qt::UserRole + 1;

void dotted_frame(QPainter& p, const QRect& r) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

class ColorNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        const QColor color = qcolor_from_colorref(index.data(kColorRole).toUInt());
        const QRect swatch(r.left(), r.top(), r.height(), r.height());
        p->setPen(Qt::black);
        p->setBrush(color);
        p->drawRect(swatch.adjusted(1, 1, -2, -2));
        p->setPen(color);
        p->drawText(r.adjusted(r.height() + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus)
            dotted_frame(*p, r);
        p->restore();
    }
};

}  // namespace

QColor qcolor_from_colorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

uint32_t colorref_from_qcolor(const QColor& color) {
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

CColorListBox::CColorListBox(QWidget* parent, std::array<uint32_t, 64>* table)
    : QWidget(parent), m_table(table ? table : &g_crSetColors) {
    m_chooser = [this](uint32_t old) -> std::optional<uint32_t> {
        const QColor chosen = QColorDialog::getColor(qcolor_from_colorref(old), this);
        if (!chosen.isValid())
            return std::nullopt;
        return colorref_from_qcolor(chosen);
    };
    setFocusPolicy(Qt::StrongFocus);
}

QRect CColorListBox::item_rect(int item) const {
    const int w = width() / 8;
    const int h = height() / 8;
    return {(item / 8) * w, (item % 8) * h, w, h};
}

int CColorListBox::item_at(const QPoint& pos) const {
    const int w = width() / 8;
    const int h = height() / 8;
    if (w <= 0 || h <= 0 || pos.x() < 0 || pos.y() < 0 || pos.x() >= 8 * w || pos.y() >= 8 * h)
        return -1;
    return (pos.x() / w) * 8 + pos.y() / h;
}

void CColorListBox::set_current_item(int item) {
    m_current = item >= 0 && item < 64 ? item : -1;
    update();
}

uint32_t CColorListBox::item_color(int item) const {
    return item >= 0 && item < 64 ? (*m_table)[static_cast<size_t>(color_list_entry(item))] : 0;
}

bool CColorListBox::EditItem(int item) {
    if (item < 0 || item >= 64 || !m_chooser)
        return false;
    const int entry = color_list_entry(item);
    const auto chosen = m_chooser((*m_table)[static_cast<size_t>(entry)]);
    if (!chosen)
        return false;
    (*m_table)[static_cast<size_t>(entry)] = *chosen;
    update();
    emit color_changed(entry);
    return true;
}

void CColorListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int item = 0; item < 64; ++item) {
        const QRect r = item_rect(item);
        p.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
        p.setPen(Qt::black);
        p.setBrush(qcolor_from_colorref(item_color(item)));
        p.drawRect(r.adjusted(3, 3, -4, -4));
        if (item == m_current) {
            dotted_frame(p, r.adjusted(1, 1, -1, -1));
            dotted_frame(p, r.adjusted(2, 2, -2, -2));
        }
    }
}

void CColorListBox::mousePressEvent(QMouseEvent* event) {
    set_current_item(item_at(event->position().toPoint()));
}

void CColorListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const int item = item_at(event->position().toPoint());
    set_current_item(item);
    EditItem(item);
}

CColorNameListBox::CColorNameListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ColorNameDelegate(this));
}

int CColorNameListBox::AddColor(const QString& name, uint32_t colorref) {
    auto* item = new QListWidgetItem(name, this);
    item->setData(kColorRole, colorref);
    return row(item);
}

void CColorNameListBox::SetColor(int row, uint32_t colorref) {
    if (QListWidgetItem* it = item(row)) {
        it->setData(kColorRole, colorref);
    }
}

uint32_t CColorNameListBox::GetColor(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kColorRole).toUInt() : 0;
}

}  // namespace controls
