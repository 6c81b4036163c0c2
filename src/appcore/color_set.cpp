#include "appcore/color_set.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/string_table.h"

namespace appcore {
namespace {

constexpr char kMagic[4] = {'V', 'X', 'G', 'M'};
constexpr size_t kHeaderBytes = 16;
constexpr size_t kNameBytes = 40;
constexpr int kStyleColorsSince = 126;
constexpr int kSetColorsSince = 208;
constexpr int kSchemeNameFirstId = 32;
constexpr int kStyleNameId = 20373;

constexpr std::array<uint32_t, kDefaultSchemeColorCount> kDefaultScheme = {
    0xFFFFFF, 0xFF80FF, 0xFF00FF, 0xC0C0C0, 0x0000FF, 0x400000, 0x400000, 0x8000FF, 0xFF0000,
    0x800040, 0xFFFF00, 0x808040, 0x40FF00, 0x808040, 0x40FF00, 0x40FF00, 0xC0C0C0};

constexpr SetColorTable kDefaultSetColors = {
    0xCEC8FF, 0xADCFEF, 0x1FACF2, 0xE796A5, 0xCEB6CE, 0x9CCF9D, 0x84DFEE, 0xCFCF7B,
    0x24C2D4, 0x7BAEC7, 0x8ABFBB, 0xC27D06, 0x00FFD9, 0x9797FF, 0x8BA63F, 0xF2AFCC,
    0x68AFF2, 0xCA9CFC, 0xA39306, 0x3BB4D9, 0xD6D6AE, 0xCA98D1, 0x00FFAE, 0x6E85F3,
    0xC29906, 0xD479E0, 0x00FFC4, 0x7D7DFA, 0xF596B4, 0xF2D516, 0x8300C4, 0x00E5FF,
    0xD8F098, 0x18D8DB, 0xFFEA00, 0x4AB7EF, 0xC25E06, 0xB5A409, 0xD08FD9, 0x8ABCEB,
    0x59BA90, 0x00FF62, 0xB371FA, 0x00D0FF, 0xCFCF7B, 0xBFF2FF, 0xBBFF00, 0xF2A29E,
    0xCCCCE3, 0xFFFFFF, 0xBEBEBE, 0x949596, 0x6F7072, 0x000000, 0xFF0000, 0x0000FF,
    0x00FF00, 0xDAA500, 0x338C0A, 0x00FBFF, 0x00AAFF, 0x0055FF, 0xCD03FF, 0xFC03F4};

// Little-endian reads that fail, rather than run past the end, on short data.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    size_t left() const { return m_bytes.size() - m_pos; }
    bool failed() const { return m_failed; }

