#include "platform/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

std::filesystem::path from_windows_path(std::string_view stored) {
    std::string s(stored);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        s.erase(0, 2);
        if (s.empty() || s.front() != '/')
            s.insert(s.begin(), '/');
    } else if (s.rfind("//", 0) == 0) {
        const size_t host_end = s.find('/', 2);
        s = host_end == std::string::npos ? "/" : s.substr(host_end);
    }
    return std::filesystem::path(s);
}

std::optional<std::filesystem::path> find_in_folder_ci(const std::filesystem::path& folder,
                                                       std::string_view name) {
    std::error_code ec;
    const auto exact = folder / std::string(name);
    if (std::filesystem::exists(exact, ec))
        return exact;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (iequals(it->path().filename().string(), name))
            return it->path();
    return std::nullopt;
}

std::optional<std::filesystem::path> resolve_path_ci(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    std::filesystem::path current = path.is_absolute() ? path.root_path() : std::filesystem::path(".");
    for (const auto& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            current /= "..";
            continue;
        }
        auto next = find_in_folder_ci(current, name);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    if (!path.is_absolute() && current.begin() != current.end() && *current.begin() == ".")
        current = current.lexically_relative(".");
    return current;
}

std::optional<std::filesystem::path> locate_stored_file(
    std::string_view stored, std::initializer_list<std::filesystem::path> search_folders) {
    const auto local = from_windows_path(stored);
    if (auto found = resolve_path_ci(local))
        return found;
    const std::string name = local.filename().string();
    if (name.empty())
        return std::nullopt;
    for (const auto& folder : search_folders)
        if (auto found = find_in_folder_ci(folder, name))
            return found;
    return std::nullopt;
}

std::filesystem::path program_folder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path data_folder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    const auto folder = base / "vx_yqm";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::filesystem::path resource_folder() {
    std::error_code ec;
    const auto beside = program_folder() / "resources";
    if (std::filesystem::is_directory(beside, ec))
        return beside;
#ifdef VX_SOURCE_RESOURCES
    return std::filesystem::path(VX_SOURCE_RESOURCES);
#else
    return beside;
#endif
}

std::filesystem::path settings_file(std::string_view name) {
    std::error_code ec;
    const auto beside = program_folder() / std::string(name);
    if (std::filesystem::exists(beside, ec))
        return beside;
    return data_folder() / std::string(name);
}

}  // namespace platform
