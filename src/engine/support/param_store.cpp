#include "engine/support/param_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/support/files.h"
#include "engine/support/text.h"

namespace qlk {
namespace {

constexpr std::string_view empty_marker = "#";
constexpr std::string_view version_section_name = "APP_PARAMS_VER";
constexpr std::string_view version_key = "app_params->ver";

// The file as the profile functions see it: sections and keys match without
// regard to ASCII case and the first match wins.
struct profile_t {
    struct section_t {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    std::vector<section_t> sections;

    const std::string* find(std::string_view section, std::string_view key) const {
        for (const section_t& s : sections) {
            if (!iequals_ascii(s.name, section))
                continue;
            for (const auto& [k, v] : s.keys)
                if (iequals_ascii(k, key))
                    return &v;
            return nullptr;
        }
        return nullptr;
    }
};

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

profile_t parse_profile(const std::vector<std::string>& lines) {
    profile_t profile;
    profile_t::section_t* current = nullptr;
    for (const std::string& raw : lines) {
        const std::string_view line = trim_blanks(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            profile.sections.push_back(
                {std::string(trim_blanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1))),
                 {}});
            current = &profile.sections.back();
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos)
            continue;
        current->keys.emplace_back(std::string(trim_blanks(line.substr(0, eq))),
                                   std::string(unquote(trim_blanks(line.substr(eq + 1)))));
    }
    return profile;
}

param_type type_of(const param_ref& ref) {
    const int index = static_cast<int>(ref.index());
    return static_cast<param_type>(index < 5 ? index : index + 3);
}

template <class T>
bool parse_integer(std::string_view text, T& out) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || (std::is_unsigned_v<T> && text.front() == '-'))
        return false;
    T value{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// Parsed at the field's own precision, so the shortest text of a float
// comes back as the same float.
template <class T>
bool parse_real(std::string_view text, T& out) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || std::isinf(value))
        return false;
    out = value;
    return true;
}

void copy_to_buffer(std::span<char> buffer, std::string_view text) {
    if (buffer.empty())
        return;
    const size_t n = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.data(), n, buffer.data());
    buffer[n] = '\0';
}

void copy_to_buffer(std::span<char16_t> buffer, std::u16string_view text) {
    if (buffer.empty())
        return;
    const size_t n = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.data(), n, buffer.data());
    buffer[n] = u'\0';
}

// "%.9f" with its trailing zeros cut (one kept after the point), as long as
// that reads back to the same value; else the shortest text that does.
template <class T>
std::string real_text(T value) {
    std::string fixed;
    append_fixed(fixed, static_cast<double>(value), 9);
    if (fixed.find('.') != std::string::npos) {
        while (fixed.back() == '0')
            fixed.pop_back();
        if (fixed.back() == '.')
            fixed += '0';
    }
    T back = 0;
    if (std::isnan(value) ||
        (fixed.size() <= 40 && parse_real(fixed, back) && back == value && std::signbit(back) == std::signbit(value)))
        return fixed;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

template <class T>
std::string integer_text(T value) {
    std::string out;
    if constexpr (std::is_signed_v<T>)
        append_int(out, value);
    else
        append_uint(out, value);
    return out;
}

bool entry_read(param_entry_t& entry, const profile_t& profile, std::string_view section) {
    const std::string* found = profile.find(section, entry.key);
    if (!found || found->empty())
        return false;
    std::string_view text = *found;
    // The profile functions hand a comment behind the value over with it.
    text = text.substr(0, text.find(';'));
    if (entry.type <= param_utf16_string && trim_blanks(text) == empty_marker)
        text = {};
    if (entry.type == param_text) {
        entry.value_text = std::string(text);
        return true;
    }
    return entry_parse_text(entry, text);
}

bool read_section(param_section_t& section, const profile_t& profile) {
    bool all = true;
    for (param_entry_t& e : section.entries)
        all = entry_read(e, profile, section.name) && all;
    return all;
}

void format_key_line(std::string_view line, std::string& out) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        out += line;
        out += "\n\n";
        return;
    }
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    out += key;
    if (key.empty() || key.back() != ' ')
        out += ' ';
    out += '=';
    if (value.empty() || value.front() != ' ')
        out += ' ';
    out += value;
    out += "\n\n";
}

}  // namespace

void store_init(param_store_t& store) {
    store.current_version = 3;
    store.stored_version = -1;
    store.name.clear();
    store.sections.clear();
    store.version_check = true;
    store.version_section = {};
    store.version_section.order_key = -1;
    store.version_section.name = std::string(version_section_name);
    section_add_entry(store.version_section, &store.stored_version, version_key);
}

void store_release(param_store_t& store) {
    store.sections.clear();
    store.version_section = {};
    store.name.clear();
}

param_section_t& store_add_section(param_store_t& store, std::string_view name) {
    param_section_t& s = store.sections.emplace_back();
    s.name = ascii_upper(name);
    return s;
}

void section_add_entry(param_section_t& section, param_ref value, std::string_view key,
                       std::string_view comment) {
    param_entry_t& e = section.entries.emplace_back();
    e.type = type_of(value);
    e.value = value;
    e.key = std::string(key);
    e.comment = std::string(comment);
}

