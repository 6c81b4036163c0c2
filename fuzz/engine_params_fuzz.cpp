// Feeds arbitrary bytes to the parameter file reader, once as they are
// (UTF-8 or whatever they hold) and once widened to UTF-16LE with a BOM, as
// the engine writes its own copies.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/model/engine_params.h"
#include "engine/model/overlap_parameters.h"

namespace {

std::filesystem::path scratch_file() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qlk_params_fuzz_" + std::to_string(getpid()) + ".ini");
    return path;
}

void load(const std::string& bytes) {
    const std::filesystem::path path = scratch_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    qlk::overlap_parameters_t overlap;
    qlk::overlap_parameters_defaults(overlap);
    qlk::parameter_holder h;
    qlk::parameter_holder_init(h, &overlap);
    h.file = path;
    qlk::marker_t m;
    qlk::apply_marker_settings(h, m);
    qlk::load_debug_parameters(h, m);
    qlk::marker_release(m);
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    load(bytes);
    std::string wide = "\xFF\xFE";
    for (const char c : bytes) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    load(wide);
    return 0;
}
