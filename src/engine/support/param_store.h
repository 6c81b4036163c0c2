#pragma once
// A typed store of parameter fields read from and written to an
// initialisation-format file. The owner adds one section per record and one
// entry per field; entries point at the fields and never own them.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qlk {

// The type codes of the file's entries.
enum param_type : int {
    param_text = 0,          // the entry's own value text
    param_utf8_buffer = 1,   // fixed char buffer, zero-terminated
    param_utf8_string = 2,
    param_utf16_buffer = 3,  // fixed char16_t buffer, zero-terminated
    param_utf16_string = 4,
    param_u8 = 8,
    param_u16 = 9,
    param_u32 = 10,
    param_u64 = 11,
    param_i8 = 12,
    param_i16 = 13,
    param_i32 = 14,
    param_i64 = 15,
    param_float = 16,
    param_double = 17,
};

using param_ref = std::variant<std::monostate, std::span<char>, std::string*, std::span<char16_t>,
                               std::u16string*, uint8_t*, uint16_t*, uint32_t*, uint64_t*, int8_t*,
                               int16_t*, int32_t*, int64_t*, float*, double*>;

struct param_entry_t {
    param_ref value;
    param_type type = param_text;
    std::string key;         // as given
    std::string value_text;  // the value of a param_text entry
    std::string comment;
};

struct param_section_t {
    int32_t order_key = 0;
    std::string name;  // upper-cased
    std::vector<param_entry_t> entries;
};

struct param_store_t {
    uint32_t current_version = 3;
    int32_t stored_version = -1;  // as read from a file
    std::string name;
    param_section_t version_section;
    std::deque<param_section_t> sections;  // references stay valid while sections are added
    bool version_check = true;
};

void store_init(param_store_t& store);
void store_release(param_store_t& store);
param_section_t& store_add_section(param_store_t& store, std::string_view name);
void section_add_entry(param_section_t& section, param_ref value, std::string_view key,
                       std::string_view comment = {});
void section_add_text_entry(param_section_t& section, std::string_view key, std::string_view text,
                            std::string_view comment = {});
// Order key ascending, then the names by UTF-16 code units.
void sort_sections(std::deque<param_section_t>& sections);

// True when the version section holds the current version and every entry
// was read. A missing or bad entry keeps its field and makes the answer
// false; the other entries are read all the same.
bool store_load(param_store_t& store, const std::filesystem::path& path);
// Writes every section (UTF-16LE, CR LF) in place of the file; a failed save
// leaves the old file as it was.
bool store_save(param_store_t& store, const std::filesystem::path& path);
// Rewrites a saved file into its readable layout: blank lines between
// entries, "key = value", each comment on its own line before its entry.
bool store_reformat_file(const std::filesystem::path& path);

// Entry level, for owners that read single values.
bool entry_parse_text(param_entry_t& entry, std::string_view text);
std::string entry_to_text(const param_entry_t& entry);
// Appends the section's header and entry lines (nothing for no entries).
void section_write(const param_section_t& section, std::string& out);

}  // namespace qlk
