#pragma once
// Executes a public nesting instance through the interface table, as the
// program does, for the engine benchmarks; null when the instance file is
// missing or the execute failed.
#include <filesystem>
#include <string>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/search/execute_setup.h"
#include "engine/search/search_backend.h"

namespace bench_esicup {

inline const auto call = []<class Fn>(int slot, auto... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
};

inline qlk::execute_setup_t* execute_instance(const std::string& name) {
    const auto path = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup" / (name + ".json");
    if (!std::filesystem::exists(path))
        return nullptr;
    const EsicupInstance inst = read_esicup(path.string());
    call.operator()<qlk_void_fn>(QLK_INIT);
    call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER);
    if (import_instance(inst, call) != 0 || call.operator()<qlk_void_fn>(QLK_EXECUTE) != 0)
        return nullptr;
    return qlk::library().engine->search->execute_state();
}

}  // namespace bench_esicup
