#pragma once
// Saved dialog rectangles in "VX_YQM_DIALOG_POS.ini": one section per
// interface language ("CHINESE_GB_YQM_DIALOG_POS", ...), one key per dialog
// template id ("IDD_MARKERDEF"), values "left,top,right,bottom" in screen
// pixels. Section "WINDOWS_DEVICE_CAP" records the screen size the rectangles
// were made for. The Qt side moves or centres the window; this decides which.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace appcore {

struct DialogRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const DialogRect&) const = default;
};

enum class DialogPlacement {
    Centre,        // centre on the owner
    KeepTemplate,  // leave the window where its layout put it
    Move,          // move to DialogRestore::rect
};

struct DialogRestore {
    DialogPlacement placement = DialogPlacement::Centre;
    DialogRect rect;
};

// The program's file (platform::settings_file).
std::filesystem::path dialog_pos_file();

// From the interface language's primary and sub-language ids.
std::string dialog_pos_section(int primary_language, int sub_language);

// The value text as stored: "l,t,r,b".
std::string format_dialog_rect(const DialogRect& rect);
// Empty: centre; fewer than three commas: keep the template's place; else the
// four numbers the way atoi reads them (non-numbers are 0).
DialogRestore parse_dialog_rect(std::string_view value);

// With "Settings" / "UseLastDlgPosition" off nothing is read and the dialog is centred.
DialogRestore restore_dialog_pos(const std::filesystem::path& file, bool use_last_position,
                                 std::string_view section, std::string_view key);
// With the option off nothing is written.
Status save_dialog_pos(const std::filesystem::path& file, bool use_last_position, std::string_view section,
                       std::string_view key, const DialogRect& rect);

// At the main frame's creation: when the recorded screen size differs from the
// current one, the whole file is deleted so that no dialog opens off-screen.
// Returns "IS_VALID_USING_LAST_WND_POS" as then read (0 when absent).
int32_t check_screen_record(const std::filesystem::path& file, int32_t screen_width, int32_t screen_height);
Status write_screen_record(const std::filesystem::path& file, int32_t screen_width, int32_t screen_height,
                           int32_t use_last_wnd_pos);

}  // namespace appcore
