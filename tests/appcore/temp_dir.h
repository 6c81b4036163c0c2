#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace appcore_test {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx_appcore_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        const auto file = path / std::string(name);
        (void)platform::write_file_atomically(file, bytes);
        return file;
    }
};

}  // namespace appcore_test
