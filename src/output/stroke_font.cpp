#include "output/stroke_font.h"

#include <algorithm>
#include <cmath>

#include "output/driver_factory.h"
#include "output/plot_driver.h"
#include "output/shape_glyph.h"
#include "platform/files.h"

namespace output {

namespace {

int R(double v) { return CPlotDriver::RoundToIntSat(v); }

// Pen offsets of absurdly long texts or fonts stay inside the int range.
int sat(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30)); }

uint16_t u16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | uint32_t{u16(b, at + 2)} << 16; }

bool within(std::string_view b, uint32_t offset, uint32_t length) {
    return offset <= b.size() && length <= b.size() - offset;
}

constexpr ThaiChar kThaiTable[kThaiChars] = {
    {0xA1, 0x64, 0}, {0xA2, 0x2D, 0}, {0xA4, 0x38, 0}, {0xA6, 0x53, 0}, {0xA7, 0x27, 0}, {0xA8, 0x30, 0},
    {0xA9, 0x43, 0}, {0xAA, 0x3D, 0}, {0xAB, 0x3A, 0}, {0xAC, 0x47, 0}, {0xAD, 0x50, 0}, {0xAF, 0x45, 0},
    {0xAE, 0x44, 0}, {0xB0, 0x7B, 0}, {0xB1, 0x52, 0}, {0xB2, 0x3C, 0}, {0xB3, 0x49, 0}, {0xB4, 0x66, 0},
    {0xB5, 0x39, 0}, {0xB6, 0x35, 0}, {0xB7, 0x6D, 0}, {0xB8, 0x54, 0}, {0xB9, 0x6F, 0}, {0xBA, 0x5B, 0},
    {0xBB, 0x78, 0}, {0xBC, 0x7A, 0}, {0xBD, 0x2F, 0}, {0xBE, 0x72, 0}, {0xBF, 0x61, 0}, {0xC0, 0x34, 0},
    {0xC1, 0x2C, 0}, {0xC2, 0x70, 0}, {0xC3, 0x69, 0}, {0xC5, 0x5D, 0}, {0xC7, 0x3B, 0}, {0xC8, 0x4C, 0},
    {0xC9, 0x4B, 0}, {0xCA, 0x6C, 0}, {0xCB, 0x73, 0}, {0xCC, 0x3E, 0}, {0xCD, 0x76, 0}, {0xCE, 0x56, 0},
    {0xA3, 0x00, 0}, {0xA5, 0x00, 0}, {0xD0, 0x74, 4}, {0xD2, 0x6B, 4}, {0xD4, 0x62, 1}, {0xD5, 0x75, 1},
    {0xD6, 0x37, 1}, {0xD7, 0x6E, 1}, {0xD8, 0x36, 2}, {0xD9, 0x5E, 2}, {0xE0, 0x67, 3}, {0xE1, 0x63, 3},
    {0xE2, 0x46, 3}, {0xD3, 0x65, 4}, {0xE4, 0x77, 3}, {0xE3, 0x2E, 3}, {0xD1, 0x79, 1}, {0xE8, 0x6A, 1},
    {0xE9, 0x68, 1}, {0xEA, 0x55, 1}, {0xEB, 0x4A, 1}, {0xE7, 0x48, 1}, {0xEC, 0x4E, 1}, {0xE6, 0x71, 4},
    {0xCF, 0x4F, 4},
};

constexpr uint8_t kKeyShifted = 0x4E;  // drawn left of and below its place
constexpr uint8_t kKeyNarrow = 0x67;   // the leading vowel that advances a fifth
constexpr int kThaiCell = 48;

