// Feeds arbitrary bytes, behind the magic, to the reader of design-and-grading
// style files; the first input byte picks the B or E layout.
#include "style_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool e_layout = size > 0 && (data[0] & 1) != 0;
    if (size > 0) {
        ++data;
        --size;
    }
    return read_style_behind_magic(
        static_cast<uint32_t>(e_layout ? styleio::kMagicDesignE : styleio::kMagicDesignB), data, size);
}
