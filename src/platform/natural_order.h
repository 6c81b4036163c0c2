#pragma once
// The order a file browser shows a folder in: digit runs as numbers, names
// without a three-letter extension first, case ignored, full-width forms read
// as their ordinary characters. The document steps to the previous or next
// marker file of its folder in this order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file name (UTF-8) prepared once for many comparisons.
class NaturalName {
public:
    explicit NaturalName(std::string_view utf8_name);

    const std::string& text() const { return m_text; }
    // The last "." stands exactly four GBK bytes before the end.
    bool has_extension() const { return m_has_extension; }
    size_t length() const { return m_chars.size(); }

    // Character i with full-width forms U+FF01..U+FF5E mapped to ASCII; 0
    // past the end (the terminator).
    char32_t at(size_t i) const { return i < m_chars.size() ? m_chars[i] : 0; }
    bool full_width(size_t i) const { return i < m_full_width.size() && m_full_width[i]; }
    // Case-folded character code for the plain comparison: ASCII folded to
    // lower case, other characters by their GBK code.
    uint32_t key(size_t i) const { return i < m_keys.size() ? m_keys[i] : 0; }

private:
    std::string m_text;
    bool m_has_extension = false;
    std::vector<char32_t> m_chars;
    std::vector<bool> m_full_width;
    std::vector<uint32_t> m_keys;
};

// -1 when a comes first, 1 when b comes first, 0 when they are equal.
int natural_compare(const NaturalName& a, const NaturalName& b);
int natural_compare(std::string_view a, std::string_view b);

// Sorts UTF-8 file names ascending; each name is converted once.
void natural_sort(std::vector<std::string>& names);

}  // namespace platform
