// Feeds arbitrary bytes to the dialog position reader, both as one stored
// value and as a whole "VX_YQM_DIALOG_POS.ini". A rectangle that was read
// must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "appcore/dialog_pos.h"

namespace {

void check_round_trip(const appcore::DialogRestore& r) {
    if (r.placement != appcore::DialogPlacement::Move)
        return;
    const appcore::DialogRestore again = appcore::parse_dialog_rect(appcore::format_dialog_rect(r.rect));
    if (again.placement != appcore::DialogPlacement::Move || !(again.rect == r.rect))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_round_trip(appcore::parse_dialog_rect(bytes));

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vx_dialog_pos_fuzz_" + std::to_string(getpid()) + ".ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string section = appcore::dialog_pos_section(4, 2);
    for (const char* key : {"IDD_MARKERDEF", "IDD_OPTIONS", "x"})
        check_round_trip(appcore::restore_dialog_pos(file, true, section, key));
    (void)appcore::check_screen_record(file, 1920, 1080);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return 0;
}
