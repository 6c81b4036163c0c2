#pragma once
// Text extents from Qt's font metrics, on the screen or on a paint device
// (a printer page measures with the printer's metrics).
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <optional>

#include "views/core/text_measure.h"

namespace views {

class QtTextMeasurer : public TextMeasurer {
public:
    // Null: the screen. The device is not owned.
    explicit QtTextMeasurer(QPaintDevice* device = nullptr) : m_device(device) {}

    CSize MeasureText(const platform::LogFont& font, const std::string& text) const override;
    int dpi_x() const override;
    int dpi_y() const override;

private:
    // The fit measures one font again and again: its metrics are kept.
    const QFontMetrics& metrics(const platform::LogFont& font) const;

    QPaintDevice* m_device;
    mutable platform::LogFont m_font;
    mutable std::optional<QFontMetrics> m_metrics;
};

}  // namespace views
