#include "engine/search/nfp_cache.h"

#include <utility>

#include "engine/search/nesting_problem.h"
#include "engine/search/pair_setup_part.h"

namespace qlk {

namespace {

class cache_source_t final : public pair_result_source_t {
public:
    cache_source_t(const nfp_cache_t& cache, nfp_record_builder_t& builder) : m_cache(cache), m_builder(builder) {}

    std::unique_ptr<nfp_t> compute_from_scratch(const pair_cache_outline_t& a,
                                                const pair_cache_outline_t& b) override {
        point_at(a, b);
        auto r = std::make_unique<nfp_t>();
        nfp_build_fresh(m_builder, *r);
        return r;
    }
    std::unique_ptr<nfp_t> derive_from_reverse(const pair_cache_outline_t& a, const pair_cache_outline_t& b,
                                               const nfp_t& reverse) override {
        point_at(a, b);
        auto r = std::make_unique<nfp_t>();
        nfp_build_reflected(m_builder, reverse, *r);
        return r;
    }

private:
    void point_at(const pair_cache_outline_t& a, const pair_cache_outline_t& b) {
        m_builder.a = &m_cache.parts[static_cast<size_t>(a.id)];
        m_builder.b = &m_cache.parts[static_cast<size_t>(b.id)];
    }
    const nfp_cache_t& m_cache;
    nfp_record_builder_t& m_builder;
};

void free_slot(pair_cache_outline_t& s) {
    s.root = nullptr;
    std::vector<std::unique_ptr<pair_tree_node_t>>().swap(s.nodes);
    std::vector<std::unique_ptr<nfp_t>>().swap(s.by_partner);
}

void init_slot(nfp_cache_t& c, pair_cache_outline_t& s, int32_t index) {
    s.id = index;
    s.tree = c.tree_mode;
    if (!c.tree_mode && c.preallocate)
        s.by_partner.resize(static_cast<size_t>(c.part_count));
}

void tree_insert(pair_cache_outline_t& s, pair_tree_node_t* node) {
    node->child[0] = node->child[1] = nullptr;
    node->balance = 0;
    avl_node_t* parent = nullptr;
    avl_node_t** critical = nullptr;
    int side = 0;
    avl_find_insert(&s.root, node->key, parent, side, critical);
    avl_insert_fixup(node, &s.root, parent, critical, side);
}

std::vector<nfp_part_t> problem_views(const nesting_problem_t& p) {
    std::vector<nfp_part_t> views(p.parts.size());
    for (size_t i = 0; i < p.parts.size(); ++i) {
        views[i].pairwise = p.parts[i].pair.pairwise.get();
        views[i].match = pocket_match_part_of(p.parts[i]);
    }
    return views;
}

}  // namespace

void nfp_cache_init(nfp_cache_t& c, bool lock) {
    nfp_cache_clear(c);
    c.lock_enabled = lock;
    c.owner.shared = lock;
}

void nfp_cache_setup(nfp_cache_t& c, std::vector<nfp_part_t> parts) {
    nfp_cache_free_all(c);
    c.parts = std::move(parts);
    c.part_count = static_cast<int32_t>(c.parts.size());
    c.tree_mode = c.part_count > nfp_row_limit;
    c.preallocate = c.part_count <= nfp_preallocate_limit;
    c.owner.outline_count = c.part_count;
    c.owner.shared = c.lock_enabled;
    c.slots.clear();
    c.slots.resize(c.parts.size());
    for (int32_t i = 0; i < c.part_count; ++i)
        init_slot(c, c.slots[static_cast<size_t>(i)], i);
}

void nfp_cache_setup_problem(nfp_cache_t& c, const nesting_problem_t& p) { nfp_cache_setup(c, problem_views(p)); }

void nfp_cache_resize(nfp_cache_t& c, std::vector<nfp_part_t> parts) {
    const int32_t old_count = c.part_count;
    c.parts = std::move(parts);
    c.part_count = static_cast<int32_t>(c.parts.size());
    if (c.part_count < old_count) {
        // Parts are only ever appended; fewer means a new problem.
        nfp_cache_setup(c, std::move(c.parts));
        return;
    }
    c.preallocate = c.part_count <= nfp_preallocate_limit;
    c.owner.outline_count = c.part_count;
    for (pair_cache_outline_t& s : c.slots)
        if (!s.tree && !s.by_partner.empty())
            s.by_partner.resize(static_cast<size_t>(c.part_count));
    c.slots.resize(static_cast<size_t>(c.part_count));
    for (int32_t i = old_count; i < c.part_count; ++i)
        init_slot(c, c.slots[static_cast<size_t>(i)], i);
}

void nfp_cache_free_all(nfp_cache_t& c) {
    for (pair_cache_outline_t& s : c.slots)
        free_slot(s);
}

int32_t nfp_cache_purge(nfp_cache_t& c) {
    int32_t kept = 0;
    for (pair_cache_outline_t& s : c.slots) {
        for (std::unique_ptr<nfp_t>& r : s.by_partner) {
            if (r && r->references.load() > 0)
                ++kept;
            else
                r.reset();
        }
        if (s.nodes.empty())
            continue;
        std::vector<std::unique_ptr<pair_tree_node_t>> nodes;
        for (std::unique_ptr<pair_tree_node_t>& n : s.nodes)
            if (n->record && n->record->references.load() > 0)
                nodes.push_back(std::move(n));
        s.nodes = std::move(nodes);
        s.root = nullptr;
        for (std::unique_ptr<pair_tree_node_t>& n : s.nodes)
            tree_insert(s, n.get());
        kept += static_cast<int32_t>(s.nodes.size());
    }
    return kept;
}

void nfp_cache_clear(nfp_cache_t& c) {
    nfp_cache_free_all(c);
    c.slots.clear();
    c.parts.clear();
    c.part_count = 0;
    c.owner.outline_count = 0;
    c.tree_mode = c.preallocate = false;
}

const nfp_t* nfp_cache_get(nfp_cache_t& c, nfp_record_builder_t& builder, int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= c.part_count || b >= c.part_count)
        return nullptr;
    cache_source_t source(c, builder);
    return get_or_build_pair_loops(c.owner, c.slots[static_cast<size_t>(a)], c.slots[static_cast<size_t>(b)],
                                   source);
}

size_t nfp_cache_bytes(const nfp_cache_t& c) {
    size_t n = sizeof(nfp_cache_t) + c.slots.capacity() * sizeof(pair_cache_outline_t);
    for (const pair_cache_outline_t& s : c.slots) {
        n += s.by_partner.capacity() * sizeof(std::unique_ptr<nfp_t>);
        for (const std::unique_ptr<nfp_t>& r : s.by_partner)
            if (r)
                n += nfp_record_size(*r);
        for (const std::unique_ptr<pair_tree_node_t>& node : s.nodes)
            n += sizeof(pair_tree_node_t) + (node->record ? nfp_record_size(*node->record) : 0);
    }
    return n;
}

int32_t nfp_cache_record_count(const nfp_cache_t& c) {
    int32_t n = 0;
    for (const pair_cache_outline_t& s : c.slots) {
        for (const std::unique_ptr<nfp_t>& r : s.by_partner)
            n += r ? 1 : 0;
        n += static_cast<int32_t>(s.nodes.size());
    }
    return n;
}

}  // namespace qlk