// The search of the stored fonts: probes the ends first, then halves.
template <class E>
int find_in(const std::vector<E>& index, uint16_t code) {
    if (index.empty())
        return -1;
    int lo = 0;
    int hi = static_cast<int>(index.size()) - 1;
    int m = index[lo].code == code ? lo : index[hi].code == code ? hi : (lo + hi) / 2;
    while (hi - lo > 1 && index[m].code != code) {
        if (code < index[m].code)
            hi = m;
        else
            lo = m;
        if (hi < lo)
            break;
        m = (lo + hi) / 2;
    }
    if (index[m].code != code || index[m].length == 0)
        return -1;
    return m;
}

int single_width(const StrokeFonts& f, uint8_t code) {
    const int g = FindGlyph(f.single, code);
    if (g >= 0)
        return f.single[g].width;
    return f.single.empty() ? 0 : f.single[0].width;
}

const uint8_t* program(const std::string& bytes, uint32_t offset) {
    return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

GlyphFrame frame_for(const StrokeFonts& f, const TextPlacement& at, int m, int pen) {
    GlyphFrame g;
    g.x0 = at.x;
    g.y0 = at.y;
    g.sin_t = std::sin(at.angle);
    g.cos_t = std::cos(at.angle);
    g.cell = f.cell();
    g.k = double(g.cell) / at.height;
    g.m = m;
    g.start_x = pen;
    return g;
}

// One single-byte glyph at pen offset p; returns the advance.
int64_t draw_single(const StrokeFonts& f, const TextPlacement& at, uint8_t code, int p, PenPath& out, StrokeFlag flag,
                void* context) {
    const int g = FindGlyph(f.single, code);
    if (g < 0)
        return int64_t{single_width(f, code)} * f.hz_height;
    const SingleGlyph& e = f.single[g];
    if (flag)
        flag(context, true);
    DrawShapeGlyph(frame_for(f, at, f.hz_height, p), program(f.single_bytes, e.offset), e.length, false, out);
    if (flag)
        flag(context, false);
    return int64_t{e.width} * f.hz_height;
}

}  // namespace

bool ParseSingleFont(std::string bytes, StrokeFonts* f) {
    if (bytes.size() < 10)
        return false;
    const uint32_t n = u32(bytes, 6);
    if (n > (bytes.size() - 10) / 10)
        return false;
    std::vector<SingleGlyph> index(n);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 10 + size_t{i} * 10;
        index[i] = {u16(bytes, at), u16(bytes, at + 2), u16(bytes, at + 4), u32(bytes, at + 6)};
        if (!within(bytes, index[i].offset, index[i].length))
            return false;
    }
    f->above = u16(bytes, 0);
    f->below = u16(bytes, 2);
    f->line_gap = u16(bytes, 4);
    if (f->above + f->below == 0)
        return false;
    f->single = std::move(index);
    f->single_bytes = std::move(bytes);
    return true;
}

bool ParseDoubleFont(std::string bytes, StrokeFonts* f) {
    if (bytes.size() < 8)
        return false;
    const uint32_t n = u32(bytes, 4);
    if (n > (bytes.size() - 8) / 8)
        return false;
    std::vector<DoubleGlyph> index(n);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 8 + size_t{i} * 8;
        index[i] = {u16(bytes, at), u16(bytes, at + 2), u32(bytes, at + 4)};
        if (!within(bytes, index[i].offset, index[i].length))
            return false;
    }
    f->hz_width = u16(bytes, 0);
    f->hz_height = u16(bytes, 2);
    if (f->hz_height == 0)
        return false;
    f->dbl = std::move(index);
    f->double_bytes = std::move(bytes);
    return true;
}

bool ParseThaiFont(std::string_view bytes, StrokeFonts* f) {
    if (bytes.size() < 30)
        return false;
    const uint32_t n = u16(bytes, 28);
    if (n > (bytes.size() - 30) / 4)
        return false;
    std::vector<ThaiGlyph> glyphs(n);
    std::vector<uint16_t> lengths(n);
    for (uint32_t i = 0; i < n; ++i) {
        glyphs[i].code = u16(bytes, 30 + size_t{i} * 4);
        lengths[i] = u16(bytes, 32 + size_t{i} * 4);
        if (lengths[i] >= 32768)
            return false;
    }
    size_t at = 30 + size_t{n} * 4;
    for (uint32_t i = 0; i < n; ++i) {
        if (lengths[i] > bytes.size() - at)
            return false;
        glyphs[i].data.assign(bytes.substr(at, lengths[i]));
        at += lengths[i];
    }
    f->thai = std::move(glyphs);
    return true;
}

