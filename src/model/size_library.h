#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.h"

// The size library "MSIZE.msn": named series of size names ("S M L XL") that
// the size-name dialogs offer for a style. Kept as UTF-8 text, one series a
// line: the name, then its size names, separated by tabs. Blank lines and
// lines starting with '#' are skipped.
class SizeLibrary {
public:
    struct Series {
        std::string name;
        std::vector<std::string> sizes;
        friend bool operator==(const Series&, const Series&) = default;
    };

    static constexpr const char* kFileName = "MSIZE.msn";

    // The library file of the settings (beside the program, else the data folder).
    static std::filesystem::path DefaultPath();
    // A missing file is an empty library; an unreadable or oversized one fails.
    static Result<SizeLibrary> Load(const std::filesystem::path& path);
    Status Save(const std::filesystem::path& path) const;

    static Result<SizeLibrary> Parse(std::string_view text);
    std::string Format() const;

    const Series* Find(const std::string& name) const;
    // Replaces a series of the same name or appends it. Names may not be empty,
    // hold tabs or line breaks or start with '#'; size names may not be empty
    // or hold tabs or line breaks.
    Status Put(Series series);
    bool Remove(const std::string& name);

    std::vector<Series> m_series;
};
