#include "engine/api/support_link.h"

#include <cstdint>
#include <cstring>

namespace qlk {

int inject_support_state(const void* record) {
    if (!record)
        return 0;
    uint32_t header[3];
    std::memcpy(header, record, sizeof(header));
    return header[0] == 6 ? 1 : 0;
}

std::u16string name_from_utf8(const char* text) {
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t c = *s;
        int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        if (c >= 0x80 && extra == 0) {
            out += u'\uFFFD';
            ++s;
            continue;
        }
        c &= extra == 3 ? 0x07u : extra == 2 ? 0x0Fu : extra == 1 ? 0x1Fu : 0x7Fu;
        int k = 1;
        for (; k <= extra && (s[k] & 0xC0) == 0x80; ++k)
            c = (c << 6) | (s[k] & 0x3Fu);
        if (k <= extra || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
            out += u'\uFFFD';
            s += k;
            continue;
        }
        s += k;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace qlk
