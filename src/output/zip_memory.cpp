#include "output/zip_memory.h"

#include "platform/zip_memory.h"

namespace output {

Result<std::string> ZipBufferToMemory(std::string_view data) {
    return platform::zip_buffer_to_memory(data);
}

Result<std::string> UnzipFirstEntryFromMemory(std::string_view archive, std::uint64_t max_bytes) {
    return platform::unzip_first_entry_from_memory(archive, max_bytes);
}

}  // namespace output
