#pragma once
// The stroke fonts that plot text is drawn with: "English.fnt" (single-byte
// glyphs), "HZ_GB.fnt" or "HZ_BIG5.fnt" (double-byte glyphs) and "Thai.fnt",
// each read whole once per job and checked against its length, and the
// layout and measuring of stroke text over them.
#include <cstdint>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "geometry/size.h"
#include "output/pen_path.h"
#include "platform/result.h"

namespace output {

// Interface language categories, as the program's settings give them.
inline constexpr int kLanguageChinese = 1;
inline constexpr int kLanguageTraditionalChinese = 2;
inline constexpr int kLanguageOther = 3;
inline constexpr int kLanguageThai = 4;

struct SingleGlyph {
    uint16_t code = 0;
    uint16_t length = 0;
    uint16_t width = 0;
    uint32_t offset = 0;
};

struct DoubleGlyph {
    uint16_t code = 0;
    uint16_t length = 0;
    uint32_t offset = 0;
};

struct ThaiGlyph {
    uint16_t code = 0;
    std::string data;  // a name ended by a zero byte, then the program
};

struct StrokeFonts {
    int above = 0;
    int below = 0;
    int line_gap = 0;
    std::vector<SingleGlyph> single;
    std::string single_bytes;
    int hz_width = 0;
    int hz_height = 0;
    std::vector<DoubleGlyph> dbl;
    std::string double_bytes;
    std::vector<ThaiGlyph> thai;

    // G: the full cell height in the common font units.
    int cell() const {
        const int64_t g = int64_t{above + below} * hz_height;
        return g > INT32_MAX ? INT32_MAX : static_cast<int>(g);
    }
};

// Each false for a file that does not hold what its header says.
bool ParseSingleFont(std::string bytes, StrokeFonts* fonts);
bool ParseDoubleFont(std::string bytes, StrokeFonts* fonts);
bool ParseThaiFont(std::string_view bytes, StrokeFonts* fonts);

const char* DoubleFontName(int language_category);
// The fonts of a language category from `folder`; the error names the file.
Result<std::shared_ptr<const StrokeFonts>> LoadStrokeFonts(const std::filesystem::path& folder,
                                                           int language_category);

// Index of `code` in an index sorted by code; -1 when absent or empty.
int FindGlyph(const std::vector<SingleGlyph>& index, uint16_t code);
int FindGlyph(const std::vector<DoubleGlyph>& index, uint16_t code);

struct ThaiChar {
    uint8_t byte;
    uint8_t key;
    uint8_t cls;  // 0 consonant, 1 above, 2 below, 3 leading, 4 following
};
inline constexpr int kThaiChars = 67;
const ThaiChar& ThaiCharAt(int index);
bool FindThaiChar(uint8_t byte, int* index);

// One line of stroke text with the top-left of its cell at (x, y).
struct TextPlacement {
    int x = 0;
    int y = 0;
    int height = 50;     // text height in input units
    double angle = 0.0;  // radians, counter-clockwise
};

// Receives the driver's text-stroke flag around each single-byte glyph.
using StrokeFlag = void (*)(void* context, bool on);

void DrawStrokeText(const StrokeFonts& fonts, const TextPlacement& at, std::string_view bytes, PenPath& out,
                    StrokeFlag flag = nullptr, void* context = nullptr);
void DrawThaiStrokeText(const StrokeFonts& fonts, const TextPlacement& at, std::string_view bytes, PenPath& out);

// Width and total height of a possibly multi-line text at height h.
CSize GetTextExtent(const StrokeFonts& fonts, std::string_view bytes, int h, int* lines);
CSize GetThaiTextExtent(const StrokeFonts& fonts, std::string_view bytes, int h, int* lines);

}  // namespace output
