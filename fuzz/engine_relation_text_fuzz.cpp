// Any byte string goes through the relation parser; whatever parses must be
// written, parsed again and written to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/geometry/relation_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    qlk::relation_parser_t parser;
    qlk::relation_parser_init(parser);
    qlk::relation_desc_t desc;
    if (qlk::parse_relation_text(parser, desc, text.c_str())) {
        std::string once, twice;
        qlk::write_relation_text(desc, once);
        qlk::relation_desc_t again;
        if (!qlk::parse_relation_text(parser, again, once.c_str()))
            std::abort();
        qlk::write_relation_text(again, twice);
        if (once != twice)
            std::abort();
        qlk::free_relation_list(again);
    }
    qlk::free_relation_list(desc);
    qlk::relation_parser_free(parser);
    return 0;
}
