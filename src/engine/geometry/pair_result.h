#pragma once
// Pair results: for one ordered pair of placement units (A moving, B fixed)
// where A's reference may stand relative to B. A result is a set of entries,
// each a no-fit record (shared with the NFP cache, counted by reference) or
// an inner-fit box record (owned by the result) placed at an offset, and a
// small tree of relation nodes saying how the entries combine.
//
// Ownership: the NFP cache alone frees no-fit records; a result only adds
// and drops references on them. Box records, relation nodes, the header and
// the lanes belong to the result. A result is immutable once built.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/nfp_record.h"
#include "engine/geometry/primitives.h"

namespace qlk {

// One stretch of the no-fit boundary inside a lane's band; strips are
// looked at, never owned. Edge indices are 32-bit: a strip of a large
// no-fit loop holds more edges than 16 bits reach.
struct lane_span_t {
    const void* start_strip = nullptr;
    int32_t start_edge = 0;
    uint16_t start_at_edge_start = 0;
    int64_t start_num = 0, start_den = 1;
    const void* end_strip = nullptr;
    int32_t end_edge = 0;
    uint16_t end_at_edge_end = 0;
    int64_t end_num = 0, end_den = 1;
};

// A lane: the first seven fields have the form of a strip edge, so the band
// test of strip edges applies to a lane directly.
struct lane_t {
    point_t left;
    int32_t dx = 0, dy = 0;
    int32_t y_min = 0, x_max = 0, y_max = 0;
    float threshold = 0;  // t x segment length
    std::vector<lane_span_t> spans;
};

// The lanes of one entry, and those of each hole of its record.
struct lane_set_t {
    std::vector<lane_t> lanes;
    std::vector<std::vector<lane_t>> holes;
};

void lane_set_release(lane_set_t& set);
size_t lane_set_size(const lane_set_t& set);

// Node kinds.
inline constexpr uint16_t pair_node_nfp = 0;
inline constexpr uint16_t pair_node_box = 2;
inline constexpr uint16_t pair_node_all = 3;
inline constexpr uint16_t pair_node_any = 4;
inline constexpr uint16_t pair_node_never = 5;

// A leaf names its entry by a full int32 index: a 12-bit field would alias
// entries above 4095.
struct relation_node_t {
    uint16_t kind = pair_node_nfp;
    int32_t entry = -1;
    std::vector<relation_node_t> children;
};

// A point (x, y) of the result's frame is tested against the entry at
// (x - dx, y - dy).
struct pair_entry_t {
    const nfp_t* record = nullptr;
    int32_t dx = 0, dy = 0;
    // Box records are the result's own; no-fit records the cache's.
    std::unique_ptr<nfp_t> box;
};

struct pair_header_t {
    relation_node_t root;
    std::vector<pair_entry_t> entries;
    int32_t width = 0, height = 0;  // union box of the no-fit entries
};

struct pair_result_t {
    // Single: the one no-fit record, its offset not stored. Otherwise null
    // and the entries are in the header.
    const nfp_t* primary = nullptr;
    std::unique_ptr<pair_header_t> header;
    // Single: one lane set; otherwise one (or null) per entry; empty: no lanes.
    std::vector<std::unique_ptr<lane_set_t>> lanes;
    int32_t slack_x = 0, slack_y = 0;
    // 0: the pair has no relation and the result places no constraint.
    int32_t entry_count = 0;
    uint8_t single = 0;
    uint8_t built = 0;
    // A containment can never be met: no position of the pair is allowed.
    uint8_t never = 0;
};

// Where the frame point of the pair sits from the fixed part's reference:
// the box of the primary record (single results) or of the header's union,
// plus the slack. Zero for an empty result.
inline void pair_result_frame_extent(const pair_result_t& result, int64_t& w, int64_t& h) {
    w = 0;
    h = 0;
    if (result.single && result.primary) {
        w = result.primary->width();
        h = result.primary->height();
    } else if (result.header) {
        w = result.header->width;
        h = result.header->height;
    }
    w += result.slack_x;
    h += result.slack_y;
}

// One reference more on every no-fit record the result uses.
void pair_result_retain(const pair_result_t& result);
// Drops one reference from each no-fit record, frees box records, lanes,
// nodes and the header; the result record stays (empty).
void pair_result_release(pair_result_t& result);
// Release and free; null is ignored.
void pair_result_destroy(std::unique_ptr<pair_result_t>& result);
void pair_result_destroy(pair_result_t* result);
// Bytes held: the record; for a single result its no-fit record and lanes;
// otherwise the header, the entries, each record with points, each box,
// each lane set and every relation node.
uint64_t pair_result_size(const pair_result_t& result);

// The entry records of a result in entry order (single: its primary).
template <class Fn>
void pair_result_for_each_record(const pair_result_t& result, Fn fn) {
    if (result.single) {
        if (result.primary)
            fn(*result.primary, false);
        return;
    }
    if (!result.header)
        return;
    for (const pair_entry_t& e : result.header->entries)
        if (e.record)
            fn(*e.record, e.box != nullptr);
}

}  // namespace qlk
