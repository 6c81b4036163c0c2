#pragma once
#include <cstdint>
#include <string>

// A Windows LOGFONT as the files store it. Height and width are hundredths of a
// millimetre (the sign of lfHeight as in Windows); escapement and orientation
// tenths of a degree. The face name is UTF-8 here.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 134;  // GB2312
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// A text of a piece (anchor in piece coordinates, style units) or of a marker
// (marker units). Lines are separated by CR LF. Owned by the list that holds it.
class CTextItem {
public:
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::string m_text;
    double m_angle = 0.0;        // the font's escapement as stored, tenths of a degree
    int32_t m_reserved[2] = {0, 0};
    LogFont m_font;

    friend bool operator==(const CTextItem&, const CTextItem&) = default;
};
