#include "controls/core/history_list.h"

#include <algorithm>
#include <fstream>

namespace controls {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int compare_ci(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i] >= 'A' && a[i] <= 'Z' ? a[i] - 'A' + 'a' : a[i]);
        const auto cb = static_cast<unsigned char>(b[i] >= 'A' && b[i] <= 'Z' ? b[i] - 'A' + 'a' : b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

std::optional<std::filesystem::path> history_file_path(const std::filesystem::path& folder, std::string_view name) {
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return folder / std::string(name);
}

void HistoryList::Load() {
    m_items.clear();
    if (!m_file)
        return;
    std::ifstream in(*m_file, std::ios::binary);
    if (!in)
        return;
    std::string line;
    while (std::getline(in, line)) {
        // Files written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (size_t at = 0; at < line.size(); at += kHistoryLineChars)
            m_items.push_back(line.substr(at, kHistoryLineChars));
    }
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const std::string& a, const std::string& b) { return compare_ci(a, b) < 0; });
}

std::string HistoryList::EndEdit(std::string_view typed) {
    size_t first = 0;
    size_t last = typed.size();
    while (first < last && is_blank(typed[first]))
        ++first;
    while (last > first && is_blank(typed[last - 1]))
        --last;
    std::string text(typed.substr(first, last - first));
    if (!text.empty() && std::find(m_items.begin(), m_items.end(), text) == m_items.end())
        append(text);
    return text;
}

bool HistoryList::append(const std::string& text) const {
    if (!m_file)
        return false;
    // An empty list starts the file afresh, as the first entry creates it.
    std::ofstream out(*m_file, m_items.empty() ? std::ios::binary | std::ios::trunc
                                                 : std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out << text << '\n';
    return static_cast<bool>(out);
}

}  // namespace controls
