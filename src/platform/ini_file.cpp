#include "platform/ini_file.h"

#include <charconv>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The profile functions hand back a value without one pair of surrounding quotes.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::optional<int> parse_profile_int(std::string_view text) {
    text = trim_blanks(text);
    if (text.empty())
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-' ? !negative : negative;
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        switch (lower(text[i + 1])) {
        case 'x': base = 16; i += 2; break;
        case 'o': base = 8; i += 2; break;
        case 'b': base = 2; i += 2; break;
        default: break;
        }
    }
    uint32_t value = 0;  // wraps like the 32-bit original
    for (; i < text.size(); ++i) {
        const char c = lower(text[i]);
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

double parse_profile_double(std::string_view text) {
    text = trim_blanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    return ec == std::errc() ? value : 0.0;
}

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path)) {
    auto bytes = read_file(m_path, 64u << 20);
    if (bytes)
        parse(*bytes);
}

void IniFile::parse(std::string_view bytes) {
    m_sections.clear();
    m_sections.push_back(Section{});  // lines before the first head
    const std::string text = text_to_utf8(bytes);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view raw(text.data() + pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string_view t = trim_blanks(raw);
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            Section s;
            s.name = std::string(trim_blanks(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
            s.head = std::string(raw);
            m_sections.push_back(std::move(s));
            continue;
        }
        Line line{std::string(raw), {}, {}};
        const size_t eq = t.find('=');
        if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && eq > 0) {
            line.key = std::string(trim_blanks(t.substr(0, eq)));
            line.value = std::string(unquote(trim_blanks(t.substr(eq + 1))));
        }
        m_sections.back().lines.push_back(std::move(line));
    }
    m_modified = false;
}

std::string IniFile::to_text() const {
    std::string out;
    for (const Section& s : m_sections) {
        if (!s.head.empty())
            out += s.head + "\r\n";
        for (const Line& l : s.lines)
            out += l.text + "\r\n";
    }
    return out;
}

IniFile::Section* IniFile::find_section(std::string_view name) {
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (iequals(m_sections[i].name, name))
            return &m_sections[i];
    return nullptr;
}

const IniFile::Section* IniFile::find_section(std::string_view name) const {
    return const_cast<IniFile*>(this)->find_section(name);
}

const IniFile::Line* IniFile::find_key(const Section& s, std::string_view key) {
    for (const Line& l : s.lines)
        if (!l.key.empty() && iequals(l.key, key))
            return &l;
    return nullptr;
}

std::string IniFile::get_string(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    const Section* s = find_section(section);
    const Line* l = s ? find_key(*s, trim_blanks(key)) : nullptr;
    return l ? l->value : std::string(def);
}

int IniFile::get_int(std::string_view section, std::string_view key, int def) const {
    const Section* s = find_section(section);
    const Line* l = s ? find_key(*s, trim_blanks(key)) : nullptr;
    if (!l)
        return def;
    return parse_profile_int(l->value).value_or(def);
}

double IniFile::get_double(std::string_view section, std::string_view key, double def) const {
    const Section* s = find_section(section);
    const Line* l = s ? find_key(*s, trim_blanks(key)) : nullptr;
    return l ? parse_profile_double(l->value) : def;
}

bool IniFile::has_key(std::string_view section, std::string_view key) const {
    const Section* s = find_section(section);
    return s && find_key(*s, trim_blanks(key));
}

bool IniFile::has_section(std::string_view section) const { return find_section(section) != nullptr; }

void IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
    if (m_sections.empty())
        m_sections.push_back(Section{});
    Section* s = find_section(section);
    if (!s) {
        Section fresh;
        fresh.name = std::string(section);
        fresh.head = "[" + fresh.name + "]";
        m_sections.push_back(std::move(fresh));
        s = &m_sections.back();
    }
    const std::string k(trim_blanks(key));
    Line* target = const_cast<Line*>(find_key(*s, k));
    if (!target) {
        // New keys go after the section's last key, ahead of trailing blank lines.
        size_t at = s->lines.size();
        while (at > 0 && trim_blanks(s->lines[at - 1].text).empty())
            --at;
        target = &*s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), Line{});
        target->key = k;
    }
    target->value = std::string(value);
    target->text = target->key + "=" + target->value;
    m_modified = true;
}

void IniFile::write_int(std::string_view section, std::string_view key, int value) {
    write_string(section, key, std::to_string(value));
}

void IniFile::write_double(std::string_view section, std::string_view key, double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    write_string(section, key, ec == std::errc() ? std::string_view(buffer, end - buffer) : "0.000000");
}

void IniFile::delete_key(std::string_view section, std::string_view key) {
    Section* s = find_section(section);
    if (!s)
        return;
    const std::string_view k = trim_blanks(key);
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->key.empty() && iequals(it->key, k)) {
            s->lines.erase(it);
            m_modified = true;
            return;
        }
    }
}

void IniFile::delete_section(std::string_view section) {
    for (size_t i = 1; i < m_sections.size(); ++i) {
        if (iequals(m_sections[i].name, section)) {
            m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(i));
            m_modified = true;
            return;
        }
    }
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (size_t i = 1; i < m_sections.size(); ++i)
        names.push_back(m_sections[i].name);
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = find_section(section))
        for (const Line& l : s->lines)
            if (!l.key.empty())
                names.push_back(l.key);
    return names;
}

Status IniFile::save() {
    if (!m_modified)
        return {};
    Status st = save_as(m_path);
    if (st)
        m_modified = false;
    return st;
}

Status IniFile::save_as(const std::filesystem::path& path) {
    if (path.empty())
        return Status::error("profile has no file name");
    return write_file_atomically(path, to_text());
}

}  // namespace platform
