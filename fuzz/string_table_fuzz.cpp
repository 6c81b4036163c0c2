// Feeds arbitrary bytes to the string table reader: bad lines are refused or
// skipped, never a crash, and a table that read keeps serving texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::StringTable table;
    (void)table.load_text(bytes, "fuzz");
    for (const int id : {0, 1, 100, 57600, 61440, -1, 2147483647})
        (void)table.get(id).size();
    return 0;
}
