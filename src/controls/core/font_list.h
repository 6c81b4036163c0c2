#pragma once
// The list of the font name combo box, apart from any widget: every family
// once in collation order, and above them up to six recently chosen names.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// Kind of a font family, which picks its icon.
enum class FontKind { Other = 0, Scalable = 1, Device = 2 };

inline constexpr int kMaxRecentFonts = 6;

class FontList {
public:
    struct Entry {
        std::string name;
        bool recent = false;  // an entry of the recent section
        bool operator==(const Entry&) const = default;
    };

    // A family keeps the kind it was first added with.
    void AddFont(const std::string& name, FontKind kind);
    // Builds the sorted part of the list from the families added, by a
    // case-insensitive order; recent entries are dropped.
    void Fill();

    // The name was chosen: it goes to the top of the recent section. Answers
    // the entry to select afterwards (`selected` moved with the list), or
    // `selected` itself for a name that is no family.
    int AddRecent(const std::string& name, int selected);

    // Whether leaving the box must restore the text it had on focus: nothing
    // selected and no entry equal to the text.
    bool MustRestoreText(std::string_view text, int selected) const;

    // The entry under which the double line is drawn: the last recent one.
    bool IsLastRecent(int index) const;

    const std::vector<Entry>& entries() const { return m_entries; }
    bool Contains(const std::string& name) const { return m_fonts.count(name) != 0; }
    FontKind KindOf(const std::string& name) const;
    bool IsRecent(const std::string& name) const;

private:
    struct Font {
        FontKind kind = FontKind::Other;
        bool recent = false;
    };
    std::map<std::string, Font> m_fonts;
    std::vector<Entry> m_entries;
};

}  // namespace controls
