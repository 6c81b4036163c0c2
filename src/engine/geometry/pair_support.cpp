#include "engine/geometry/pair_support.h"

#include <cmath>
#include <cstdlib>

#include "engine/geometry/sliding_context.h"

namespace qlk {

namespace {

void emit(sliding_context_t& ctx, point_t p) {
    // The output grows by 16 records at a time.
    std::vector<probe_point_t>& out = ctx.probe.output;
    if (out.size() == out.capacity())
        out.reserve(out.size() + 16);
    emit_probe_point(ctx.probe, p.x, p.y);
}

}  // namespace

void collect_candidate_edges(sliding_context_t& ctx) {
    if (!ctx.fixed)
        return;
    const sliding_outline_t& f = *ctx.fixed;
    if (ctx.collect_subs && !f.subs.empty() && ctx.kernels)
        ctx.kernels->collect_sub_outline_points(ctx);
    if (ctx.emit_marked)
        for (int32_t v : f.marked)
            if (v >= 0 && static_cast<size_t>(v) < f.outline.points.size())
                emit(ctx, f.outline.points[static_cast<size_t>(v)]);
    if (ctx.emit_slab_starts)
        for (const slab_t& s : f.outline.slabs)
            if (s.forward && !s.edges.empty())
                emit(ctx, {s.edges.front().x, s.edges.front().y});
}

void test_offset_against_parts(sliding_context_t& ctx, int32_t y1, int32_t x, int32_t y2) {
    if (!ctx.fixed || !ctx.kernels)
        return;
    const sliding_outline_t& f = *ctx.fixed;
    const int32_t dy1 = y1 - ctx.probe.reference.y;
    const int32_t dx = x - ctx.probe.reference.x;
    const int32_t dy2 = y2 - ctx.probe.reference.y;
    if (dy1 < 0 && dx < 0 && f.extents[1] < dy2)
        return;
    ctx.kernels->probe_window(ctx, f.outline, ctx.fixed_data, dy1, dx, dy2);
    for (size_t k = 0; k < f.subs.size(); ++k) {
        const sub_outline_t& s = f.subs[k];
        if (dy1 < s.corners[2].y && dx < s.corners[2].x && s.corners[0].y < dy2)
            continue;
        const void* data = k < ctx.sub_data.size() ? ctx.sub_data[k] : nullptr;
        ctx.kernels->probe_window(ctx, s.outline, data, dy1, dx, dy2);
    }
}

void test_offset_simple(sliding_context_t& ctx, const sliding_outline_t& m, const void* m_data, int32_t ox,
                        int32_t oy) {
    if (!ctx.fixed)
        return;
    const sliding_outline_t& f = *ctx.fixed;
    if (!m.subs.empty() || !f.subs.empty()) {
        if (ctx.kernels)
            ctx.kernels->compute_touching_offsets_multi(ctx, m, m_data, ox, oy);
        return;
    }
    // The outline with fewer slabs goes first; the fixed one only when it
    // has strictly fewer.
    const bool fixed_first = f.outline.slabs.size() < m.outline.slabs.size();
    const slab_outline_t& first = fixed_first ? f.outline : m.outline;
    const slab_outline_t& second = fixed_first ? m.outline : f.outline;
    const point_t moving_offset{ox, oy};
    const point_t first_offset = fixed_first ? ctx.probe.reference : moving_offset;
    const point_t second_offset = fixed_first ? moving_offset : ctx.probe.reference;
    if (m_data || ctx.fixed_data) {
        if (ctx.kernels)
            ctx.kernels->compute_touching_offsets(ctx, first, first_offset, second, second_offset);
        return;
    }
    // Points come out in the second outline's frame moved by its offset, so
    // both orders give the same points.
    ctx.probe.first_offset = second_offset;
    collect_edges_in_range(ctx.probe, first, first_offset, second, {INT32_MIN, INT32_MIN}, second_offset);
}

pair_tree_node_t* pair_tree_find(const pair_cache_outline_t& o, int32_t key) {
    avl_node_t* n = o.root;
    while (n) {
        if (n->key == key)
            return static_cast<pair_tree_node_t*>(n);
        n = n->child[key < n->key ? 0 : 1];
    }
    return nullptr;
}

std::unique_ptr<nfp_t> pair_compute_with_hint(pair_result_source_t& source, const pair_cache_outline_t& a,
                                              const pair_cache_outline_t& b, const nfp_t* reverse) {
    if (!reverse)
        return source.compute_from_scratch(a, b);
    return source.derive_from_reverse(a, b, *reverse);
}

const nfp_t* pair_cache_find(const pair_cache_outline_t& a, const pair_cache_outline_t& b) {
    if (b.tree) {
        const pair_tree_node_t* node = pair_tree_find(b, a.id);
        return node ? node->record.get() : nullptr;
    }
    if (a.id < 0 || static_cast<size_t>(a.id) >= b.by_partner.size())
        return nullptr;
    return b.by_partner[static_cast<size_t>(a.id)].get();
}

const nfp_t* get_or_build_pair_loops(pair_cache_owner_t& owner, pair_cache_outline_t& a, pair_cache_outline_t& b,
                                     pair_result_source_t& source) {
    std::unique_lock<std::mutex> guard(owner.lock, std::defer_lock);
    if (owner.shared)
        guard.lock();
    if (!b.tree) {
        // A row is made on first use; an id beyond it has no slot.
        if (b.by_partner.empty() && owner.outline_count > 0)
            b.by_partner.resize(static_cast<size_t>(owner.outline_count));
        if (a.id < 0 || static_cast<size_t>(a.id) >= b.by_partner.size())
            return nullptr;
    }
    if (const nfp_t* stored = pair_cache_find(a, b))
        return stored;
    const nfp_t* hint = nullptr;
    if (a.id != b.id) {
        const nfp_t* reverse = pair_cache_find(b, a);
        if (reverse && !reverse->outline.points.empty())
            hint = reverse;
    }
    if (owner.shared)
        guard.unlock();
    std::unique_ptr<nfp_t> built = pair_compute_with_hint(source, a, b, hint);
    if (!built)
        return nullptr;
    if (owner.shared)
        guard.lock();
    // Another thread may have stored the pair meanwhile: the first store wins.
    if (const nfp_t* stored = pair_cache_find(a, b))
        return stored;
    if (b.tree) {
        auto node = std::make_unique<pair_tree_node_t>();
        node->key = a.id;
        node->record = std::move(built);
        avl_node_t* parent = nullptr;
        avl_node_t** critical = nullptr;
        int side = 0;
        avl_find_insert(&b.root, a.id, parent, side, critical);
        pair_tree_node_t* raw = node.get();
        b.nodes.push_back(std::move(node));
        avl_insert_fixup(raw, &b.root, parent, critical, side);
        return raw->record.get();
    }
    std::unique_ptr<nfp_t>& slot = b.by_partner[static_cast<size_t>(a.id)];
    slot = std::move(built);
    return slot.get();
}

int tree_walk_start(tree_walk_t& walk, avl_node_t* root) {
    walk.stack.clear();
    walk.root = root;
    if (!root)
        return 0;
    for (avl_node_t* c : root->child)
        if (c)
            walk.stack.push_back(c);
    return 1;
}

void edge_map_reset(edge_map_context_t& ctx) {
    ctx.edge.assign(ctx.points.size(), edge_unknown);
    ctx.at_vertex.assign(ctx.points.size(), 0);
}

int32_t point_on_outline_edge(int32_t i, edge_map_context_t& ctx, bool flag) {
    if (i < 0 || static_cast<size_t>(i) >= ctx.points.size())
        return edge_none;
    if (ctx.edge.size() != ctx.points.size())
        edge_map_reset(ctx);
    const size_t k = static_cast<size_t>(i);
    const int32_t n = static_cast<int32_t>(ctx.outline_points.size());
    if (ctx.edge[k] == edge_unknown) {
        const point_t p = ctx.points[k];
        const double d = n > 0 ? std::fabs(point_outline_distance(ctx.distance, p)) : INFINITY;
        if (!(d <= 2)) {
            ctx.edge[k] = edge_none;
        } else {
            const int32_t e = ctx.distance.hint;
            const point_t a = ctx.outline_points[static_cast<size_t>(e)];
            const int32_t e1 = e + 1 == n ? 0 : e + 1;
            const point_t b = ctx.outline_points[static_cast<size_t>(e1)];
            auto near = [&](point_t v) { return std::abs(p.x - v.x) <= 2 && std::abs(p.y - v.y) <= 2; };
            if (near(a)) {
                ctx.edge[k] = e;
                ctx.at_vertex[k] = 1;
            } else if (near(b)) {
                ctx.edge[k] = e1;
                ctx.at_vertex[k] = 1;
            } else {
                ctx.edge[k] = e;
                ctx.at_vertex[k] = 0;
            }
        }
    }
    const int32_t e = ctx.edge[k];
    if (e < 0 || !ctx.at_vertex[k] || flag)
        return e;
    return e == 0 ? n - 1 : e - 1;
}

void build_slab_outlines(monotone_builder_t& builder, sliding_outline_t& outline) {
    builder.target = &outline.outline;
    monotone_build(builder);
    for (sub_outline_t& s : outline.subs) {
        builder.target = &s.outline;
        monotone_build(builder);
        for (point_t& c : s.corners) {
            c.x -= builder.dx;
            c.y -= builder.dy;
        }
    }
    builder.target = nullptr;
}

int loop_store_init(loop_store_t& store, int32_t n, bool empty) {
    store.records.clear();
    store.count = n;
    if (empty)
        return 0;
    if (n > 0)
        store.records.reserve(static_cast<size_t>(n));
    return 1;
}

loop_record_t& loop_record_append(std::vector<loop_record_t>& records, int32_t n) {
    if (records.size() == records.capacity())
        records.reserve(records.empty() ? 2 : records.size() * 2);
    loop_record_t& r = records.emplace_back();
    r.points.points.reserve(64);
    const int32_t m = n > 0 ? n : 0;
    if (static_cast<int32_t>(r.points.points.capacity()) < m)
        r.points.points.reserve(static_cast<size_t>((m / 16) * 16 + 16));
    r.points.points.resize(static_cast<size_t>(m));
    return r;
}

void free_point_list_array(std::vector<std::unique_ptr<point_list_t>>& lists) { lists.clear(); }

}  // namespace qlk
