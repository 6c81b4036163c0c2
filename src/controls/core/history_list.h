#pragma once
// The history of a grid column's combo editor: a text file with one entry a
// line. The files live in the data folder: the program folder is not
// writable once the program is installed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// Longest line read as one entry; a longer line gives several entries.
inline constexpr size_t kHistoryLineChars = 999;

// The file of a history name in `folder`; nullopt for a name that is empty,
// holds a separator or "..", so a grid cannot reach outside the folder.
std::optional<std::filesystem::path> history_file_path(const std::filesystem::path& folder,
                                                       std::string_view name);

class HistoryList {
public:
    HistoryList() = default;
    // No file: the list stays empty and nothing is recorded.
    explicit HistoryList(std::optional<std::filesystem::path> file) : m_file(std::move(file)) {}

    // Reads the file: every non-empty line, sorted as the combo list shows
    // them (case-insensitive). A missing file leaves the list empty.
    void Load();
    const std::vector<std::string>& items() const { return m_items; }

    // The end of an edit: the typed text trimmed at both ends; when it is not
    // empty and no item equals it exactly (case counts), it is appended to
    // the file (the first text creates the file). The list is not changed.
    std::string EndEdit(std::string_view typed);

private:
    bool append(const std::string& text) const;

    std::optional<std::filesystem::path> m_file;
    std::vector<std::string> m_items;
};

}  // namespace controls
