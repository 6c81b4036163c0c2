#include "platform/natural_order.h"

#include <algorithm>
#include <numeric>

#include "platform/codepage.h"

namespace platform {
namespace {

enum CharClass { Other = 0, Digit = 2, Letter = 4, Wide = 6 };

CharClass class_of(char32_t c) {
    if (c >= '0' && c <= '9')
        return Digit;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return Letter;
    return c >= 128 ? Wide : Other;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool dot_after(const NaturalName& n, size_t i) {
    for (size_t k = i + 1; k < n.length(); ++k) {
        if (n.at(k) == '.')
            return true;
    }
    return false;
}

// Decodes UTF-8; a byte that does not start a valid sequence stands for itself.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        if (len == 0 || i + len > s.size()) {
            out.push_back(b);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = ok && (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace

NaturalName::NaturalName(std::string_view utf8_name) : m_text(utf8_name) {
    const std::string gbk = utf8_to_gbk(utf8_name);
    const size_t dot = gbk.rfind('.');
    m_has_extension = dot != std::string::npos && dot + 4 == gbk.size();

    const std::vector<char32_t> raw = decode(utf8_name);
    m_chars.reserve(raw.size());
    m_full_width.reserve(raw.size());
    m_keys.reserve(raw.size());
    for (char32_t c : raw) {
        const bool fw = c >= 0xFF01 && c <= 0xFF5E;
        const char32_t mapped = fw ? c - 0xFEE0 : c;
        m_chars.push_back(mapped);
        m_full_width.push_back(fw);
        if (mapped < 0x80) {
            m_keys.push_back(mapped >= 'A' && mapped <= 'Z' ? mapped + ('a' - 'A') : mapped);
            continue;
        }
        // Other characters order by their GBK code, as the program always
        // has: common Chinese characters then fall in pinyin order.
        std::string utf8;
        if (mapped < 0x800) {
            utf8 += static_cast<char>(0xC0 | (mapped >> 6));
        } else if (mapped < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (mapped >> 12));
            utf8 += static_cast<char>(0x80 | ((mapped >> 6) & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (mapped >> 18));
            utf8 += static_cast<char>(0x80 | ((mapped >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((mapped >> 6) & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (mapped & 0x3F));
        uint32_t key = 0;
        for (unsigned char byte : utf8_to_gbk(utf8))
            key = (key << 8) | byte;
        m_keys.push_back(key);
    }
}

int natural_compare(const NaturalName& A, const NaturalName& B) {
    if (A.has_extension() != B.has_extension())
        return A.has_extension() ? 1 : -1;
    const CharClass first_a = class_of(A.at(0));
    const CharClass first_b = class_of(B.at(0));
    if (first_a != first_b)
        return first_a < first_b ? -1 : 1;

    const size_t len_a = A.length();
    const size_t len_b = B.length();
    size_t i = 0;
    while (i < len_a) {
        if (i >= len_b)
            return 1;
        const char32_t a = A.at(i);
        const char32_t b = B.at(i);
        const CharClass ca = class_of(a);
        const CharClass cb = class_of(b);
        if (ca == Digit && cb != Digit)
            return -1;
        if (ca != Digit && cb == Digit)
            return 1;
        if (ca == Digit) {
            size_t end_a = i;
            while (end_a < len_a && is_digit(A.at(end_a)))
                ++end_a;
            size_t end_b = i;
            while (end_b < len_b && is_digit(B.at(end_b)))
                ++end_b;
            if (end_a != end_b)
                return end_a > end_b ? 1 : -1;
            for (size_t k = i; k < end_a; ++k) {
                if (A.at(k) != B.at(k))
                    return A.at(k) > B.at(k) ? 1 : -1;
            }
            i = end_a;
            continue;
        }
        // A letter goes after punctuation whichever name holds which.
        if (ca == Letter && cb == Other)
            return 1;
        if (ca == Other && cb == Letter)
            return -1;
        // The dash rules keep "name-x.ext" beside "name.ext". They apply only
        // where the characters differ and each is the exact mirror of the
        // other, so that swapping the names swaps the answer.
        if (i >= 1 && a != b) {
            if (a == '-' && b == '.' && dot_after(A, i))
                return 1;
            if (a == '-' && i + 1 < len_b && i + 2 < len_a && A.at(i + 2) == '.' && !is_digit(A.at(i + 1)) &&
                (B.at(i + 1) == '.' || b == '.' || B.at(i + 2) == '.'))
                return 1;
            if (b == '-' && a == '.' && dot_after(B, i))
                return -1;
            if (b == '-' && i + 1 < len_a && i + 2 < len_b && B.at(i + 2) == '.' && !is_digit(B.at(i + 1)) &&
                (A.at(i + 1) == '.' || a == '.' || A.at(i + 2) == '.'))
                return -1;
        }
        // Case-insensitive by character code. (The old program collated by
        // locale where a "-" is followed by a digit; the code order serves
        // there too.)
        const uint32_t ka = A.key(i);
        const uint32_t kb = B.key(i);
        if (ka != kb)
            return ka > kb ? 1 : -1;
        if (A.full_width(i) != B.full_width(i))
            return A.full_width(i) ? 1 : -1;
        ++i;
    }
    return len_b > len_a ? -1 : 0;
}

int natural_compare(std::string_view a, std::string_view b) {
    return natural_compare(NaturalName(a), NaturalName(b));
}

void natural_sort(std::vector<std::string>& names) {
    std::vector<NaturalName> keys;
    keys.reserve(names.size());
    for (const std::string& n : names)
        keys.emplace_back(n);
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return natural_compare(keys[x], keys[y]) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (size_t k : order)
        sorted.push_back(std::move(names[k]));
    names = std::move(sorted);
}

}  // namespace platform
