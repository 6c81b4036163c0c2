// Feeds arbitrary bytes to the size library reader; a library that reads must
// survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/size_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = SizeLibrary::Parse(text);
    if (read) {
        auto again = SizeLibrary::Parse(read->Format());
        if (!again || again->m_series != read->m_series)
            std::abort();
    }
    return 0;
}
