#pragma once
// The description of a font as the profile and the marker files keep it. The
// Qt side turns it into a QFont; nothing here creates a font.
#include <cstdint>
#include <string>

namespace platform {

// Field names follow the Windows LOGFONT the stored files were written from.
// lfHeight follows LOGFONT's sign rule (negative: character height).
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;  // UTF-8, at most kFaceNameBytes bytes

    bool operator==(const LogFont&) const = default;
};

// A LOGFONT face name holds 32 bytes with its terminator.
inline constexpr size_t kFaceNameBytes = 31;

}  // namespace platform
