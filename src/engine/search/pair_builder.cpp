#include "engine/search/pair_builder.h"

#include <algorithm>
#include <climits>
#include <new>

#include "engine/geometry/pair_lanes.h"

namespace qlk {

namespace {

const problem_part_t* part_of(const pair_builder_t& b, const member_record_t& m) {
    if (!b.problem || m.part < 0 || static_cast<size_t>(m.part) >= b.problem->parts.size())
        return nullptr;
    return &b.problem->parts[static_cast<size_t>(m.part)];
}

// Where the member's part box starts relative to the unit.
point_t part_box_start(const member_record_t& m, const problem_part_t& p) {
    if (p.search_outline.points.empty())
        return {m.offset_x, m.offset_y};
    return {m.offset_x + p.search_outline.min_x, m.offset_y + p.search_outline.min_y};
}

const relation_desc_t* descriptor_of(const pair_builder_t& b) {
    const int32_t ka = b.a->key, kb = b.b->key;
    if (!b.descriptors || ka < 0 || kb < 0 || ka >= b.descriptor_size || kb >= b.descriptor_size ||
        !b.descriptors[ka])
        return nullptr;
    return &b.descriptors[ka][kb];
}

// The record after a spaced one is the same outline without spacing.
int32_t unspaced(const placement_unit_t& u, int32_t index) {
    const member_record_t* m = unit_member_record(u, index);
    return m && m->spacing != 0 && unit_member_record(u, index + 1) ? index + 1 : index;
}

int32_t linked_record(const placement_unit_t& u, int32_t index, bool follow) {
    const member_record_t* m = unit_member_record(u, index);
    return follow && m && m->alternative_link >= 0 && unit_member_record(u, m->alternative_link)
               ? m->alternative_link
               : index;
}

struct build_failed {};

int32_t append_entry(pair_builder_t& b) {
    if (b.entries.size() == b.entries.capacity())
        b.entries.reserve(std::max<size_t>(32, b.entries.capacity() * 2));
    b.entries.emplace_back();
    return static_cast<int32_t>(b.entries.size()) - 1;
}

relation_node_t leaf(uint16_t kind, int32_t entry) {
    relation_node_t n;
    n.kind = kind;
    n.entry = entry;
    return n;
}

// A separation leaf of one member pair.
relation_node_t separation_leaf(pair_builder_t& b, member_pair_t p) {
    const int32_t k = append_entry(b);
    if (!make_pair_entry(b, b.entries[static_cast<size_t>(k)], p.a, p.b, 0))
        throw build_failed{};
    return leaf(pair_node_nfp, k);
}

void build_separation_node(pair_builder_t& b, int32_t a, int32_t bi, bool resolve, relation_node_t& node) {
    member_pair_t pairs[3];
    const int32_t n = resolve ? select_sub_outline_pairs(b, a, bi, pairs) : (pairs[0] = {a, bi}, 1);
    if (n == 1) {
        node = separation_leaf(b, pairs[0]);
        return;
    }
    // Every chosen pair must hold, the third (the linked outlines) included.
    node = relation_node_t{};
    node.kind = pair_node_all;
    for (int32_t i = 0; i < n; ++i)
        node.children.push_back(separation_leaf(b, pairs[i]));
}

void build_containment_node(pair_builder_t& b, int32_t a, int32_t bi, bool resolve, bool contains,
                            relation_node_t& node) {
    node = relation_node_t{};
    node.kind = pair_node_all;
    member_pair_t pairs[3];
    const int32_t n = resolve ? select_sub_outline_pairs(b, a, bi, pairs) : (pairs[0] = {a, bi}, 1);
    if (n > 1) {
        for (int32_t i = 0; i < n; ++i)
            build_containment_node(b, pairs[i].a, pairs[i].b, false, contains, node.children.emplace_back());
        return;
    }
    pair_entry_t box;
    if (!make_pair_entry(b, box, pairs[0].a, pairs[0].b, contains ? 1 : 2))
        throw build_failed{};
    if (!box.record) {
        node.kind = pair_node_never;
        b.never = 1;
        return;
    }
    const int32_t k = append_entry(b);
    b.entries[static_cast<size_t>(k)] = std::move(box);
    node.children.push_back(leaf(pair_node_box, k));
    // The container's two complement records keep the inner part off the
    // container's material around its hole.
    const placement_unit_t& container = contains ? *b.a : *b.b;
    const int32_t container_member = contains ? pairs[0].a : pairs[0].b;
    const member_record_t* cm = unit_member_record(container, container_member);
    if (!cm || cm->complement_link < 0)
        return;
    for (int32_t c = cm->complement_link; c < cm->complement_link + 2; ++c) {
        if (!unit_member_record(container, c))
            continue;
        node.children.push_back(separation_leaf(b, contains ? member_pair_t{c, pairs[0].b}
                                                            : member_pair_t{pairs[0].a, c}));
    }
}

void build_relation_subtree(pair_builder_t& b, const relation_item_t& item, relation_node_t& node) {
    const int32_t a = unit_primary_member(*b.a, item.a_index), bi = unit_primary_member(*b.b, item.b_index);
    switch (item.kind) {
        case relation_inside:
        case relation_contains:
            if (a < 0 || bi < 0)
                throw build_failed{};
            build_containment_node(b, a, bi, true, item.kind == relation_contains, node);
            return;
        case relation_outside:
            if (a < 0 || bi < 0)
                throw build_failed{};
            build_separation_node(b, a, bi, true, node);
            return;
        case relation_all_of:
        case relation_any_of:
            node = relation_node_t{};
            node.kind = item.kind == relation_all_of ? pair_node_all : pair_node_any;
            node.children.resize(item.child_count);
            for (uint32_t i = 0; i < item.child_count; ++i) {
                if (!item.children || !item.children[i])
                    throw build_failed{};
                build_relation_subtree(b, *item.children[i], node.children[i]);
            }
            return;
        default:
            throw build_failed{};
    }
}

void normalise_entries(std::vector<pair_entry_t>& entries, int32_t min_x, int32_t min_y) {
    for (pair_entry_t& e : entries) {
        e.dx -= min_x;
        e.dy -= min_y;
    }
}

std::unique_ptr<pair_result_t> build_direct(pair_builder_t& b, const relation_item_t& item,
                                            std::unique_ptr<pair_result_t> r) {
    const int32_t a = unit_primary_member(*b.a, item.a_index), bi = unit_primary_member(*b.b, item.b_index);
    if (a < 0 || bi < 0)
        return nullptr;
    member_pair_t pairs[3];
    const int32_t n = select_sub_outline_pairs(b, a, bi, pairs);
    if (n == 1) {
        pair_entry_t scratch;
        if (!make_pair_entry(b, scratch, pairs[0].a, pairs[0].b, 0))
            return nullptr;
        r->primary = scratch.record;
        r->entry_count = 1;
        r->single = 1;
        return r;
    }
    r->single = 0;
    r->header = std::make_unique<pair_header_t>();
    pair_header_t& h = *r->header;
    h.entries.resize(static_cast<size_t>(n));
    h.root.kind = pair_node_all;
    for (int32_t i = 0; i < n; ++i) {
        if (!make_pair_entry(b, h.entries[static_cast<size_t>(i)], pairs[i].a, pairs[i].b, 0))
            return nullptr;
        h.root.children.push_back(leaf(pair_node_nfp, i));
    }
    normalise_entries(h.entries, b.min_x, b.min_y);
    h.width = b.max_x - b.min_x;
    h.height = b.max_y - b.min_y;
    r->entry_count = n;
    return r;
}

}  // namespace

void pair_builder_init(pair_builder_t& b, int32_t tolerance, nfp_cache_t* cache, const nesting_problem_t* problem,
                       relation_desc_t* const* descriptors, int32_t descriptor_size) {
    b.tags[0] = b.tags[1] = b.tags[2] = 0;
    nfp_record_builder_init(b.nfp, tolerance);
    b.tolerance = tolerance;
    b.box_margin = tolerance + 1;
    b.cache = cache;
    b.problem = problem;
    b.descriptors = descriptors;
    b.descriptor_size = descriptor_size;
    b.a = b.b = nullptr;
    b.entries.clear();
    b.entries.reserve(32);
    b.root = relation_node_t{};
    b.never = 0;
    b.thread = pthread_self();
    b.cpu_start = b.cpu_end = b.cpu_total = 0;
    b.build_lanes = build_pair_lanes;
}

void pair_builder_init_like(pair_builder_t& b, const pair_builder_t& p) {
    pair_builder_init(b, p.tolerance, p.cache, p.problem, p.descriptors, p.descriptor_size);
    b.statistics = p.statistics;
    b.link_extra = p.link_extra;
    b.spacing_max = p.spacing_max;
    b.lanes = p.lanes;
    b.build_lanes = p.build_lanes;
    b.build = p.build;
}

int32_t select_sub_outline_pairs(const pair_builder_t& bd, int32_t a, int32_t b, member_pair_t out[3]) {
    const placement_unit_t& ua = *bd.a;
    const placement_unit_t& ub = *bd.b;
    const member_record_t* ma = unit_member_record(ua, a);
    const member_record_t* mb = unit_member_record(ub, b);
    int32_t n = 1;
    out[0] = {a, b};
    const bool a_spaced = ma && ma->spacing != 0 && unit_member_record(ua, a + 1);
    const bool b_spaced = mb && mb->spacing != 0 && unit_member_record(ub, b + 1);
    if (bd.spacing_max && a_spaced && b_spaced) {
        // The larger spacing serves both sides.
        auto by_part = [&](int32_t pa, int32_t pb) {
            if (pa < pb)
                return 1;  // (a, b')
            if (pb < pa)
                return 2;  // (a', b)
            return 0;
        };
        int choice = mb->spacing < ma->spacing ? 1 : ma->spacing < mb->spacing ? 2 : 0;
        if (choice == 0)
            choice = by_part(ma->part, mb->part);
        if (choice == 0)
            choice = by_part(unit_member_record(ua, a + 1)->part, unit_member_record(ub, b + 1)->part);
        if (choice == 1)
            out[0] = {a, b + 1};
        else if (choice == 2)
            out[0] = {a + 1, b};
        else {
            out[0] = {a, b + 1};
            out[1] = {a + 1, b};
            n = 2;
        }
    }
    if (!bd.link_extra)
        return n;
    const bool b_classed = ub.unit_class != nullptr;
    const member_record_t* fa = unit_member_record(ua, out[0].a);
    const member_record_t* fb = unit_member_record(ub, out[0].b);
    const bool first_spaced = (fa && fa->spacing != 0) || (fb && fb->spacing != 0);
    if (n == 2 || first_spaced) {
        out[n++] = {linked_record(ua, unspaced(ua, out[0].a), true),
                    linked_record(ub, unspaced(ub, out[0].b), b_classed)};
        return n;
    }
    out[0] = {linked_record(ua, out[0].a, true), linked_record(ub, out[0].b, b_classed)};
    return n;
}

bool make_pair_entry(pair_builder_t& bd, pair_entry_t& e, int32_t a, int32_t b, int mode) {
    const member_record_t* ma = unit_member_record(*bd.a, a);
    const member_record_t* mb = unit_member_record(*bd.b, b);
    if (!ma || !mb)
        return false;
    const problem_part_t* pa = part_of(bd, *ma);
    const problem_part_t* pb = part_of(bd, *mb);
    if (!pa || !pb)
        return false;
    e = pair_entry_t{};
    // Records and boxes are made of the parts' boxes, so the members are
    // placed by where their part boxes start: a part's outline need not
    // start at its origin.
    const point_t rel{part_box_start(*mb, *pb).x - part_box_start(*ma, *pa).x,
                      part_box_start(*mb, *pb).y - part_box_start(*ma, *pa).y};
    if (mode == 0) {
        if (!bd.cache)
            return false;
        const nfp_t* record = nfp_cache_get(*bd.cache, bd.nfp, ma->part, mb->part);
        if (!record)
            return false;
        e.record = record;
        e.dx = bd.b->min_x + pb->search_metrics.width + rel.x - record->width();
        e.dy = bd.b->min_y + pb->search_metrics.height + rel.y - record->height();
        bd.min_x = std::min(bd.min_x, e.dx);
        bd.min_y = std::min(bd.min_y, e.dy);
        bd.max_x = std::max(bd.max_x, e.dx + record->width());
        bd.max_y = std::max(bd.max_y, e.dy + record->height());
        return true;
    }
    const problem_part_t& container = mode == 1 ? *pa : *pb;
    const problem_part_t& inner = mode == 1 ? *pb : *pa;
    const int32_t w = container.search_metrics.width - inner.search_metrics.width;
    const int32_t h = container.search_metrics.height - inner.search_metrics.height;
    e.dx = bd.b->min_x + rel.x;
    e.dy = bd.b->min_y + rel.y;
    if (mode == 1) {
        e.dx -= w;
        e.dy -= h;
    }
    if (w >= 1 && h >= 1) {
        e.box = std::make_unique<nfp_t>();
        nfp_box_record(*e.box, w, h, bd.tolerance);
        e.record = e.box.get();
    }
    return true;
}

std::unique_ptr<pair_result_t> build_pair_result(pair_builder_t& b) {
    if (!b.a || !b.b)
        return nullptr;
    try {
        auto r = std::make_unique<pair_result_t>();
        r->single = 1;
        r->built = 1;
        const relation_desc_t* desc = descriptor_of(b);
        if (!desc || desc->item_count == 0 || !desc->items || (!b.b->unit_class && b.b->key != 0))
            return r;
        b.min_x = b.min_y = INT32_MAX;
        b.max_x = b.max_y = INT32_MIN;
        b.never = 0;
        if (desc->item_count == 1 && desc->direct) {
            r = build_direct(b, desc->items[0], std::move(r));
            if (!r)
                return nullptr;
        } else {
            b.entries.clear();
            b.root = relation_node_t{};
            build_relation_subtree(b, desc->items[0], b.root);
            r->single = 0;
            r->entry_count = static_cast<int32_t>(b.entries.size());
            r->header = std::make_unique<pair_header_t>();
            pair_header_t& h = *r->header;
            h.root = std::move(b.root);
            h.entries = std::move(b.entries);
            b.entries = std::vector<pair_entry_t>();
            b.entries.reserve(32);
            if (b.min_x > b.max_x) {
                // Boxes alone: they do not widen the union box.
                b.min_x = b.min_y = b.max_x = b.max_y = 0;
            }
            normalise_entries(h.entries, b.min_x, b.min_y);
            h.width = b.max_x - b.min_x;
            h.height = b.max_y - b.min_y;
            r->never = static_cast<uint8_t>(b.never);
        }
        r->slack_x = b.b->max_x - b.max_x;
        r->slack_y = b.b->max_y - b.max_y;
        if (b.lanes && b.build_lanes)
            b.build_lanes(b, *r);
        return r;
    } catch (const std::bad_alloc&) {
        b.entries.clear();
        return nullptr;
    } catch (const build_failed&) {
        b.entries.clear();
        return nullptr;
    }
}

}  // namespace qlk
