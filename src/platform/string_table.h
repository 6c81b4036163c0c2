#pragma once
// User-interface texts keyed by the numeric string ids of the resources.
// The built-in language is Chinese, read from resources/strings/zh/*.txt;
// another language is laid over it from its own folder, so an id missing in a
// translation still shows the built-in text.
//
// File format, UTF-8, one entry a line:  <id><TAB><text>
// with \n, \r, \t and \\ as escapes. Blank lines and lines starting '#' are skipped.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/result.h"

namespace platform {

class StringTable {
public:
    // Loads every *.txt of the folder, adding to (and overriding) what is held.
    Status load_folder(const std::filesystem::path& folder);
    // Loads text in the format above; `origin` names it in error details.
    Status load_text(std::string_view text, std::string_view origin);
    void clear() { m_texts.clear(); }

    bool contains(int id) const { return m_texts.count(id) != 0; }
    // Empty when the id is unknown, as LoadString leaves its buffer.
    const std::string& get(int id) const;
    void set(int id, std::string text) { m_texts[id] = std::move(text); }
    size_t size() const { return m_texts.size(); }

private:
    std::unordered_map<int, std::string> m_texts;
};

// The program's table, loaded from resource_folder()/strings/zh on first use.
StringTable& strings();

}  // namespace platform
