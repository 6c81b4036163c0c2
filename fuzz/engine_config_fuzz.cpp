// Feeds arbitrary bytes to the engine's parameter file reader (the reader of
// "config.cfg"), as UTF-8 and as the UTF-16LE it writes, with an entry of
// every type. A load must leave a store that saves and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/support/files.h"
#include "engine/support/param_store.h"

namespace {

struct fields_t {
    char utf8_buffer[32] = {};
    std::string utf8;
    char16_t utf16_buffer[16] = {};
    std::u16string utf16;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
};

void add_fields(qlk::param_store_t& store, fields_t& f) {
    qlk::param_section_t& s = qlk::store_add_section(store, "QLK");
    qlk::section_add_entry(s, std::span<char>(f.utf8_buffer), "tqrw_text");
    qlk::section_add_entry(s, &f.utf8, "utf8");
    qlk::section_add_entry(s, std::span<char16_t>(f.utf16_buffer), "utf16_buffer");
    qlk::section_add_entry(s, &f.utf16, "utf16");
    qlk::section_add_entry(s, &f.u8, "u8");
    qlk::section_add_entry(s, &f.u16, "u16");
    qlk::section_add_entry(s, &f.u32, "u32");
    qlk::section_add_entry(s, &f.u64, "u64");
    qlk::section_add_entry(s, &f.i8, "i8");
    qlk::section_add_entry(s, &f.i16, "i16");
    qlk::section_add_entry(s, &f.i32, "tqrw_min_area_pr");
    qlk::section_add_entry(s, &f.i64, "i64");
    qlk::section_add_entry(s, &f.f, "f");
    qlk::section_add_entry(s, &f.d, "d");
    qlk::section_add_text_entry(s, "tqrw_imp_min_area_pr", "33");
}

void write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vx_engine_config_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "config.cfg";
    const std::string utf16 = qlk::encode_utf16le_text(bytes);
    for (int pass = 0; pass < 2; ++pass) {
        write(file, pass == 0 ? bytes : std::string_view(utf16));
        qlk::param_store_t store;
        qlk::store_init(store);
        fields_t fields;
        add_fields(store, fields);
        (void)qlk::store_load(store, file);
        // What was read saves and reads back in full.
        if (!qlk::store_save(store, file))
            std::abort();
        qlk::param_store_t reread;
        qlk::store_init(reread);
        fields_t again;
        add_fields(reread, again);
        if (!qlk::store_load(reread, file))
            std::abort();
        (void)qlk::store_reformat_file(file);
        qlk::store_release(store);
        qlk::store_release(reread);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
