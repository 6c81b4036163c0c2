#pragma once
// The main window's placement as the profile keeps it ("Settings" /
// "WindowPos"): "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" of flags, show command,
// minimised x and y, maximised x and y and the normal rectangle's left, top,
// right and bottom, in screen pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct WindowPlacement {
    uint32_t flags = 0;     // 2: restore to maximised
    uint32_t show_cmd = 1;  // 1 normal, 2 minimised, 3 maximised
    int32_t min_x = -1;
    int32_t min_y = -1;
    int32_t max_x = -1;
    int32_t max_y = -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

inline constexpr uint32_t kPlacementRestoreToMaximised = 2;
inline constexpr uint32_t kShowNormal = 1;
inline constexpr uint32_t kShowMinimised = 2;
inline constexpr uint32_t kShowMaximised = 3;

std::string format_window_placement(const WindowPlacement& placement);
// Nothing unless all ten numbers are read, as a scan of the format reads them
// (leading blanks skipped, text after the tenth ignored).
std::optional<WindowPlacement> parse_window_placement(std::string_view text);
