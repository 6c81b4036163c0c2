#pragma once
// A public nesting instance imported and executed through the engine's C
// table, for the engine benchmarks that need its execute state.
#include <filesystem>
#include <string>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/search/execute_setup.h"
#include "engine/search/search_backend.h"

namespace engine_bench {

inline const auto call = []<class Fn>(int slot, auto... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
};

// Null when the instance file is missing or does not execute.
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

}  // namespace engine_bench
