#include "controls/flat_combo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace controls {
namespace {

void frame3d(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right) {
    p.setPen(top_left);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottom_right);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

FlatFrame flat_combo_frame(bool enabled, bool hot, bool pressed) {
    if (!enabled)
        return FlatFrame::Disabled;
    if (pressed)
        return FlatFrame::Pushed;
    return hot ? FlatFrame::Hot : FlatFrame::Normal;
}

CFlatComboBox::CFlatComboBox(QWidget* parent) : QComboBox(parent) { setAttribute(Qt::WA_Hover); }

void CFlatComboBox::enterEvent(QEnterEvent* event) {
    m_bHot = true;
    update();
    QComboBox::enterEvent(event);
}

void CFlatComboBox::leaveEvent(QEvent* event) {
    m_bHot = false;
    update();
    QComboBox::leaveEvent(event);
}

void CFlatComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        update();
    }
    QComboBox::mousePressEvent(event);
}

void CFlatComboBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bPressed = false;
        update();
    }
    QComboBox::mouseReleaseEvent(event);
}

void CFlatComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor light = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Mid);
    const FlatFrame f = frame();
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (f == FlatFrame::Hot || f == FlatFrame::Pushed)
        frame3d(p, r, shadow, light);
    else
        frame3d(p, r, face, face);
    r.adjust(1, 1, -1, -1);
    frame3d(p, r, f == FlatFrame::Disabled ? light : face, f == FlatFrame::Disabled ? light : face);
    r.adjust(1, 1, -1, -1);
    r.setLeft(r.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    frame3d(p, r, face, face);
    r.adjust(1, 1, -1, -1);
    frame3d(p, r, face, face);
    if (f == FlatFrame::Disabled)
        return;
    r.adjust(0, -1, 0, 1);
    switch (f) {
    case FlatFrame::Normal:
        frame3d(p, r, light, light);
        r.setLeft(r.left() - 1);
        frame3d(p, r, light, light);
        break;
    case FlatFrame::Hot:
        frame3d(p, r, light, shadow);
        break;
    case FlatFrame::Pushed:
        frame3d(p, r.translated(1, 1), shadow, light);
        break;
    case FlatFrame::Disabled:
        break;
    }
}

}  // namespace controls