const char* DoubleFontName(int language_category) {
    return language_category == kLanguageTraditionalChinese ? "HZ_BIG5.fnt" : "HZ_GB.fnt";
}

Result<std::shared_ptr<const StrokeFonts>> LoadStrokeFonts(const std::filesystem::path& folder,
                                                           int language_category) {
    auto fonts = std::make_shared<StrokeFonts>();
    // Font files are a few megabytes; a larger one is not ours.
    constexpr std::uintmax_t kMaxFont = std::uintmax_t{64} << 20;
    auto load = [&](const char* name, auto parse) -> Status {
        auto bytes = platform::read_file(folder / name, kMaxFont);
        if (!bytes || !parse(std::move(*bytes)))
            return Status::error(kMsgFontFile, (folder / name).string());
        return Status::ok();
    };
    if (Status s = load("English.fnt", [&](std::string b) { return ParseSingleFont(std::move(b), fonts.get()); });
        !s)
        return s;
    if (Status s = load(DoubleFontName(language_category),
                        [&](std::string b) { return ParseDoubleFont(std::move(b), fonts.get()); });
        !s)
        return s;
    if (language_category == kLanguageThai) {
        if (Status s = load("Thai.fnt", [&](std::string b) { return ParseThaiFont(b, fonts.get()); }); !s)
            return s;
    }
    return std::shared_ptr<const StrokeFonts>(std::move(fonts));
}

int FindGlyph(const std::vector<SingleGlyph>& index, uint16_t code) { return find_in(index, code); }
int FindGlyph(const std::vector<DoubleGlyph>& index, uint16_t code) { return find_in(index, code); }

const ThaiChar& ThaiCharAt(int index) { return kThaiTable[index]; }

bool FindThaiChar(uint8_t byte, int* index) {
    for (int i = 0; i < kThaiChars; ++i)
        if (kThaiTable[i].byte == byte) {
            *index = i;
            return true;
        }
    return false;
}

void DrawStrokeText(const StrokeFonts& f, const TextPlacement& at, std::string_view bytes, PenPath& out,
                    StrokeFlag flag, void* context) {
    int64_t p = 0;
    const int ab = f.above + f.below;
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b >= 0x80 && i + 1 < bytes.size()) {
            const uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(bytes[i + 1]));
            i += 2;
            const int g = FindGlyph(f.dbl, code);
            if (g >= 0)
                DrawShapeGlyph(frame_for(f, at, ab, sat(p)), program(f.double_bytes, f.dbl[g].offset), f.dbl[g].length,
                               false, out);
            p += int64_t{ab} * f.hz_width;
            continue;
        }
        ++i;
        p += draw_single(f, at, b, sat(p), out, flag, context);
    }
}

