#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// A path as the original program stored it ("D:\m\a.mkr") made local: the
// separators become '/', and a drive letter or UNC host is dropped so the rest
// reads as an absolute path. Relative paths stay relative.
std::filesystem::path from_windows_path(std::string_view stored);

// The entry of `folder` whose name equals `name` ignoring ASCII case; the
// exact name wins when both exist.
std::optional<std::filesystem::path> find_in_folder_ci(const std::filesystem::path& folder,
                                                       std::string_view name);

// Resolves every component case-insensitively where the exact one is missing.
std::optional<std::filesystem::path> resolve_path_ci(const std::filesystem::path& path);

// Finds a file named in another file: the stored path itself, else the same
// file name in each of `search_folders` in turn (case-insensitively).
std::optional<std::filesystem::path> locate_stored_file(
    std::string_view stored, std::initializer_list<std::filesystem::path> search_folders);

// Folder of the running program (holds libqlk.so and resources/).
std::filesystem::path program_folder();

// $XDG_CONFIG_HOME/vx_yqm (or ~/.config/vx_yqm), created on first use.
std::filesystem::path data_folder();

// The program's resources: <program folder>/resources, else the source tree's.
std::filesystem::path resource_folder();

// A settings file: beside the program when present there, else in the data folder.
std::filesystem::path settings_file(std::string_view name);

}  // namespace platform
