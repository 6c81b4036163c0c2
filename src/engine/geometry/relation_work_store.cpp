#include "engine/geometry/relation_work_store.h"

#include <new>

namespace qlk {

namespace {

uint64_t edge_pair_key(int32_t a, int32_t b) {
    return (uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b);
}

template <class T>
size_t vector_bytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

}  // namespace

bool relation_work_store_create(std::unique_ptr<relation_work_store_t>& slot) {
    if (slot)
        return true;
    try {
        auto s = std::make_unique<relation_work_store_t>();
        const size_t cap = relation_store_list_capacity;
        const size_t cells = size_t{relation_store_table_size} * relation_store_table_size;
        s->nodes.reserve(cap);
        for (relation_value_stack_t& stack : s->stacks) {
            stack.entries.reserve(cap);
            stack.entries.assign(1, 0);
        }
        for (std::vector<int32_t>& list : s->lists)
            list.reserve(cap);
        s->table_values.assign(cells * 2, 0);
        s->table_flags.assign(cells, 0);
        s->triple.reserve(3);
        s->assignment.reserve(cap);
        for (std::vector<piece_t>& loop : s->loops) {
            loop.resize(1);
            loop[0].records.reserve(cap);
        }
        for (std::vector<point_t>& hull : s->hulls)
            hull.reserve(cap);
        slot = std::move(s);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void free_overlap_context(std::unique_ptr<relation_work_store_t>& store) { store.reset(); }

size_t relation_work_store_size(const relation_work_store_t& s) {
    size_t n = sizeof(relation_work_store_t);
    n += vector_bytes(s.tree_results) + vector_bytes(s.values) + vector_bytes(s.nodes);
    for (const relation_value_stack_t& stack : s.stacks)
        n += vector_bytes(stack.entries);
    for (const std::vector<int32_t>& list : s.lists)
        n += vector_bytes(list);
    n += vector_bytes(s.table_values) + vector_bytes(s.table_flags) + vector_bytes(s.triple);
    n += vector_bytes(s.assignment);
    for (const std::vector<piece_t>& loop : s.loops) {
        n += vector_bytes(loop);
        for (const piece_t& p : loop)
            n += vector_bytes(p.records) + vector_bytes(p.by_min_x);
    }
    for (const std::vector<point_t>& hull : s.hulls)
        n += vector_bytes(hull);
    n += vector_bytes(s.region_table);
    for (const convolution_loop_t& l : s.region_table)
        n += vector_bytes(l.points) + vector_bytes(l.origins);
    // A node of the map: the key, the cut and two pointers of bookkeeping.
    n += s.cuts.cuts.size() * (sizeof(uint64_t) + sizeof(edge_cut_t) + 2 * sizeof(void*));
    n += s.cuts.cuts.bucket_count() * sizeof(void*);
    n += interval_set_size(s.output);
    return n;
}

void edge_cut_cache_reset(edge_cut_cache_t& cache, int32_t n) {
    cache.cuts.clear();
    cache.used = n;
}

int edge_cut_get(edge_cut_cache_t& cache, const std::vector<point_t>& points, int32_t a, int32_t b, rational_t& t) {
    edge_cut_t& cut = cache.cuts[edge_pair_key(a, b)];
    if (cut.state == 0) {
        const int32_t n = static_cast<int32_t>(points.size());
        const bool adjacent = a == b || (a + 1) % n == b || (b + 1) % n == a;
        const point_t p = points[static_cast<size_t>(a)], p1 = points[static_cast<size_t>((a + 1) % n)];
        const point_t q = points[static_cast<size_t>(b)], q1 = points[static_cast<size_t>((b + 1) % n)];
        const int64_t dx = diff32(p1.x, p.x), dy = diff32(p1.y, p.y);
        const int64_t ex = diff32(q1.x, q.x), ey = diff32(q1.y, q.y);
        const int64_t den = dx * ey - dy * ex;
        if (adjacent || den == 0) {
            cut.state = 2;
        } else {
            const int64_t wx = diff32(q.x, p.x), wy = diff32(q.y, p.y);
            const int64_t num = wx * ey - wy * ex;
            cut.num = den < 0 ? -num : num;
            cut.den = den < 0 ? -den : den;
            cut.state = 1;
        }
    }
    if (cut.state == 1)
        t = {cut.num, cut.den};
    return cut.state;
}

}  // namespace qlk
