#include "platform/string_table.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace platform {
namespace {

std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += s[i]; break;
        }
    }
    return out;
}

}  // namespace

Status StringTable::load_text(std::string_view text, std::string_view origin) {
    size_t pos = 0;
    int line_no = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const size_t tab = line.find('\t');
        int id = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + (tab == std::string_view::npos ? line.size() : tab), id);
        if (tab == std::string_view::npos || ec != std::errc() || ptr != line.data() + tab)
            return Status::error(std::string(origin) + ":" + std::to_string(line_no) + ": expected <id><TAB><text>");
        m_texts[id] = unescape(line.substr(tab + 1));
    }
    return {};
}

Status StringTable::load_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt")
            files.push_back(it->path());
    if (ec)
        return Status::error("cannot read string folder " + folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto bytes = read_file(f, 16u << 20);
        if (!bytes)
            return bytes.status();
        if (Status st = load_text(*bytes, f.filename().string()); !st)
            return st;
    }
    return {};
}

const std::string& StringTable::get(int id) const {
    static const std::string empty;
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? empty : it->second;
}

StringTable& strings() {
    static StringTable table;
    static std::once_flag loaded;
    std::call_once(loaded, [] { (void)table.load_folder(resource_folder() / "strings" / "zh"); });
    return table;
}

}  // namespace platform
