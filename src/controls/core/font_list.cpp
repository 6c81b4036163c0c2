#include "controls/core/font_list.h"

#include <algorithm>
#include <cctype>

namespace controls {

namespace {

bool less_ci(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

void FontList::AddFont(const std::string& name, FontKind kind) { m_fonts.try_emplace(name, Font{kind, false}); }

void FontList::Fill() {
    m_entries.clear();
    for (auto& [name, font] : m_fonts) {
        font.recent = false;
        m_entries.push_back({name, false});
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return less_ci(a.name, b.name); });
}

int FontList::AddRecent(const std::string& name, int selected) {
    auto font = m_fonts.find(name);
    if (font == m_fonts.end())
        return selected;
    if (font->second.recent) {
        // The name's own recent entry, matched whole: a prefix match could
        // take another recent family whose name starts the same way.
        auto old = std::find(m_entries.begin(), m_entries.end(), Entry{name, true});
        if (old != m_entries.end())
            m_entries.erase(old);
        m_entries.insert(m_entries.begin(), Entry{name, true});
        return 0;
    }
    font->second.recent = true;
    m_entries.insert(m_entries.begin(), Entry{name, true});
    ++selected;
    if (static_cast<int>(m_entries.size()) > kMaxRecentFonts && m_entries[kMaxRecentFonts].recent) {
        auto dropped = m_fonts.find(m_entries[kMaxRecentFonts].name);
        if (dropped != m_fonts.end())
            dropped->second.recent = false;
        m_entries.erase(m_entries.begin() + kMaxRecentFonts);
        if (selected > kMaxRecentFonts)
            --selected;
    }
    return selected;
}

bool FontList::MustRestoreText(std::string_view text, int selected) const {
    if (selected >= 0)
        return false;
    return std::none_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == text; });
}

bool FontList::IsLastRecent(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size()) || !m_entries[static_cast<size_t>(index)].recent)
        return false;
    return index + 1 >= static_cast<int>(m_entries.size()) || !m_entries[static_cast<size_t>(index) + 1].recent;
}

FontKind FontList::KindOf(const std::string& name) const {
    auto font = m_fonts.find(name);
    return font == m_fonts.end() ? FontKind::Other : font->second.kind;
}

bool FontList::IsRecent(const std::string& name) const {
    auto font = m_fonts.find(name);
    return font != m_fonts.end() && font->second.recent;
}

}  // namespace controls
