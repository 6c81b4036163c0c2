#include "controls/percent_progress.h"

#include <QPainter>

namespace controls {

namespace {

double fraction(int min, int max, int pos) {
    return (static_cast<double>(pos) - min) / (static_cast<double>(max) - min);
}

}  // namespace

int progress_bar_width(int min, int max, int pos, int client_width) {
    if (min >= max)
        return 0;
    return static_cast<int>(client_width * fraction(min, max, pos));
}

std::string progress_text(int min, int max, int pos, std::string_view caption) {
    if (!caption.empty())
        return std::string(caption);
    const int percent = min >= max ? 0 : static_cast<int>(fraction(min, max, pos) * 100);
    return std::to_string(percent) + "%";
}

CPercentProgressCtrl::CPercentProgressCtrl(QWidget* parent)
    : QWidget(parent), m_crBar(palette().color(QPalette::Highlight)), m_crBg(palette().color(QPalette::Base)),
      m_crText(palette().color(QPalette::Highlight)), m_crTextOnBar(palette().color(QPalette::Base)) {
    // The paint covers the whole client area: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPercentProgressCtrl::SetRange(int min, int max) {
    m_nMin = min;
    m_nMax = max;
}

int CPercentProgressCtrl::SetPos(int pos) {
    const int previous = m_nPos;
    m_nPos = pos;
    const int width = progress_bar_width(m_nMin, m_nMax, pos, this->width());
    if (width != m_nBarWidth) {
        m_nBarWidth = width;
        repaint();
    }
    return previous;
}

void CPercentProgressCtrl::SetWindowText(const QString& caption) {
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    repaint();
}

void CPercentProgressCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_nBarWidth = -1;
}

void CPercentProgressCtrl::paintEvent(QPaintEvent*) {
    ++m_paints;
    if (m_nMin >= m_nMax)
        return;
    // Qt paints through its own back buffer, so there is no flicker to avoid.
    QPainter p(this);
    const QRect client = rect();
    const int split = client.left() + progress_bar_width(m_nMin, m_nMax, m_nPos, client.width());
    const QRect done(client.left(), client.top(), split - client.left(), client.height());
    const QRect rest(split, client.top(), client.right() + 1 - split, client.height());
    p.fillRect(done, m_crBar);
    p.fillRect(rest, m_crBg);
    const QString text = QString::fromStdString(progress_text(m_nMin, m_nMax, m_nPos, m_strCaption.toStdString()));
    p.setClipRect(done);
    p.setPen(m_crTextOnBar);
    p.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
    p.setClipRect(rest);
    p.setPen(m_crText);
    p.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace controls
