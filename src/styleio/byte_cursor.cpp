#include "styleio/byte_cursor.h"

#include <cstdint>

#include "platform/codepage.h"

namespace styleio {

void ByteCursor::fail(std::string_view why) const {
    throw ReadPastEnd(std::string(why) + " at byte " + std::to_string(pos()));
}

void ByteCursor::seek(size_t pos) {
    if (!m_reader.seek(pos))
        fail("position " + std::to_string(pos) + " outside the file");
}

void ByteCursor::skip(size_t n) {
    if (!m_reader.skip(n))
        fail("file ends early");
}

std::string_view ByteCursor::take(size_t n) {
    const std::string_view out = m_reader.take(n);
    if (out.size() != n)
        fail("file ends early");
    return out;
}

uint8_t ByteCursor::u8() {
    uint8_t v = 0;
    if (!m_reader.u8(v))
        fail("file ends early");
    return v;
}

uint16_t ByteCursor::u16() {
    uint16_t v = 0;
    if (!m_reader.u16(v))
        fail("file ends early");
    return v;
}

int32_t ByteCursor::i32() {
    int32_t v = 0;
    if (!m_reader.i32(v))
        fail("file ends early");
    return v;
}

double ByteCursor::f64() {
    double v = 0;
    if (!m_reader.f64(v))
        fail("file ends early");
    return v;
}

int32_t ByteCursor::coord() {
    const int32_t v = i32();
    if (v > kMaxCoordinate || v < -kMaxCoordinate)
        fail("coordinate " + std::to_string(v) + " out of range");
    return v;
}

CPoint ByteCursor::point() {
    const int32_t x = coord();
    const int32_t y = coord();
    return {x, y};
}

int32_t ByteCursor::check_count(int64_t n, size_t min_bytes_each) const {
    if (n < 0)
        fail("negative count");
    if (!m_reader.fits(n, min_bytes_each) || n > INT32_MAX)
        fail("count " + std::to_string(n) + " larger than the file can hold");
    return static_cast<int32_t>(n);
}

int32_t ByteCursor::count(size_t min_bytes_each) {
    const int32_t n = i32();
    return check_count(n, min_bytes_each);
}

size_t ByteCursor::archive_length(bool& utf16) {
    const uint8_t b = u8();
    if (b < 0xFF)
        return b;
    const uint16_t w = u16();
    if (w == 0xFFFE) {
        if (utf16)
            fail("repeated UTF-16 mark");
        utf16 = true;
        return archive_length(utf16);
    }
    if (w < 0xFFFE)
        return w;
    return u32();
}

std::string ByteCursor::archive_string() {
    bool utf16 = false;
    const size_t n = archive_length(utf16);
    if (utf16) {
        if (n > left() / 2)
            fail("text longer than the file");
        return utf16le_to_utf8(take(n * 2));
    }
    return platform::gbk_to_utf8(take(n));
}

std::string ByteCursor::int_text() {
    const int32_t n = count(1);
    return platform::gbk_to_utf8(take(static_cast<size_t>(n)));
}

std::string utf16le_to_utf8(std::string_view units) {
    std::string out;
    out.reserve(units.size());
    const auto unit = [&units](size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(units[2 * i]) |
                                     (static_cast<uint8_t>(units[2 * i + 1]) << 8));
    };
    const size_t n = units.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace styleio
