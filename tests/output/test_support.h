#pragma once
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx_output_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    size_t entries() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(path), std::filesystem::directory_iterator()));
    }
};

#include "platform/log_font.h"

// A font record of a height, width and escapement (tenths of a degree).
inline platform::LogFont log_font(int height, int width = 0, int escapement = 0) {
    platform::LogFont f;
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    return f;
}
