#pragma once
// What the style open dialog shows of a style file without reading it: the
// description and the name of the style's picture, from the leading fields
// of grading files (magic 0xAAAAAAAA, names ending "ptn") and of
// design-and-grading files (magic 0xB5686E9D, any other ending).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace styleio {

struct StyleInfo {
    bool has_description = false;  // false: the layout stopped before it
    std::string description;       // UTF-8
    std::string picture;           // as stored (UTF-8); empty when none was read
};

// Strings longer than this are refused as damage: no description or picture
// name comes near it.
inline constexpr size_t kMaxStyleInfoText = 64 * 1024;

// The fields from `bytes`, the start of the file (what is missing reads as
// the layout stopping early).
StyleInfo ReadStyleInfo(std::string_view bytes, bool grading_layout);
// The layout by the exact ending "ptn" of the path; nullopt when the file
// cannot be opened.
std::optional<StyleInfo> ReadStyleInfo(const std::filesystem::path& path);

// The picture a style names, resolved like every stored path: the style's
// folder first for a relative name or a Windows path found there by name,
// then the stored path itself. Only a regular file of at most
// `max_bytes` is given; anything else (a folder, a FIFO, a device, a huge
// file) gives nullopt and the dialog shows its cross.
inline constexpr std::uintmax_t kMaxStylePictureBytes = std::uintmax_t{64} << 20;
std::optional<std::filesystem::path> LocateStylePicture(std::string_view stored, const std::filesystem::path& style_path,
                                                        std::uintmax_t max_bytes = kMaxStylePictureBytes);

}  // namespace styleio
