#include "engine/search/eval_containers.h"

#include "engine/geometry/primitives.h"
#include "engine/geometry/support_routines.h"

namespace qlk {

int64_t step_rule_capacity(int32_t capacity, int32_t count) {
    if (capacity < 0) {
        const int64_t m = -int64_t{capacity} * 2;
        return m < 2 ? 2 : m;
    }
    const int64_t step = array_growth_step(count, 0);
    return int64_t{capacity} + step - capacity % step;
}

int64_t power_rule_capacity(int32_t capacity, int32_t n) {
    int64_t c = capacity > 1 ? capacity : 1;
    do
        c *= 2;
    while (c < n);
    return c;
}

bool alloc_slot_buffers(list_of_lists_t& lists, int32_t n, int32_t slot_size) {
    if (lists.items && lists.capacity >= n)
        return true;
    const int32_t old = lists.items ? lists.capacity : 0;
    int64_t t = old > 0 ? old : (n > 0 ? n : 1);
    while (t < n)
        t *= 2;
    if (!array_set_capacity(lists, t))
        return false;
    for (int32_t i = old; i < lists.capacity; ++i) {
        if (!array_set_capacity(lists.items[i], slot_size)) {
            array_free(lists);
            return false;
        }
    }
    return true;
}

void free_candidate_lists(list_of_lists_t& lists) {
    array_free(lists);
}

bool copy_list_of_lists(list_of_lists_t& target, const list_of_lists_t& source) {
    const int32_t n = target.count < source.count ? target.count : source.count;
    for (int32_t i = 0; i < n; ++i) {
        if (!array_assign(target.items[i], source.items[i]))
            return false;
    }
    return true;
}

void zero_list_of_lists(list_of_lists_t& lists) {
    for (int32_t i = 0; i < lists.count; ++i) {
        int_list_t& l = lists.items[i];
        l.count = l.items ? l.capacity : 0;
        if (l.items)
            std::memset(l.items, 0, sizeof(int32_t) * static_cast<size_t>(l.capacity));
    }
}

int32_t find_int(const int_list_t& a, int32_t key) {
    for (int32_t i = 0; i < a.count; ++i)
        if (a.items[i] == key)
            return i;
    return -1;
}

int32_t find_int_pair(const int_list_t& a, const int_list_t& b, int32_t key_a, int32_t key_b) {
    const int32_t n = a.count < b.count ? a.count : b.count;
    for (int32_t i = 0; i < n; ++i)
        if (a.items[i] == key_a && b.items[i] == key_b)
            return i;
    return n;
}

bool int_set_append(int_list_t& set, int32_t value) {
    if (find_int(set, value) >= 0)
        return true;
    if (!array_grow_step_rule(set))
        return false;
    set.items[set.count++] = value;
    return true;
}

int lists_cover_range(const list_of_lists_t& lists, int32_t a, int32_t b) {
    for (int32_t i = 0; i < lists.count; ++i) {
        const int_list_t& l = lists.items[i];
        if (l.count <= 0)
            continue;
        const int32_t first = l.items[0];
        const int32_t last = l.items[l.count - 1];
        if (last >= a && first < b && (first < a || last >= b))
            return 1;
    }
    return 0;
}

void remap_and_sort_lists(list_of_lists_t& lists, std::span<const int32_t> table) {
    for (int32_t i = 0; i < lists.count; ++i) {
        int_list_t& l = lists.items[i];
        for (int32_t k = 0; k < l.count; ++k) {
            const int32_t v = l.items[k];
            if (v >= 0 && static_cast<size_t>(v) < table.size())
                l.items[k] = table[static_cast<size_t>(v)];
        }
        sort_int_range(l.items, l.count);
    }
}

void bucket_list_free(bucket_list_t& buckets) {
    array_free(buckets);
}

bool bucket_add(bucket_list_t& buckets, int32_t key, int32_t key2, int32_t value, bool* created) {
    bucket_t* b = nullptr;
    for (int32_t i = 0; i < buckets.count; ++i) {
        if (buckets.items[i].key == key && buckets.items[i].key2 == key2) {
            b = &buckets.items[i];
            break;
        }
    }
    if (created)
        *created = b == nullptr;
    if (!b) {
        if (!array_grow_doubling(buckets, 16))
            return false;
        b = &buckets.items[buckets.count++];
        b->key = key;
        b->key2 = key2;
        if (!array_set_capacity(b->values, 32)) {
            bucket_list_free(buckets);
            return false;
        }
    }
    if (find_int(b->values, value) >= 0)
        return true;
    if (!array_push_grow_doubling(b->values, value, 32)) {
        bucket_list_free(buckets);
        return false;
    }
    return true;
}

void merge_edge_list_free(merge_edge_list_t& list) {
    array_free(list.records);
    array_free(list.refs);
}

int merge_edge_lists(std::span<const merge_part_t> parts, const int32_t origin[4], merge_edge_list_t& out) {
    out.records.count = 0;
    out.refs.count = 0;
    int64_t records = 0;
    int64_t refs = 0;
    for (const merge_part_t& p : parts) {
        if (p.edges) {
            records += p.edges->records.count;
            refs += p.edges->refs.count;
        }
    }
    if ((records > out.records.capacity && !array_set_capacity(out.records, records)) ||
        (refs > out.refs.capacity && !array_set_capacity(out.refs, refs))) {
        merge_edge_list_free(out);
        return list_out_of_memory;
    }
    uint32_t base = 0;
    for (const merge_part_t& p : parts) {
        if (!p.edges)
            continue;
        const int32_t mx = diff32(p.x, origin[0]);
        const int32_t my = diff32(p.y, origin[1]);
        for (int32_t i = 0; i < p.edges->records.count; ++i) {
            merge_edge_t r = p.edges->records.items[i];
            if (r.link16 != no_link16)
                r.link16 = static_cast<uint16_t>(r.link16 + base);
            if (r.link32 != no_link32 && r.link32 != end_link32)
                r.link32 += base;
            r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(mx));
            r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(my));
            out.records.items[out.records.count++] = r;
        }
        for (int32_t i = 0; i < p.edges->refs.count; ++i)
            out.refs.items[out.refs.count++] = p.edges->refs.items[i] + static_cast<int32_t>(base);
        base += static_cast<uint32_t>(p.edges->records.count);
    }
    out.header = !parts.empty() && parts[0].edges ? parts[0].edges->header : 0;
    for (int k = 0; k < 4; ++k)
        out.origin[k] = origin[k];
    return list_ok;
}

namespace {

int compare_uints(const void* a, const void* b, int n) {
    const auto* x = static_cast<const uint32_t*>(a);
    const auto* y = static_cast<const uint32_t*>(b);
    for (int i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

}  // namespace

int compare_uint3(const void* a, const void* b) { return compare_uints(a, b, 3); }
int compare_uint4(const void* a, const void* b) { return compare_uints(a, b, 4); }
int compare_uint6(const void* a, const void* b) { return compare_uints(a, b, 6); }

int compare_byte_key4(const void* a, const void* b) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

}  // namespace qlk
