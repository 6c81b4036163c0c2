#include "controls/core/browse_folder.h"

#include <fnmatch.h>

#include <system_error>

#include "controls/core/char_count.h"

namespace fs = std::filesystem;

std::string CBrowseFolder::ShortenStatus(const std::string& text) {
    if (controls::CountChars(text) <= kStatusChars)
        return text;
    return controls::FirstChars(text, kStatusChars) + "...";
}

bool CBrowseFolder::FolderMatches(const fs::path& folder, const std::string& pattern) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    if (pattern.empty())
        return true;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (fnmatch(pattern.c_str(), it->path().filename().c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

std::string CBrowseFolder::OnInitialized() {
    m_strFolder = m_strInitial;
    return ShortenStatus(m_strInitial);
}

CBrowseFolder::Selection CBrowseFolder::OnSelChanged(const std::string& path) {
    m_strFolder = path;
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
    return {ShortenStatus(m_strFolder), FolderMatches(path, m_strFilePattern)};
}

int CBrowseFolder::Finish(bool accepted, const std::string& chosen) {
    if (!accepted || chosen.empty())
        return kCancel;
    std::string folder = chosen;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    m_strFolder = folder;
    return kOk;
}
