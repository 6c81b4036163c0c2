#include "appcore/dialog_pos.h"

#include <algorithm>
#include <cstdint>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace appcore {
namespace {

constexpr std::string_view kScreenSection = "WINDOWS_DEVICE_CAP";
// The reads went into 128-character buffers.
constexpr size_t kMaxValue = 127;
constexpr std::string_view kBlanks = " \t\r\n";

// atoi: blanks, a sign, decimal digits; the rest is ignored. Wraps at 32 bits
// rather than overflowing.
int32_t read_decimal(std::string_view s) {
    s.remove_prefix(std::min(s.find_first_not_of(kBlanks), s.size()));
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    uint32_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

std::string read_value(const platform::IniFile& ini, std::string_view section, std::string_view key) {
    std::string value = ini.get_string(section, key);
    if (value.size() > kMaxValue)
        value.resize(kMaxValue);
    return value;
}

}  // namespace

std::filesystem::path dialog_pos_file() { return platform::settings_file("VX_YQM_DIALOG_POS.ini"); }

std::string dialog_pos_section(int primary_language, int sub_language) {
    std::string name;
    switch (primary_language) {
    case 4: name = sub_language == 2 ? "CHINESE_GB" : "CHINESE_BIG5"; break;
    case 10: name = sub_language == 9 ? "SPALISH_COLAMBIA" : "SPALISH"; break;
    case 21: name = "POLISH"; break;
    case 30: name = "THAI"; break;
    default: name = "ENGLISH"; break;
    }
    return name + "_YQM_DIALOG_POS";
}

std::string format_dialog_rect(const DialogRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

DialogRestore parse_dialog_rect(std::string_view value) {
    if (value.find_first_not_of(kBlanks) == std::string_view::npos)
        return {DialogPlacement::Centre, {}};
    int32_t numbers[4];
    for (int i = 0; i < 3; ++i) {
        const size_t comma = value.find(',');
        if (comma == std::string_view::npos)
            return {DialogPlacement::KeepTemplate, {}};
        numbers[i] = read_decimal(value.substr(0, comma));
        value.remove_prefix(comma + 1);
    }
    numbers[3] = read_decimal(value);
    return {DialogPlacement::Move, {numbers[0], numbers[1], numbers[2], numbers[3]}};
}

DialogRestore restore_dialog_pos(const std::filesystem::path& file, bool use_last_position,
                                 std::string_view section, std::string_view key) {
    if (!use_last_position)
        return {DialogPlacement::Centre, {}};
    return parse_dialog_rect(read_value(platform::IniFile(file), section, key));
}

Status save_dialog_pos(const std::filesystem::path& file, bool use_last_position, std::string_view section,
                       std::string_view key, const DialogRect& rect) {
    if (!use_last_position)
        return {};
    platform::IniFile ini(file);
    ini.write_string(section, key, format_dialog_rect(rect));
    return ini.save();
}

int32_t check_screen_record(const std::filesystem::path& file, int32_t screen_width, int32_t screen_height) {
    const platform::IniFile ini(file);
    const std::string width = read_value(ini, kScreenSection, "DEVICEWIDTH");
    const std::string height = read_value(ini, kScreenSection, "DEVICEHEIGHT");
    if (!width.empty() && !height.empty() &&
        (read_decimal(width) != screen_width || read_decimal(height) != screen_height)) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return 0;
    }
    return read_decimal(read_value(ini, kScreenSection, "IS_VALID_USING_LAST_WND_POS"));
}

Status write_screen_record(const std::filesystem::path& file, int32_t screen_width, int32_t screen_height,
                           int32_t use_last_wnd_pos) {
    platform::IniFile ini(file);
    ini.write_int(kScreenSection, "DEVICEWIDTH", screen_width);
    ini.write_int(kScreenSection, "DEVICEHEIGHT", screen_height);
    ini.write_int(kScreenSection, "IS_VALID_USING_LAST_WND_POS", use_last_wnd_pos);
    return ini.save();
}

}  // namespace appcore
