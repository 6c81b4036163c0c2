// Feeds arbitrary bytes to the in-memory unzipper; what it unpacks must pack
// and unpack again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "output/zip_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entry = output::UnzipFirstEntryFromMemory(bytes, 1 << 20);
    if (entry) {
        const auto packed = output::ZipBufferToMemory(*entry);
        if (!packed)
            std::abort();
        const auto again = output::UnzipFirstEntryFromMemory(*packed, 1 << 20);
        if (!again || *again != *entry)
            std::abort();
    }
    return 0;
}
