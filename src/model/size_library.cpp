#include "model/size_library.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

constexpr std::uintmax_t kMaxBytes = 1 << 20;

bool valid_text(const std::string& s) {
    return !s.empty() && s.find_first_of("\t\r\n") == std::string::npos;
}

std::vector<std::string> split_tabs(std::string_view line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return out;
        start = tab + 1;
    }
}

}  // namespace

std::filesystem::path SizeLibrary::DefaultPath() {
    return platform::settings_file(kFileName);
}

Result<SizeLibrary> SizeLibrary::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return SizeLibrary();
    auto bytes = platform::read_file(path, kMaxBytes);
    if (!bytes)
        return bytes.status();
    return Parse(*bytes);
}

Status SizeLibrary::Save(const std::filesystem::path& path) const {
    return platform::write_file_atomically(path, Format());
}

Result<SizeLibrary> SizeLibrary::Parse(std::string_view text) {
    SizeLibrary library;
    size_t start = 0;
    int line_no = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields = split_tabs(line);
        Series series{std::move(fields.front()), {}};
        for (size_t i = 1; i < fields.size(); ++i) {
            if (!fields[i].empty())
                series.sizes.push_back(std::move(fields[i]));
        }
        Status put = library.Put(std::move(series));
        if (!put)
            return Status::error(std::string(kFileName) + ": line " + std::to_string(line_no) + ": " + put.detail());
    }
    return library;
}

std::string SizeLibrary::Format() const {
    std::string out;
    for (const Series& s : m_series) {
        out += s.name;
        for (const std::string& size : s.sizes)
            out += '\t' + size;
        out += '\n';
    }
    return out;
}

const SizeLibrary::Series* SizeLibrary::Find(const std::string& name) const {
    const auto it = std::find_if(m_series.begin(), m_series.end(), [&name](const Series& s) { return s.name == name; });
    return it == m_series.end() ? nullptr : &*it;
}

Status SizeLibrary::Put(Series series) {
    if (!valid_text(series.name) || series.name.front() == '#')
        return Status::error("a size series needs a name without tabs or line breaks, not starting with '#'");
    if (!std::all_of(series.sizes.begin(), series.sizes.end(), valid_text))
        return Status::error("size names may not be empty or hold tabs or line breaks");
    for (Series& s : m_series) {
        if (s.name == series.name) {
            s = std::move(series);
            return Status::ok();
        }
    }
    m_series.push_back(std::move(series));
    return Status::ok();
}

bool SizeLibrary::Remove(const std::string& name) {
    const auto it = std::find_if(m_series.begin(), m_series.end(), [&name](const Series& s) { return s.name == name; });
    if (it == m_series.end())
        return false;
    m_series.erase(it);
    return true;
}
