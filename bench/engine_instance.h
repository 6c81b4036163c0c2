#pragma once
// A public nesting instance imported and executed through the engine's C
// table, for the engine benchmarks and tests that need its execute state.
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/engine/api/esicup_instance.h"
#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine/api/library.h"
#include "engine/geometry/relation_text.h"
#include "engine/search/pair_builder.h"
#include "engine/search/execute_setup.h"
#include "engine/search/search_backend.h"

namespace engine_bench {

inline const auto call = []<class Fn>(int slot, auto... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
};

// Null when the instance file is missing or does not execute.
inline qlk::execute_setup_t* execute_instance(const std::string& name) {
    const auto path = esicup::data_dir() / (name + ".json");
    if (!std::filesystem::exists(path))
        return nullptr;
    const EsicupInstance inst = read_esicup(path.string());
    call.operator()<qlk_void_fn>(QLK_INIT);
    call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER);
    if (import_instance(inst, call) != 0 || call.operator()<qlk_void_fn>(QLK_EXECUTE) != 0)
        return nullptr;
    return qlk::library().engine->search->execute_state();
}

// One outside relation ("0o0") for every key pair, as the pair builder
// reads its descriptor rows; `builder_init` sets a builder up over them.
struct OutsideRelations {
    static constexpr int32_t size = 64;
    OutsideRelations() {
        qlk::relation_parser_init(parser);
        qlk::parse_relation_text(parser, outside, "0o0");
        row.assign(size, outside);  // shallow copies: `outside` owns the items
        rows.assign(size, row.data());
    }
    ~OutsideRelations() {
        qlk::free_relation_list(outside);
        qlk::relation_parser_free(parser);
    }
    OutsideRelations(const OutsideRelations&) = delete;
    OutsideRelations& operator=(const OutsideRelations&) = delete;
    qlk::relation_parser_t parser;
    qlk::relation_desc_t outside{};
    std::vector<qlk::relation_desc_t> row;
    std::vector<qlk::relation_desc_t*> rows;

    void builder_init(qlk::pair_builder_t& b, qlk::execute_setup_t& s) {
        qlk::pair_builder_init(b, s.setup.overlap.v, &s.nfp_cache, s.setup.problem.get(), rows.data(), size);
    }
};

}  // namespace engine_bench
