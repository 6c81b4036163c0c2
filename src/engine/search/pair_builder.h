#pragma once
// The pair builder: makes the pair result of two placement units from the
// relation descriptor of their keys, the units' member records and the
// no-fit records of the NFP cache. One builder per evaluation task, used by
// one thread at a time; it owns its own no-fit record builder.
#include <pthread.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/pair_result.h"
#include "engine/geometry/relation_text.h"
#include "engine/search/nfp_cache.h"
#include "engine/search/placement_unit.h"

namespace qlk {

struct pair_builder_t;

// The lanes of a result built on the direct path; the pair geometry sets it.
using pair_lanes_fn = void (*)(pair_builder_t& builder, pair_result_t& result);
// Replaces build_pair_result (the precomputation's and the tests' builders).
using pair_build_fn = std::unique_ptr<pair_result_t> (*)(pair_builder_t& builder);

struct pair_builder_t {
    int32_t tags[3] = {};
    nfp_record_builder_t nfp;
    int32_t tolerance = 30;
    int32_t box_margin = 31;  // t + 1
    // descriptors[a_key][b_key], rows and columns 0 .. descriptor_size - 1.
    relation_desc_t* const* descriptors = nullptr;
    int32_t descriptor_size = 0;
    nfp_cache_t* cache = nullptr;
    const nesting_problem_t* problem = nullptr;
    const placement_unit_t* a = nullptr;
    const placement_unit_t* b = nullptr;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    std::vector<pair_entry_t> entries;  // capacity 32 at first, doubled
    relation_node_t root;
    int32_t never = 0;
    // CPU statistics in 100-ns units.
    pthread_t thread{};
    bool statistics = false;
    int64_t cpu_start = 0, cpu_end = 0, cpu_total = 0;
    // Mode flags set by the evaluator set before each pass.
    bool link_extra = false;
    bool spacing_max = false;
    bool lanes = false;
    pair_lanes_fn build_lanes = nullptr;
    pair_build_fn build = nullptr;
};

void pair_builder_init(pair_builder_t& builder, int32_t tolerance, nfp_cache_t* cache,
                       const nesting_problem_t* problem, relation_desc_t* const* descriptors,
                       int32_t descriptor_size);

// A builder set up like `prototype` (its settings, not its state): one for
// each thread that builds pairs.
void pair_builder_init_like(pair_builder_t& builder, const pair_builder_t& prototype);

// The result of (builder.a, builder.b); null when memory ran out or a record
// of the pair could not be had, which the caller treats as a failed pair
// (never as an empty result, which would mean "no constraint").
std::unique_ptr<pair_result_t> build_pair_result(pair_builder_t& builder);

// A pair of member-record indices (A's, B's).
struct member_pair_t {
    int32_t a = -1, b = -1;
};

// Up to three pairs of member records for the members a and b (indices into
// the units' member arrays); returns the count.
int32_t select_sub_outline_pairs(const pair_builder_t& builder, int32_t a, int32_t b, member_pair_t out[3]);

// Modes: 0 the no-fit record of the pair's parts, 1 the inner-fit box with A
// as the container, 2 with B as the container. False when the record could
// not be had; a box that cannot exist leaves the entry's record null.
bool make_pair_entry(pair_builder_t& builder, pair_entry_t& entry, int32_t a, int32_t b, int mode);

}  // namespace qlk
