#include "engine/geometry/loop_chains.h"

#include <algorithm>
#include <new>

#include "engine/geometry/convex_cover.h"
#include "engine/geometry/pair_outline.h"
#include "engine/geometry/relation_work_store.h"

namespace qlk {

// The hull vertices in the loop's own order: the region runs the loop's way
// round and every region vertex is one of its vertices.
bool loop_hull_region(const std::vector<point_t>& pts, convolution_loop_t& region) {
    const std::vector<int32_t> hull = outline_hull_indices(pts);
    if (hull.size() < 3)
        return false;
    region.points.clear();
    region.points.reserve(hull.size());
    for (const int32_t i : hull)
        region.points.push_back(pts[static_cast<size_t>(i)]);
    region.min_x = region.max_x = region.points[0].x;
    region.min_y = region.max_y = region.points[0].y;
    for (const point_t p : region.points) {
        region.min_x = std::min(region.min_x, p.x);
        region.min_y = std::min(region.min_y, p.y);
        region.max_x = std::max(region.max_x, p.x);
        region.max_y = std::max(region.max_y, p.y);
    }
    return true;
}

namespace {

int cover_with(relation_work_store_t& store, const std::vector<point_t>& pts, const interval_set_slot_t& slot,
               int32_t mode) {
    convolution_loop_t region;
    if (mode == 0 && !loop_hull_region(pts, region))
        return 0;
    // The store may be the caller's: leave its cover fields as they were.
    const uint16_t saved_mode = store.mode;
    const convolution_loop_t* const saved_region = store.region;
    const int32_t saved_success = store.success;
    store.mode = mode == 0 ? 0 : 1;
    store.region = mode == 0 ? &region : nullptr;
    store.success = 1;
    build_loop_cover(store, pts, slot);
    const int ok = store.success;
    store.mode = saved_mode;
    store.region = saved_region;
    store.success = saved_success;
    return ok;
}

}  // namespace

const slab_outline_t* record_loop_outline(const nfp_t& record, int32_t loop) {
    if (loop == 0)
        return &record.outline;
    if (loop < 1 || loop - 1 >= record.holes_count())
        return nullptr;
    return &record.holes[static_cast<size_t>(loop - 1)].outline;
}

const interval_set_slot_t* loop_chain_slot(const nfp_t& record, int32_t loop) {
    if (loop == 0)
        return &record.intervals;
    if (loop < 1 || loop - 1 >= record.holes_count())
        return nullptr;
    return &record.holes[static_cast<size_t>(loop - 1)].intervals;
}

const interval_list_set_t* published_loop_chains(void*, const nfp_t& record, int32_t loop) {
    const interval_set_slot_t* slot = loop_chain_slot(record, loop);
    const interval_list_set_t* set = slot ? slot->get() : nullptr;
    return set && !set->lists.empty() ? set : nullptr;
}

int cover_loop_chains(void* store, const nfp_t& record, int32_t loop, int32_t mode) {
    const interval_set_slot_t* slot = loop_chain_slot(record, loop);
    const slab_outline_t* outline = record_loop_outline(record, loop);
    if (!slot || !outline)
        return 0;
    if (!slot->get()) {
        try {
            if (store) {
                if (!cover_with(*static_cast<relation_work_store_t*>(store), outline->points, *slot, mode))
                    return 0;
            } else {
                // Only the cover's fields are used: no need for the
                // relation tables relation_work_store_create sets up.
                relation_work_store_t own;
                if (!cover_with(own, outline->points, *slot, mode))
                    return 0;
            }
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    return published_loop_chains(nullptr, record, loop) ? 1 : 0;
}

}  // namespace qlk