void DrawThaiStrokeText(const StrokeFonts& f, const TextPlacement& at, std::string_view bytes, PenPath& out) {
    int64_t p = 0;
    const int G = f.cell();
    for (const char ch : bytes) {
        const uint8_t b = static_cast<uint8_t>(ch);
        int t = 0;
        if (!FindThaiChar(b, &t)) {
            p += draw_single(f, at, b, sat(p), out, nullptr, nullptr);
            continue;
        }
        const ThaiChar& c = kThaiTable[t];
        const auto glyph = std::find_if(f.thai.begin(), f.thai.end(), [&](const ThaiGlyph& g) { return g.code == c.key; });
        if (glyph != f.thai.end()) {
            const size_t zero = glyph->data.find('\0');
            if (zero != std::string::npos && zero + 1 < glyph->data.size()) {
                TextPlacement place = at;
                if (c.key == kKeyShifted) {
                    place.x -= at.height / 4;
                    place.y += at.height / 6;
                }
                GlyphFrame frame = frame_for(f, place, 1, G > 0 ? sat(p * kThaiCell / G) : 0);
                frame.cell = kThaiCell;
                frame.k = double(kThaiCell) / at.height;
                const std::string_view prog = std::string_view(glyph->data).substr(zero + 1);
                DrawShapeGlyph(frame, reinterpret_cast<const uint8_t*>(prog.data()), static_cast<int>(prog.size()),
                               true, out);
            }
        }
        if (c.cls == 1 || c.cls == 2)
            continue;
        p += c.key == kKeyNarrow ? R(G / 5.0) : R(G / 2.0);
    }
}

namespace {

// The line-by-line measure both extents share; `add` gives a byte's width
// (already at height h) and whether it counts as content, or -1 for a byte
// that ends the line.
template <class Add>
CSize measure(std::string_view bytes, int line_height, int* lines, Add add) {
    int64_t w = 0;
    int64_t W = 0;
    bool pending = false;
    *lines = 0;
    auto end_line = [&] {
        W = std::max(W, w);
        ++*lines;
        pending = false;
        w = 0;
    };
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        const int consumed = add(bytes, i, &w, &pending);
        if (consumed > 0) {
            i += consumed;
            continue;
        }
        ++i;
        if (b == 13 || b == 10) {
            end_line();
            if (i < bytes.size() && (bytes[i] == 13 || bytes[i] == 10))
                ++i;
        }
    }
    if (pending)
        ++*lines;
    W = std::max(W, w);
    return {static_cast<int>(std::min<int64_t>(W, INT32_MAX)),
            static_cast<int>(std::min<int64_t>(int64_t{line_height} * *lines, INT32_MAX))};
}

}  // namespace

CSize GetTextExtent(const StrokeFonts& f, std::string_view bytes, int h, int* lines) {
    const int ab = f.above + f.below;
    const double G = f.cell();
    const int line_height = R(double(ab + f.line_gap) * h / ab);
    // Widths are summed in font units per line and scaled when the line ends.
    int64_t units = 0;
    auto add = [&](std::string_view s, size_t i, int64_t* w, bool* pending) -> int {
        const uint8_t b = static_cast<uint8_t>(s[i]);
        if (b >= 0x80 && i + 1 < s.size()) {
            units += int64_t{ab} * f.hz_width;
        } else if (b == 13 || b == 10) {
            units = 0;
            return 0;
        } else {
            units += int64_t{single_width(f, b)} * f.hz_height;
        }
        *pending = true;
        *w = R(double(units) * h / G);
        return b >= 0x80 && i + 1 < s.size() ? 2 : 1;
    };
    return measure(bytes, line_height, lines, add);
}

CSize GetThaiTextExtent(const StrokeFonts& f, std::string_view bytes, int h, int* lines) {
    const int ab = f.above + f.below;
    const double G = f.cell();
    const int line_height = R(double(ab + f.line_gap) * h / ab);
    auto add = [&](std::string_view s, size_t i, int64_t* w, bool* pending) -> int {
        const uint8_t b = static_cast<uint8_t>(s[i]);
        int t = 0;
        if (FindThaiChar(b, &t)) {
            const ThaiChar& c = kThaiTable[t];
            if (c.cls != 1 && c.cls != 2) {
                *w += c.key == kKeyNarrow ? R(9.0 * h / 48) : R(24.0 * h / 48);
                *pending = true;
            }
            return 1;
        }
        if (b == 13 || b == 10)
            return 0;
        *w += R(double(single_width(f, b)) * f.hz_height * h / G);
        *pending = true;
        return 1;
    };
    return measure(bytes, line_height, lines, add);
}

}  // namespace output
