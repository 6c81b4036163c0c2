#pragma once
// The folder browser of the dialogs' browse buttons. With a file pattern its
// OK is enabled only while the selected folder holds a matching entry;
// without one any folder will do. While open, the folder follows the
// selection with a trailing separator; after OK it is the chosen folder
// without one (a root keeps its "/").
#include <filesystem>
#include <string>

class CBrowseFolder {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr size_t kStatusChars = 35;

    explicit CBrowseFolder(std::string initial = {}, std::string pattern = {})
        : m_strInitial(std::move(initial)), m_strFilePattern(std::move(pattern)) {}

    // The text shown while the browser opens; the folder starts as the initial one.
    std::string OnInitialized();
    // A new selection: the folder follows it; the status text and whether OK
    // is enabled come back.
    struct Selection {
        std::string status;
        bool ok_enabled = false;
    };
    Selection OnSelChanged(const std::string& path);
    // The end of the browser: kOk with the chosen folder, kCancel otherwise
    // (the folder then keeps what it held last).
    int Finish(bool accepted, const std::string& chosen);

    std::string GetFolder() const { return m_strFolder; }
    const std::string& Initial() const { return m_strInitial; }
    const std::string& Pattern() const { return m_strFilePattern; }

    // More than 35 characters become the first 35 and "...".
    static std::string ShortenStatus(const std::string& text);
    // Whether `folder` holds an entry matching `pattern` (letter case
    // ignored); an empty pattern matches any existing folder.
    static bool FolderMatches(const std::filesystem::path& folder, const std::string& pattern);

private:
    std::string m_strInitial;
    std::string m_strFilePattern;
    std::string m_strFolder;
};
