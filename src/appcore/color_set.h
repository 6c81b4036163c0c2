#pragma once
// "color.set" (the display's colour scheme) and "toolbar.set" (the five custom
// tool bars): both start with a 16-byte header, magic "VXGM", then the major
// and minor version (int16) and two reserved int32. Colours are COLORREF
// values, 0x00BBGGRR.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

// One named colour; a size entry also holds its per-set colours.
struct CColorSetEntry {
    std::string m_name;  // UTF-8
    uint32_t m_color = 0;
    std::vector<CColorSetEntry> m_set_colors;

    bool operator==(const CColorSetEntry&) const = default;
};

// The colours of set numbers 1 to 64 (entry 0 is set 1).
extern std::array<uint32_t, 64> g_crSetColors;

namespace appcore {

using SetColorTable = std::array<uint32_t, 64>;
using ToolbarTools = std::array<std::vector<int32_t>, 5>;

// The format version the program writes (major 3, minor 62), the same as the
// marker file's.
inline constexpr int16_t kFormatMajor = 3;
inline constexpr int16_t kFormatMinor = 62;
inline constexpr int32_t kFormatVersion = kFormatMajor * 100 + kFormatMinor;

inline constexpr size_t kDefaultSchemeColorCount = 17;
// A file with this many scheme colours or fewer is refused.
inline constexpr int32_t kMinRefusedSchemeCount = 15;

const SetColorTable& default_set_colors();
uint32_t default_scheme_color(size_t index);  // index < kDefaultSchemeColorCount

// Names that the file does not store come from the string table: scheme
// colour i is string 32 + i, style colour n is string 20373 ("款式%d") with n.
std::string scheme_color_name(size_t index);
std::string style_color_name(int number);

struct ColorSetContents {
    std::vector<CColorSetEntry> scheme;
    std::vector<CColorSetEntry> sizes;
    std::vector<CColorSetEntry> styles;
    bool has_styles = false;  // version 126 or later
    std::vector<uint32_t> set_colors;  // at most 64; the rest of a longer list is skipped
    bool has_set_colors = false;  // version 208 or later
};

// Parses the whole file or nothing: a wrong magic, 15 or fewer scheme colours,
// or any count that runs past the end of the data refuses the file.
Result<ColorSetContents> read_color_set(std::string_view bytes);

// Names longer than 39 bytes (in the file's code page) are cut at a character.
std::string write_color_set(const std::vector<CColorSetEntry>& scheme,
                            const std::vector<CColorSetEntry>& sizes,
                            const std::vector<CColorSetEntry>& styles,
                            const SetColorTable& set_colors);

// Appends to `tools` only when the whole file reads.
Status read_toolbar_set(std::string_view bytes, ToolbarTools& tools);
std::string write_toolbar_set(const ToolbarTools& tools);

}  // namespace appcore
