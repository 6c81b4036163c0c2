#pragma once
// No-fit records: for one ordered pair of parts (A moving, B fixed) the
// region of positions of A's reference point relative to B at which A would
// overlap B, as an outer loop and hole loops prepared for point and line
// queries. A record is built from the two parts' pair outlines, or by point
// reflection from the record of the reversed pair when that one exists.
//
// Records are stored normalised: the outer loop's box runs from (0, 0) to
// (width, height). t is the overlap tolerance: a position counts as inside
// only when it lies more than t + 1 inside the loop 0 box, and a hole only
// when it lies t + 1 beyond the hole's box.
//
// Counts and vertex indices are 32-bit and the reference count is atomic: a
// large no-fit loop has more vertices than 16 bits hold, and a wrapped
// reference count would free a record still in use.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/hull_pockets.h"
#include "engine/geometry/interval_lists.h"
#include "engine/geometry/nfp_builder.h"

namespace qlk {

struct nfp_t {
    // Loop 0: points, strips (slabs), width and height (max_x, max_y) and
    // the shrunk limits width - (t + 1), height - (t + 1) (max_*_margin; for
    // a box record width + t + 1, height + t + 1).
    slab_outline_t outline;
    // Convex cover of loop 0, published once (see interval_set_slot_t).
    interval_set_slot_t intervals;
    std::vector<int32_t> preferred;  // loop 0 vertices chosen by the pocket matcher
    // Pair results that use the record.
    mutable std::atomic<int32_t> references{0};
    std::vector<nfp_loop_t> holes;
    // The pair's region could not be traced: no offset of the pair is free.
    bool never_free = false;

    nfp_t() = default;
    nfp_t(const nfp_t&) = delete;
    nfp_t& operator=(const nfp_t&) = delete;

    int32_t width() const { return outline.max_x; }
    int32_t height() const { return outline.max_y; }
    int32_t point_count() const { return static_cast<int32_t>(outline.points.size()); }
    int32_t holes_count() const { return static_cast<int32_t>(holes.size()); }
};

// A part as the record builds read it: its pair outline (the pairwise
// set-up object) and the pocket matcher's view of it.
struct nfp_part_t {
    const pair_outline_t* pairwise = nullptr;
    pocket_match_part_t match;
};

// One per worker, never shared: the strip builder, the pocket matcher, the
// tolerance margins, its own pairwise builder and the current pair.
struct nfp_record_builder_t {
    monotone_builder_t strips;
    pocket_matcher_t matcher;
    int32_t tolerance = 30;     // t
    int32_t tolerance_abs = 30;  // |t|
    int32_t inner_margin = -31;  // -t - 1 (1 - t for negative t)
    int32_t outer_margin = 31;   // t + 1
    nfp_builder_t* pairwise = nullptr;  // owned
    const nfp_part_t* a = nullptr;
    const nfp_part_t* b = nullptr;
    const nfp_t* reverse = nullptr;
    nfp_t* out = nullptr;

    nfp_record_builder_t() = default;
    nfp_record_builder_t(const nfp_record_builder_t&) = delete;
    nfp_record_builder_t& operator=(const nfp_record_builder_t&) = delete;
    ~nfp_record_builder_t();
};

void nfp_record_builder_init(nfp_record_builder_t& builder, int32_t tolerance);

// Computes the record of (builder.a, builder.b) into out. False when the
// outer loop could not be traced: out is then empty and never free.
bool nfp_build_fresh(nfp_record_builder_t& builder, nfp_t& out);
// The record of (A, B) from the record of (B, A): every point p becomes
// (W - p.x, H - p.y) with (W, H) the reverse record's box corner.
void nfp_build_reflected(nfp_record_builder_t& builder, const nfp_t& reverse, nfp_t& out);
// The box record of an inner-fit rectangle: no points, limits grown by t + 1.
void nfp_box_record(nfp_t& out, int32_t width, int32_t height, int32_t tolerance);

// Deep copies: the copy shares nothing with its source. A copy starts with
// no references.
void nfp_copy(nfp_t& dst, const nfp_t& src);
void nfp_holes_copy(std::vector<nfp_loop_t>& dst, const std::vector<nfp_loop_t>& src);
// Copies holes mirrored through `corner`, each with its box, extremes and
// t + 1 margins recomputed.
void nfp_holes_copy_reflected(nfp_record_builder_t& builder, std::vector<nfp_loop_t>& dst,
                              const std::vector<nfp_loop_t>& src, point_t corner);
// Frees everything a record holds but the record itself.
void free_prepared_outline(nfp_t& record);

// References of the pair results. Release never takes the count below 0;
// it returns the count left.
void nfp_reference_add(const nfp_t& record);
int32_t nfp_reference_release(const nfp_t& record);

// Bytes held by a record: the record, points, strips with their edges,
// interval lists, every hole loop's own, and the preferred indices.
size_t nfp_loop_size(const nfp_loop_t& loop);
size_t nfp_record_size(const nfp_t& record);

}  // namespace qlk
