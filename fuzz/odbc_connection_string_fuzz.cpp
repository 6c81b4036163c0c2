// Connection strings: any field values either build a string that a driver
// manager reads back into exactly the attributes given, or are refused (a
// NUL); any text that parses builds again into a string that parses the same;
// the masked form never shows a password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/odbc.h"

using database::odbc::Attribute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Field values separated by 0x01.
    static const char* const kKeys[] = {"Driver", "Server", "Port", "UID", "PWD", "Database"};
    std::vector<Attribute> attributes;
    size_t start = 0;
    for (const char* key : kKeys) {
        const size_t end = std::min(bytes.find('\x01', start), bytes.size());
        attributes.push_back({key, std::string(bytes.substr(start, end - start))});
        start = end < bytes.size() ? end + 1 : bytes.size();
    }
    auto built = database::odbc::build_connection_string(attributes);
    bool has_nul = false;
    for (const Attribute& a : attributes)
        has_nul |= a.value.find('\0') != std::string::npos;
    if (built.has_value() == has_nul)
        std::abort();
    if (built) {
        auto back = database::odbc::parse_connection_string(*built);
        if (!back || *back != attributes)
            std::abort();
        const std::string& password = attributes[4].value;
        const std::string masked = database::odbc::mask_connection_string(*built);
        if (password.size() > 3 && masked.find("PWD={" + password + "}") != std::string::npos)
            std::abort();
    }

    auto parsed = database::odbc::parse_connection_string(bytes);
    if (parsed) {
        auto again = database::odbc::build_connection_string(*parsed);
        if (again) {
            auto reparsed = database::odbc::parse_connection_string(*again);
            if (!reparsed || *reparsed != *parsed)
                std::abort();
        }
    }
    return 0;
}
