#include "controls/tool_bar.h"

#include <QActionEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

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

ButtonFrame tool_button_frame(bool enabled, bool hot, bool down_or_checked) {
    if (down_or_checked)
        return ButtonFrame::Sunken;
    if (!enabled)
        return ButtonFrame::None;
    return hot ? ButtonFrame::Raised : ButtonFrame::Face;
}

void FlatToolStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    const QPalette& pal = option->palette;
    const QColor light = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Mid);
    const QRect r = option->rect;
    switch (element) {
    case PE_PanelButtonTool: {
        const bool enabled = option->state & State_Enabled;
        const bool hot = option->state & State_MouseOver;
        const bool down = option->state & (State_Sunken | State_On);
        painter->fillRect(r, pal.color(QPalette::Button));
        const QRect edge = r.adjusted(0, 0, -1, -1);
        switch (tool_button_frame(enabled, hot, down)) {
        case ButtonFrame::Sunken: frame3d(*painter, edge, shadow, light); break;
        case ButtonFrame::Raised: frame3d(*painter, edge, light, shadow); break;
        case ButtonFrame::Face: frame3d(*painter, edge, pal.color(QPalette::Button), pal.color(QPalette::Button)); break;
        case ButtonFrame::None: break;
        }
        return;
    }
    case PE_IndicatorToolBarSeparator: {
        // An etched line: shadow, then highlight beside it.
        if (option->state & State_Horizontal) {
            const int x = r.center().x();
            painter->setPen(shadow);
            painter->drawLine(x, r.top(), x, r.bottom());
            painter->setPen(light);
            painter->drawLine(x + 1, r.top(), x + 1, r.bottom());
        } else {
            const int y = r.center().y();
            painter->setPen(shadow);
            painter->drawLine(r.left(), y, r.right(), y);
            painter->setPen(light);
            painter->drawLine(r.left(), y + 1, r.right(), y + 1);
        }
        return;
    }
    case PE_IndicatorToolBarHandle: {
        // Two raised ridges, three pixels thick, three apart.
        const QRect inner = r.adjusted(1, 2, -1, -2);
        for (int k = 0; k < 2; ++k) {
            const QRect ridge = (option->state & State_Horizontal)
                                    ? QRect(inner.left() + k * 3, inner.top(), 3, inner.height())
                                    : QRect(inner.left(), inner.top() + k * 3, inner.width(), 3);
            frame3d(*painter, ridge.adjusted(0, 0, -1, -1), light, shadow);
        }
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FlatToolStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (control == CC_ToolButton && owner_paint) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            if (owner_paint(*painter, *button, widget))
                return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

CToolBarEx::CToolBarEx(const QString& title, QWidget* parent) : QToolBar(title, parent), m_style(new FlatToolStyle) {
    m_style->setParent(this);
    setStyle(m_style);
    setMovable(true);
}

CToolBarEx::~CToolBarEx() = default;

void CToolBarEx::actionEvent(QActionEvent* event) {
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded)
        return;
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(event->action()))) {
        button->setStyle(m_style);
        button->setAutoRaise(true);
    }
}

void CToolBarEx::set_owner_paint(FlatToolStyle::OwnerPaint paint) {
    m_style->owner_paint = std::move(paint);
    update();
}

CComboToolBar::CComboToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_combo(new CFlatComboBox(this)) {
    addWidget(m_combo);
}

CToolTip::CToolTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_pOwner(owner) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QFont f = owner ? owner->font() : font();
    f.setPixelSize(12);
    setFont(f);
    setPalette(QPalette(palette().color(QPalette::ToolTipText), palette().color(QPalette::ToolTipBase)));
}

int CToolTip::SetText(const QString& text) {
    m_strText = text;
    if (m_bShown)
        ShowAt(m_ptPos);
    return static_cast<int>(text.size());
}

QSize CToolTip::GetTextExtent() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_strText), fm.height());
}

void CToolTip::ShowAt(QPoint point) {
    m_ptPos = point;
    m_bShown = true;
    const QSize extent = GetTextExtent();
    const QPoint corner = (m_pOwner ? m_pOwner->mapToGlobal(point) : point) + QPoint(1, 1);
    setGeometry(QRect(corner, QSize(extent.width() + 7, extent.height() + 2)));
    show();
    raise();
    update();
}

void CToolTip::Hide() {
    hide();
    m_bShown = false;
}

void CToolTip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::ToolTipBase));
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(QPoint(3, 1 + QFontMetrics(font()).ascent()), m_strText);
}

}  // namespace controls
