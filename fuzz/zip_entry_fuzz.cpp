// Feeds arbitrary bytes to the in-memory unzipper; what it unpacks must pack
// and unpack again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/zip_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entry = platform::unzip_first_entry_from_memory(bytes, 1 << 20);
    if (entry) {
        const auto packed = platform::zip_buffer_to_memory(*entry);
        if (!packed)
            std::abort();
        const auto again = platform::unzip_first_entry_from_memory(*packed, 1 << 20);
        if (!again || *again != *entry)
            std::abort();
    }
    return 0;
}
