// Feeds arbitrary bytes to the profile (INI) reader. Whatever it reads must
// read back the same after being written out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::IniFile ini;
    ini.parse(bytes);
    platform::IniFile again;
    again.parse(ini.to_text());
    if (again.sections() != ini.sections())
        std::abort();
    for (const std::string& section : ini.sections()) {
        if (again.keys(section) != ini.keys(section))
            std::abort();
        for (const std::string& key : ini.keys(section)) {
            if (again.get_string(section, key) != ini.get_string(section, key))
                std::abort();
            (void)ini.get_int(section, key, -1);
            (void)ini.get_double(section, key, -1.0);
        }
    }
    (void)platform::parse_profile_int(bytes);
    (void)platform::parse_profile_double(bytes);
    // Editing must keep the rest: a written key reads back as written.
    if (!ini.sections().empty()) {
        const std::string section = ini.sections().front();
        ini.write_string(section, "FuzzKey", "value");
        if (ini.get_string(section, "FuzzKey") != "value")
            std::abort();
        ini.delete_section(section);
    }
    return 0;
}
