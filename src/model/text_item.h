#pragma once
#include <cstdint>
#include <string>

#include "platform/log_font.h"

// The font record the profile and the files keep; height and width of a piece
// text are hundredths of a millimetre.
using LogFont = platform::LogFont;

// A text of a piece (anchor in piece coordinates, style units) or of a marker
// (marker units). Lines are separated by CR LF. Owned by the list that holds it.
class CTextItem {
public:
    // A new text takes the program's current default text font (set by the
    // application from its settings; UI thread only).
    CTextItem() : m_font(DefaultFont()) {}
    static const LogFont& DefaultFont() { return default_font(); }
    static void SetDefaultFont(const LogFont& font) { default_font() = font; }

    int32_t m_x = 0;
    int32_t m_y = 0;
    std::string m_text;
    double m_angle = 0.0;        // the font's escapement as stored, tenths of a degree
    int32_t m_reserved[2] = {0, 0};
    LogFont m_font;

    friend bool operator==(const CTextItem&, const CTextItem&) = default;

private:
    static LogFont& default_font() {
        static LogFont font;
        return font;
    }
};
