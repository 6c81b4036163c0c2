#include "app/tip_status_bar.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <charconv>

#include "document/marker_doc.h"

CTipStatusBar::CTipStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < kStatusPanes; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        label->setContentsMargins(0, 0, 0, 0);
        m_panes[static_cast<size_t>(i)] = label;
        // Pane 0 sits where the menu prompts appear and takes the free width.
        if (i == 0)
            addWidget(label, 1);
        else
            addPermanentWidget(label);
    }
}

void CTipStatusBar::SetPaneText(int pane, const QString& text) {
    if (pane < 0 || pane >= kStatusPanes)
        return;
    QLabel* label = m_panes[static_cast<size_t>(pane)];
    label->setText(text);
    if (pane == 0)
        return;
    const int width = label->fontMetrics().horizontalAdvance(text);
    label->setFixedWidth(width);
    // A pane of no width would still draw its frame.
    label->setVisible(width > 0);
}

QString CTipStatusBar::pane_text(int pane) const {
    return pane >= 0 && pane < kStatusPanes ? m_panes[static_cast<size_t>(pane)]->text() : QString();
}

int CTipStatusBar::pane_at(const QPoint& pos) const {
    for (int i = 0; i < kStatusPanes; ++i) {
        const QLabel* label = m_panes[static_cast<size_t>(i)];
        if (label->isVisible() && label->geometry().contains(pos))
            return i;
    }
    return -1;
}

bool CTipStatusBar::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip)
        return QStatusBar::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    const std::string text = m_doc && pane_at(help->pos()) == 3 ? utilisation_share_text(*m_doc) : std::string();
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
    return true;
}

std::string utilisation_share_text(const CMarkerDoc& doc) {
    const CMarker* marker = doc.m_set.At(doc.m_iActiveMarker);
    if (!marker)
        return {};
    double total = 0.0;
    for (const auto& p : marker->m_placed)
        total += p->GetArea(0);
    std::string text;
    for (const auto& style : marker->m_styles) {
        double area = 0.0;
        for (const auto& p : marker->m_placed)
            if (p->m_pStyle == style.get())
                area += p->GetArea(0);
        // Nothing placed: every share is 0 rather than a division by nothing.
        const double share = total > 0.0 ? area / total * doc.m_figures.utilisation : 0.0;
        char number[64];
        const auto end = std::to_chars(number, number + sizeof number, share, std::chars_format::fixed, 2).ptr;
        if (!text.empty())
            text += '\n';
        text += style->m_strName + ":" + std::string(number, end) + "%";
    }
    return text;
}
