#include "views/qt_text_measurer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>

#include "views/qt_font.h"

namespace views {

const QFontMetrics& QtTextMeasurer::metrics(const platform::LogFont& font) const {
    if (!m_metrics || !(font == m_font)) {
        const QFont qfont = qfont_from_log_font(font, QFont());
        m_metrics.emplace(m_device ? QFontMetrics(qfont, m_device) : QFontMetrics(qfont));
        m_font = font;
    }
    return *m_metrics;
}

CSize QtTextMeasurer::MeasureText(const platform::LogFont& font, const std::string& text) const {
    if (text.empty() || font.lfHeight == 0)
        return {};
    platform::LogFont unturned = font;
    unturned.lfEscapement = unturned.lfOrientation = 0;
    const QFontMetrics& metrics = this->metrics(unturned);
    int widest = 0;
    int lines = 0;
    for (const QString& line : QString::fromStdString(text).split(QStringLiteral("\r\n"))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        ++lines;
    }
    return {widest, lines * metrics.height()};
}

int QtTextMeasurer::dpi_x() const {
    if (m_device)
        return m_device->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
}

int QtTextMeasurer::dpi_y() const {
    if (m_device)
        return m_device->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

}  // namespace views