void section_add_text_entry(param_section_t& section, std::string_view key, std::string_view text,
                            std::string_view comment) {
    section_add_entry(section, std::monostate{}, key, comment);
    section.entries.back().value_text = std::string(text);
}

void sort_sections(std::deque<param_section_t>& sections) {
    std::sort(sections.begin(), sections.end(), [](const param_section_t& a, const param_section_t& b) {
        if (a.order_key != b.order_key)
            return a.order_key < b.order_key;
        return utf8_to_utf16(a.name) < utf8_to_utf16(b.name);
    });
}

bool entry_parse_text(param_entry_t& entry, std::string_view text) {
    text = trim_blanks(text);
    return std::visit(
        [text](auto& ref) -> bool {
            using R = std::decay_t<decltype(ref)>;
            if constexpr (std::is_same_v<R, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<R, std::span<char>>) {
                copy_to_buffer(ref, text);
                return true;
            } else if constexpr (std::is_same_v<R, std::string*>) {
                *ref = std::string(text);
                return true;
            } else if constexpr (std::is_same_v<R, std::span<char16_t>>) {
                copy_to_buffer(ref, utf8_to_utf16(text));
                return true;
            } else if constexpr (std::is_same_v<R, std::u16string*>) {
                *ref = utf8_to_utf16(text);
                return true;
            } else if constexpr (std::is_same_v<R, float*> || std::is_same_v<R, double*>) {
                return parse_real(text, *ref);
            } else {
                return parse_integer(text, *ref);
            }
        },
        entry.value);
}

std::string entry_to_text(const param_entry_t& entry) {
    return std::visit(
        [&entry](const auto& ref) -> std::string {
            using R = std::decay_t<decltype(ref)>;
            if constexpr (std::is_same_v<R, std::monostate>) {
                return entry.value_text;
            } else if constexpr (std::is_same_v<R, std::span<char>>) {
                return std::string(ref.data(), std::find(ref.begin(), ref.end(), '\0') - ref.begin());
            } else if constexpr (std::is_same_v<R, std::string*>) {
                return *ref;
            } else if constexpr (std::is_same_v<R, std::span<char16_t>>) {
                return utf16_to_utf8(
                    std::u16string_view(ref.data(), std::find(ref.begin(), ref.end(), u'\0') - ref.begin()));
            } else if constexpr (std::is_same_v<R, std::u16string*>) {
                return utf16_to_utf8(*ref);
            } else if constexpr (std::is_same_v<R, float*> || std::is_same_v<R, double*>) {
                return real_text(*ref);
            } else {
                return integer_text(*ref);
            }
        },
        entry.value);
}

void section_write(const param_section_t& section, std::string& out) {
    bool first = true;
    for (const param_entry_t& e : section.entries) {
        std::string value = entry_to_text(e);
        if (!e.comment.empty()) {
            if (e.comment.front() != ';')
                value += "; ";
            value += e.comment;
        }
        // Appending to the empty string, not assigning: GCC 12 warns
        // (-Wrestrict) on the inlined assignment of a short constant.
        if (value.empty())
            value += empty_marker;
        if (first) {
            out += '[';
            out += section.name;
            out += "]\n";
            first = false;
        }
        out += e.key;
        out += '=';
        out += value;
        out += '\n';
    }
}

bool store_load(param_store_t& store, const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::vector<std::string> lines;
    read_text_lines(path, lines);
    const profile_t profile = parse_profile(lines);
    bool version_ok = true;
    if (store.version_check) {
        store.stored_version = -1;
        version_ok = read_section(store.version_section, profile) &&
                     static_cast<uint32_t>(store.stored_version) == store.current_version;
    }
    bool all = true;
    for (param_section_t& s : store.sections)
        all = read_section(s, profile) && all;
    return version_ok && all;
}

bool store_save(param_store_t& store, const std::filesystem::path& path) {
    store.stored_version = static_cast<int32_t>(store.current_version);
    std::string text;
    section_write(store.version_section, text);
    for (const param_section_t& s : store.sections)
        section_write(s, text);
    return write_file_atomically(path, encode_utf16le_text(text));
}

bool store_reformat_file(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    if (!read_text_lines(path, lines))
        return false;
    std::string out;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (line.front() == '[') {
            out += line;
            out += "\n\n";
        } else if (line.front() == ';') {
            out += line;
            out += '\n';
        } else if (line.find(';') == std::string::npos) {
            format_key_line(line, out);
        } else {
            const std::string_view rest(line);
            const size_t first_end = rest.find(';');
            for (size_t start = first_end; start != std::string_view::npos;) {
                const size_t next = rest.find(';', start + 1);
                out += ';';
                out += rest.substr(start + 1, next == std::string_view::npos ? next : next - start - 1);
                out += '\n';
                start = next;
            }
            format_key_line(rest.substr(0, first_end), out);
        }
    }
    return write_file_atomically(path, encode_utf16le_text(out));
}

}  // namespace qlk