    std::string_view take(size_t n) {
        if (m_failed || n > left()) {
            m_failed = true;
            return {};
        }
        const std::string_view out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return out;
    }
    uint32_t u32() {
        const std::string_view b = take(4);
        if (b.empty())
            return 0;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int16_t i16() {
        const std::string_view b = take(2);
        if (b.empty())
            return 0;
        return static_cast<int16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
    }
    // A count of records of at least `record_bytes` each that must fit in the
    // bytes left; a negative or oversized count fails the reader.
    size_t count(size_t record_bytes) {
        const int32_t n = i32();
        if (m_failed || n < 0 || static_cast<size_t>(n) > left() / record_bytes) {
            m_failed = true;
            return 0;
        }
        return static_cast<size_t>(n);
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

class ByteWriter {
public:
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i16(int16_t v) {
        m_bytes += static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
        m_bytes += static_cast<char>(static_cast<uint16_t>(v) >> 8);
    }
    void raw(std::string_view b) { m_bytes.append(b); }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads the header; the version (major * 100 + minor) or a failure.
Result<int> read_header(ByteReader& in) {
    const std::string_view magic = in.take(4);
    if (in.failed() || std::memcmp(magic.data(), kMagic, 4) != 0)
        return Status::error("not a VXGM file");
    const int major = in.i16();
    const int minor = in.i16();
    in.take(8);
    if (in.failed())
        return Status::error("VXGM header cut short");
    return major * 100 + minor;
}

void write_header(ByteWriter& out) {
    out.raw(std::string_view(kMagic, 4));
    out.i16(kFormatMajor);
    out.i16(kFormatMinor);
    out.i32(0);
    out.i32(0);
}

std::string read_name(ByteReader& in) {
    const std::string_view field = in.take(kNameBytes);
    return platform::gbk_to_utf8(field.substr(0, field.find('\0')));
}

// GBK lead bytes are 0x81..0xFE; a cut must not separate a lead from its trail.
std::string cut_gbk(std::string gbk, size_t max_bytes) {
    if (gbk.size() <= max_bytes)
        return gbk;
    size_t end = 0;
    while (end < gbk.size()) {
        const size_t step = static_cast<uint8_t>(gbk[end]) >= 0x81 ? 2 : 1;
        if (end + step > max_bytes)
            break;
        end += step;
    }
    gbk.resize(end);
    return gbk;
}

void write_name(ByteWriter& out, const std::string& name) {
    std::string field = cut_gbk(platform::utf8_to_gbk(name), kNameBytes - 1);
    field.resize(kNameBytes, '\0');
    out.raw(field);
}

}  // namespace

const SetColorTable& default_set_colors() { return kDefaultSetColors; }

uint32_t default_scheme_color(size_t index) { return kDefaultScheme.at(index); }

std::string scheme_color_name(size_t index) {
    return platform::strings().get(kSchemeNameFirstId + static_cast<int>(index));
}

std::string style_color_name(int number) {
    const std::string& format = platform::strings().get(kStyleNameId);
    const size_t at = format.find("%d");
    if (at == std::string::npos)
        return format + std::to_string(number);
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

Result<ColorSetContents> read_color_set(std::string_view bytes) {
    ByteReader in(bytes);
    const Result<int> version = read_header(in);
    if (!version)
        return version.status();
    const int32_t scheme_count = in.i32();
    if (in.failed() || scheme_count <= kMinRefusedSchemeCount)
        return Status::error("color.set holds too few scheme colours");
    if (static_cast<size_t>(scheme_count) > in.left() / 4)
        return Status::error("color.set ends inside the scheme colours");

    ColorSetContents c;
    c.scheme.reserve(static_cast<size_t>(scheme_count));
    for (int32_t i = 0; i < scheme_count; ++i)
        c.scheme.push_back({scheme_color_name(static_cast<size_t>(i)), in.u32(), {}});

    const size_t size_count = in.count(kNameBytes + 8);
    for (size_t i = 0; i < size_count && !in.failed(); ++i) {
        CColorSetEntry size;
        size.m_name = read_name(in);
        size.m_color = in.u32();
        const size_t per_set = in.count(kNameBytes + 4);
        for (size_t k = 0; k < per_set && !in.failed(); ++k) {
            CColorSetEntry set;
            set.m_name = read_name(in);
            set.m_color = in.u32();
            size.m_set_colors.push_back(std::move(set));
        }
        c.sizes.push_back(std::move(size));
    }
    if (*version >= kStyleColorsSince) {
        c.has_styles = true;
        const size_t style_count = in.count(4);
        for (size_t n = 1; n <= style_count; ++n)
            c.styles.push_back({style_color_name(static_cast<int>(n)), in.u32(), {}});
    }
    if (*version >= kSetColorsSince) {
        c.has_set_colors = true;
        const size_t set_count = in.count(4);
        for (size_t i = 0; i < set_count; ++i) {
            const uint32_t color = in.u32();
            if (i < kDefaultSetColors.size())
                c.set_colors.push_back(color);
        }
    }
    if (in.failed())
        return Status::error("color.set ends early");
    return c;
}

std::string write_color_set(const std::vector<CColorSetEntry>& scheme,
                            const std::vector<CColorSetEntry>& sizes,
                            const std::vector<CColorSetEntry>& styles,
                            const SetColorTable& set_colors) {
    ByteWriter out;
    write_header(out);
    out.i32(static_cast<int32_t>(scheme.size()));
    for (const CColorSetEntry& e : scheme)
        out.u32(e.m_color);
    out.i32(static_cast<int32_t>(sizes.size()));
    for (const CColorSetEntry& size : sizes) {
        write_name(out, size.m_name);
        out.u32(size.m_color);
        out.i32(static_cast<int32_t>(size.m_set_colors.size()));
        for (const CColorSetEntry& set : size.m_set_colors) {
            write_name(out, set.m_name);
            out.u32(set.m_color);
        }
    }
    out.i32(static_cast<int32_t>(styles.size()));
    for (const CColorSetEntry& e : styles)
        out.u32(e.m_color);
    out.i32(static_cast<int32_t>(set_colors.size()));
    for (const uint32_t color : set_colors)
        out.u32(color);
    return std::move(out.bytes());
}

Status read_toolbar_set(std::string_view bytes, ToolbarTools& tools) {
    ByteReader in(bytes);
    const Result<int> version = read_header(in);
    if (!version)
        return version.status();
    ToolbarTools read;
    for (std::vector<int32_t>& bar : read) {
        const size_t n = in.count(4);
        for (size_t i = 0; i < n; ++i)
            bar.push_back(in.i32());
    }
    if (in.failed())
        return Status::error("toolbar.set ends early");
    for (size_t b = 0; b < tools.size(); ++b)
        tools[b].insert(tools[b].end(), read[b].begin(), read[b].end());
    return {};
}

std::string write_toolbar_set(const ToolbarTools& tools) {
    ByteWriter out;
    write_header(out);
    for (const std::vector<int32_t>& bar : tools) {
        out.i32(static_cast<int32_t>(bar.size()));
        for (const int32_t tool : bar)
            out.i32(tool);
    }
    return std::move(out.bytes());
}

}  // namespace appcore

std::array<uint32_t, 64> g_crSetColors = appcore::kDefaultSetColors;
