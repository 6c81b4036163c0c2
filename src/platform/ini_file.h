#pragma once
// Profile (INI) files with the semantics of the Win32 private-profile calls:
// sections and keys match case-insensitively, the first match wins, a missing
// file, section or key gives the caller's default, and integers parse the way
// GetPrivateProfileInt parses them. Comments and the order of lines survive a
// rewrite. Files are written in UTF-8; a file that is not UTF-8 is read as GBK.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// GetPrivateProfileInt's conversion: leading blanks, an optional sign, an
// optional 0x / 0o / 0b prefix, then digits up to the first that does not fit.
// "12abc" gives 12, "-3" gives -3, "abc" gives 0. Empty text gives nullopt
// (the caller's default applies).
std::optional<int> parse_profile_int(std::string_view text);

// Locale-free double: "1.5", "-2", "3e2"; anything unparsable gives 0.0.
double parse_profile_double(std::string_view text);

class IniFile {
public:
    IniFile() = default;
    // Reads the file if it exists; a missing file is an empty profile.
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    std::string get_string(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    int get_int(std::string_view section, std::string_view key, int def) const;
    double get_double(std::string_view section, std::string_view key, double def) const;
    bool has_key(std::string_view section, std::string_view key) const;
    bool has_section(std::string_view section) const;

    void write_string(std::string_view section, std::string_view key, std::string_view value);
    void write_int(std::string_view section, std::string_view key, int value);
    // Six decimals, like the original's "%f".
    void write_double(std::string_view section, std::string_view key, double value);
    void delete_key(std::string_view section, std::string_view key);
    void delete_section(std::string_view section);

    std::vector<std::string> sections() const;
    // Keys of the first section of that name, in file order.
    std::vector<std::string> keys(std::string_view section) const;

    // Parses profile text (UTF-8 or GBK) in place of the current content.
    void parse(std::string_view bytes);
    std::string to_text() const;

    bool modified() const { return m_modified; }
    // Writes to path() atomically; a profile that was never changed is not rewritten.
    Status save();
    Status save_as(const std::filesystem::path& path);

private:
    struct Line {
        std::string text;     // the line as it stands in the file
        std::string key;      // empty for comments, blank lines and section heads
        std::string value;
    };
    struct Section {
        std::string name;
        std::string head;     // the head line as written, "" for lines before any head
        std::vector<Line> lines;
    };

    Section* find_section(std::string_view name);
    const Section* find_section(std::string_view name) const;
    static const Line* find_key(const Section& s, std::string_view key);

    std::filesystem::path m_path;
    std::vector<Section> m_sections;
    bool m_modified = false;
};

}  // namespace platform
