#include "engine/search/relation_region.h"

#include <algorithm>
#include <new>

#include "engine/geometry/convolution.h"
#include "engine/search/pair_result_table.h"
#include "engine/search/placement_table.h"

namespace qlk {

namespace {

const nfp_t* leaf_record(const pair_result_t& result, const relation_node_t& node) {
    if (node.entry < 0)
        return nullptr;
    if (result.single)
        return node.entry == 0 ? result.primary : nullptr;
    if (!result.header || static_cast<size_t>(node.entry) >= result.header->entries.size())
        return nullptr;
    return result.header->entries[static_cast<size_t>(node.entry)].record;
}

bool leaf_holds(const pair_result_t& result, const relation_node_t& node, const nfp_t* target) {
    return node.kind == pair_node_nfp && leaf_record(result, node) == target;
}

int32_t select_item_pairs(const pair_builder_t& b, const relation_item_t& item, member_pair_t pairs[3]) {
    const int32_t a = unit_primary_member(*b.a, item.a_index);
    const int32_t bi = unit_primary_member(*b.b, item.b_index);
    if (a < 0 || bi < 0)
        return 0;
    return select_sub_outline_pairs(b, a, bi, pairs);
}

// A containment node of one pair: its box leaf, then the container's two
// complement records against the inner part.
int containment_pair(const pair_builder_t& b, const pair_result_t& result, const relation_node_t& node,
                     member_pair_t pair, bool contains, const nfp_t* target, member_pair_t& out) {
    if (node.children.size() != 3)
        return relation_pair_none;
    const relation_node_t& box = node.children[0];
    if (box.kind == pair_node_box && leaf_record(result, box) == target)
        return relation_pair_box;
    const placement_unit_t& container = contains ? *b.a : *b.b;
    const member_record_t* m = unit_member_record(container, contains ? pair.a : pair.b);
    if (!m || m->complement_link < 0)
        return relation_pair_none;
    for (int c = 0; c < 2; ++c) {
        if (!leaf_holds(result, node.children[static_cast<size_t>(c + 1)], target))
            continue;
        const int32_t complement = m->complement_link + c;
        out = contains ? member_pair_t{complement, pair.b} : member_pair_t{pair.a, complement};
        return relation_pair_found;
    }
    return relation_pair_none;
}

}  // namespace

int find_relation_pair(const pair_builder_t& b, const pair_result_t& result, const relation_item_t& item,
                       const relation_node_t& node, const nfp_t* target, member_pair_t& out) {
    member_pair_t pairs[3];
    switch (item.kind) {
        case relation_outside: {
            const int32_t n = select_item_pairs(b, item, pairs);
            if (n == 1) {
                if (!leaf_holds(result, node, target))
                    return relation_pair_none;
                out = pairs[0];
                return relation_pair_found;
            }
            for (int32_t i = 0; i < n && static_cast<size_t>(i) < node.children.size(); ++i)
                if (leaf_holds(result, node.children[static_cast<size_t>(i)], target)) {
                    out = pairs[i];
                    return relation_pair_found;
                }
            return relation_pair_none;
        }
        case relation_inside:
        case relation_contains: {
            const bool contains = item.kind == relation_contains;
            const int32_t n = select_item_pairs(b, item, pairs);
            if (n == 1)
                return containment_pair(b, result, node, pairs[0], contains, target, out);
            for (int32_t i = 0; i < n && static_cast<size_t>(i) < node.children.size(); ++i) {
                const int found =
                    containment_pair(b, result, node.children[static_cast<size_t>(i)], pairs[i], contains, target, out);
                if (found != relation_pair_none)
                    return found;
            }
            return relation_pair_none;
        }
        case relation_all_of:
        case relation_any_of:
            for (uint32_t i = 0; i < item.child_count && i < node.children.size(); ++i) {
                if (!item.children || !item.children[i])
                    continue;
                const int found = find_relation_pair(b, result, *item.children[i], node.children[i], target, out);
                if (found != relation_pair_none)
                    return found;
            }
            return relation_pair_none;
        default:
            return relation_pair_none;
    }
}

void build_relation_region(const relation_region_node_t& node, relation_work_store_t& store, const nfp_t* target) {
    store.success = 0;
    store.region = nullptr;
    pair_builder_t* builder = store.builder;
    if (!builder || !store.placements || !store.pair_results || !store.problem || !target || !node.row_a ||
        !node.row_b)
        return;
    const std::vector<placement_unit_t*>& units = store.placements->unit_pointers;
    placement_unit_t* a = resolve_packed_item(units, node.ref_a, *node.row_a);
    placement_unit_t* b = resolve_packed_item(units, node.ref_b, *node.row_b);
    if (!a || !b)
        return;
    const pair_result_t* result = get_or_build_pair_result(*store.pair_results, *b, *a, *builder);
    if (!result)
        return;
    relation_desc_t* const* descriptors = store.descriptors ? store.descriptors : builder->descriptors;
    if (!descriptors || b->key < 0 || a->key < 0 || b->key >= builder->descriptor_size ||
        a->key >= builder->descriptor_size || !descriptors[b->key])
        return;
    const relation_desc_t& desc = descriptors[b->key][a->key];
    if (desc.item_count == 0 || !desc.items)
        return;
    // The pair selection reads the builder's units: the result's, for now.
    const placement_unit_t* saved_a = builder->a;
    const placement_unit_t* saved_b = builder->b;
    builder->a = b;
    builder->b = a;
    member_pair_t pair;
    int found = relation_pair_none;
    if (desc.item_count == 1 && desc.direct) {
        // The chosen pairs line up with the result's entries; the target
        // must be one of them, or the region would belong to other parts.
        member_pair_t pairs[3];
        const int32_t n = select_item_pairs(*builder, desc.items[0], pairs);
        for (int32_t i = 0; i < n && found == relation_pair_none; ++i) {
            const nfp_t* entry = result->single ? (i == 0 ? result->primary : nullptr)
                                 : result->header && static_cast<size_t>(i) < result->header->entries.size()
                                     ? result->header->entries[static_cast<size_t>(i)].record
                                     : nullptr;
            if (entry == target) {
                pair = pairs[i];
                found = relation_pair_found;
            }
        }
    } else if (result->header) {
        found = find_relation_pair(*builder, *result, desc.items[0], result->header->root, target, pair);
    }
    builder->a = saved_a;
    builder->b = saved_b;
    // A containment's box has no outline to cover: no region.
    if (found != relation_pair_found)
        return;
    const member_record_t* mp = unit_member_record(*b, pair.a);
    const member_record_t* mq = unit_member_record(*a, pair.b);
    const std::vector<problem_part_t>& parts = store.problem->parts;
    if (!mp || !mq || mp->part < 0 || mq->part < 0 || static_cast<size_t>(mp->part) >= parts.size() ||
        static_cast<size_t>(mq->part) >= parts.size())
        return;
    // The record is that of (p moving, q fixed): q's hull with p's hull
    // reflected through the reference.
    const problem_part_t& p = parts[static_cast<size_t>(mp->part)];
    const problem_part_t& q = parts[static_cast<size_t>(mq->part)];
    try {
        const problem_part_t* sides[2] = {&q, &p};
        for (int s = 0; s < 2; ++s) {
            std::vector<point_t>& hull = store.hulls[s];
            hull.clear();
            for (const int32_t i : sides[s]->hull_b) {
                if (i < 0 || i >= sides[s]->search_outline.count())
                    return;
                hull.push_back(sides[s]->search_outline.points[static_cast<size_t>(i)]);
            }
            if (hull.size() < 3)
                return;
            store.loops[s].resize(1);
            build_piece_records(store.loops[s][0], hull);
        }
        convolve_piece_sets(store.region_table, store.loops[0], store.loops[1]);
        if (store.region_table.size() != 1 || store.region_table[0].points.size() < 3)
            return;
        convolution_loop_t& region = store.region_table[0];
        int32_t min_x = region.points[0].x, min_y = region.points[0].y, max_x = min_x, max_y = min_y;
        for (const point_t v : region.points) {
            min_x = std::min(min_x, v.x);
            min_y = std::min(min_y, v.y);
            max_x = std::max(max_x, v.x);
            max_y = std::max(max_y, v.y);
        }
        for (point_t& v : region.points)
            v = {v.x - min_x, v.y - min_y};
        region.min_x = region.min_y = 0;
        region.max_x = max_x - min_x;
        region.max_y = max_y - min_y;
        store.region = &region;
        store.success = 1;
    } catch (const std::bad_alloc&) {
        store.region = nullptr;
    }
}

}  // namespace qlk
