#pragma once
// How wide and high a text comes out in a font on some device. The marker
// view implements it with the screen's (or the printer's) font metrics; tests
// use a fixed-pitch stand-in.
#include <string>

#include "geometry/size.h"
#include "platform/log_font.h"

namespace views {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Widest line by the sum of the line heights, in device units, for a
    // text whose lines end at CR LF. The font's height is in device units
    // (sign as LOGFONT); its escapement is not applied.
    virtual CSize MeasureText(const platform::LogFont& font, const std::string& text) const = 0;
    // Dots per inch of the device measured on.
    virtual int dpi_x() const { return 96; }
    virtual int dpi_y() const { return 96; }
};

}  // namespace views
