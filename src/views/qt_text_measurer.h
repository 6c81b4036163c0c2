#pragma once
// Text extents from Qt's font metrics, on the screen or on a paint device
// (a printer page measures with the printer's metrics).
#include <QPaintDevice>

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
    QPaintDevice* m_device;
};

}  // namespace views
