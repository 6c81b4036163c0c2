#pragma once
// The NFP cache: the no-fit record of every ordered part pair (A, B) the
// search asked for, stored in B's slot under A's index, for the life of the
// executed marker. Up to 512 parts every slot is a row preallocated at
// set-up; up to 1024 a row is made on first use; above that each slot is a
// balanced tree holding only the pairs used. With the lock enabled every
// slot read and store happens under the cache's mutex while the builds run
// outside it on the caller's own record builder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_support.h"

namespace qlk {

struct nesting_problem_t;

inline constexpr int32_t nfp_preallocate_limit = 512;
inline constexpr int32_t nfp_row_limit = 1024;

struct nfp_cache_t {
    int32_t part_count = 0;
    bool lock_enabled = false;
    bool tree_mode = false;    // part_count > 1024
    bool preallocate = false;  // part_count <= 512
    pair_cache_owner_t owner;
    std::vector<pair_cache_outline_t> slots;  // by part index
    // The build view of every part; the parts it points into must stay put
    // until the next set-up.
    std::vector<nfp_part_t> parts;
};

void nfp_cache_init(nfp_cache_t& cache, bool lock);
// Frees every record and sizes the slots for these parts.
void nfp_cache_setup(nfp_cache_t& cache, std::vector<nfp_part_t> parts);
// The same for the parts of the problem (their pair outlines and matcher data).
void nfp_cache_setup_problem(nfp_cache_t& cache, const nesting_problem_t& problem);
// Parts were appended: rows that exist grow (new entries empty), new parts
// get slots in the cache's mode.
void nfp_cache_resize(nfp_cache_t& cache, std::vector<nfp_part_t> parts);
// Frees every record; every slot is left empty.
void nfp_cache_free_all(nfp_cache_t& cache);
// Frees the records no pair result refers to; returns how many were kept.
// Not while another thread uses the cache.
int32_t nfp_cache_purge(nfp_cache_t& cache);
// Frees everything and forgets the parts.
void nfp_cache_clear(nfp_cache_t& cache);

// The record of (a, b): stored, or built with the caller's builder (by
// reflection when the reversed pair is stored) and stored. Null for an
// index outside the parts.
const nfp_t* nfp_cache_get(nfp_cache_t& cache, nfp_record_builder_t& builder, int32_t a, int32_t b);

// Bytes held by the cache's records and slots.
size_t nfp_cache_bytes(const nfp_cache_t& cache);
int32_t nfp_cache_record_count(const nfp_cache_t& cache);

}  // namespace qlk
