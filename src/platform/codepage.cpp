#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

namespace platform {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at the first byte sequence
    // that does not convert, with `in` left pointing at it.
    bool convert(const char*& in, size_t& in_left, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (in_left > 0) {
            char* dst = buffer;
            size_t dst_left = sizeof buffer;
            char* src = const_cast<char*>(in);
            const size_t rc = iconv(m_cd, &src, &in_left, &dst, &dst_left);
            in = src;
            out.append(buffer, dst - buffer);
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

    std::mutex m_lock;

private:
    iconv_t m_cd;
};

Converter& decoder() {
    static Converter c("UTF-8", "GB18030");
    return c;
}

Converter& encoder() {
    static Converter c("GBK", "UTF-8");
    return c;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Length of the UTF-8 sequence that starts at s[i], 0 when it is not valid.
size_t utf8_sequence_length(std::string_view s, size_t i, uint32_t* code_point) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        len = 1;
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static const uint32_t min_for_length[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_for_length[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    if (code_point)
        *code_point = cp;
    return len;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = utf8_sequence_length(bytes, i, nullptr);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

namespace {

// Undecodable bytes are kept as Latin-1 characters, so nothing is dropped.
std::string decode_to_utf8(Converter& c, std::string_view bytes) {
    bool ascii = true;
    for (unsigned char ch : bytes)
        ascii = ascii && ch < 0x80;
    if (ascii)
        return std::string(bytes);
    if (!c.valid())
        return latin1_to_utf8(bytes);
    std::lock_guard guard(c.m_lock);
    std::string out;
    const char* in = bytes.data();
    size_t left = bytes.size();
    while (!c.convert(in, left, out)) {
        out += latin1_to_utf8(std::string_view(in, 1));
        ++in;
        --left;
    }
    return out;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) { return decode_to_utf8(decoder(), gbk); }

std::string code_page_to_utf8(std::string_view bytes, int code_page) {
    switch (code_page) {
    case 936:
        return gbk_to_utf8(bytes);
    case 950: {
        static Converter c("UTF-8", "BIG5");
        return decode_to_utf8(c, bytes);
    }
    case 949: {
        static Converter c("UTF-8", "CP949");
        return decode_to_utf8(c, bytes);
    }
    case 932: {
        static Converter c("UTF-8", "CP932");
        return decode_to_utf8(c, bytes);
    }
    case 874: {
        static Converter c("UTF-8", "TIS-620");
        return decode_to_utf8(c, bytes);
    }
    default: {
        static Converter c("UTF-8", "CP1252");
        return decode_to_utf8(c, bytes);
    }
    }
}

namespace {

// Characters the code page lacks become '?', U+0080..U+00FF their own byte.
std::string encode_utf8(Converter& c, std::string_view utf8) {
    std::string out;
    if (!c.valid())
        return std::string(utf8);
    std::lock_guard guard(c.m_lock);
    const char* in = utf8.data();
    size_t left = utf8.size();
    while (!c.convert(in, left, out)) {
        const size_t offset = in - utf8.data();
        uint32_t cp = 0;
        const size_t len = utf8_sequence_length(utf8, offset, &cp);
        if (len == 0) {
            out += '?';
            ++in;
            --left;
            continue;
        }
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        in += len;
        left -= len;
    }
    return out;
}

}  // namespace

std::string utf8_to_gbk(std::string_view utf8) { return encode_utf8(encoder(), utf8); }

std::string utf8_to_big5(std::string_view utf8) {
    static Converter c("BIG5", "UTF-8");
    return encode_utf8(c, utf8);
}

std::string utf8_to_tis620(std::string_view utf8) {
    static Converter c("TIS-620", "UTF-8");
    return encode_utf8(c, utf8);
}

std::string text_to_utf8(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (is_valid_utf8(bytes))
        return std::string(bytes);
    return gbk_to_utf8(bytes);
}

}  // namespace platform
