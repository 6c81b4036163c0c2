// Feeds arbitrary bytes, behind the magic, to the reader of grading style files (0xAAAAAAAA).
#include "style_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return read_style_behind_magic(static_cast<uint32_t>(styleio::kMagicGrading), data, size);
}
