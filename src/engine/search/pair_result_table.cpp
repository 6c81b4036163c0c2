#include "engine/search/pair_result_table.h"

#include <algorithm>

#include "engine/search/shape_variants.h"
#include "engine/support/engine_clock.h"

namespace qlk {

namespace {

std::unique_ptr<std::atomic<pair_result_row_t*>[]> make_row_array(int32_t n) {
    auto rows = std::make_unique<std::atomic<pair_result_row_t*>[]>(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
        rows[static_cast<size_t>(i)].store(nullptr, std::memory_order_relaxed);
    return rows;
}

void destroy_slot(std::atomic<pair_result_t*>& slot) {
    pair_result_destroy(slot.exchange(nullptr, std::memory_order_acq_rel));
}

void destroy_row(pair_result_row_t* row) {
    std::unique_ptr<pair_result_row_t> owned(row);
}

// Rows are published through atomics, so they leave unique_ptr ownership
// here and come back in destroy_row.
pair_result_row_t* new_row(int32_t n) {
    return std::make_unique<pair_result_row_t>(n).release();
}

int32_t member_count_of(const placement_unit_t* u) {
    return u ? static_cast<int32_t>(u->members.members.size()) : 0;
}

}  // namespace

pair_result_row_t::pair_result_row_t(int32_t n)
    : slots(std::make_unique<std::atomic<pair_result_t*>[]>(static_cast<size_t>(std::max(n, 0)))), size(n) {
    for (int32_t i = 0; i < n; ++i)
        slots[static_cast<size_t>(i)].store(nullptr, std::memory_order_relaxed);
}

pair_result_table_t::~pair_result_table_t() { pair_result_table_clear(*this); }

void free_pair_row(std::atomic<pair_result_row_t*>& row) {
    pair_result_row_t* r = row.exchange(nullptr, std::memory_order_acq_rel);
    if (!r)
        return;
    for (int32_t i = 0; i < r->size; ++i)
        destroy_slot(r->slots[static_cast<size_t>(i)]);
    destroy_row(r);
}

void pair_result_table_clear(pair_result_table_t& t) {
    for (int32_t i = 0; i < t.row_count; ++i)
        free_pair_row(t.rows[static_cast<size_t>(i)]);
    t.rows.reset();
    t.row_count = 0;
    t.preallocate = false;
    t.largest_member_count = 0;
    t.units.clear();
}

void pair_result_table_setup(pair_result_table_t& t, const std::vector<placement_unit_t*>& units,
                             placement_unit_t* extra) {
    pair_result_table_clear(t);
    t.row_count = static_cast<int32_t>(units.size()) + 1;
    t.preallocate = t.row_count <= pair_rows_preallocate_limit;
    t.rows = make_row_array(t.row_count);
    t.units.reserve(static_cast<size_t>(t.row_count));
    t.units.push_back(extra);
    if (extra)
        extra->table_index = 0;
    for (placement_unit_t* u : units) {
        if (u)
            u->table_index = static_cast<int32_t>(t.units.size());
        t.units.push_back(u);
    }
    for (int32_t i = 0; i < t.row_count; ++i) {
        t.largest_member_count = std::max(t.largest_member_count, member_count_of(t.units[static_cast<size_t>(i)]));
        if (t.preallocate)
            t.rows[static_cast<size_t>(i)].store(new_row(t.row_count), std::memory_order_relaxed);
    }
}

void pair_result_table_resize(pair_result_table_t& t, const std::vector<placement_unit_t*>& units) {
    const int32_t old_count = t.row_count;
    const int32_t count = static_cast<int32_t>(units.size()) + 1;
    if (count <= old_count)
        return;
    auto rows = make_row_array(count);
    for (int32_t i = 0; i < old_count; ++i) {
        pair_result_row_t* old = t.rows[static_cast<size_t>(i)].exchange(nullptr, std::memory_order_acq_rel);
        if (!old)
            continue;
        pair_result_row_t* grown = new_row(count);
        for (int32_t k = 0; k < old->size; ++k)
            grown->slots[static_cast<size_t>(k)].store(
                old->slots[static_cast<size_t>(k)].exchange(nullptr, std::memory_order_acq_rel),
                std::memory_order_relaxed);
        destroy_row(old);
        rows[static_cast<size_t>(i)].store(grown, std::memory_order_relaxed);
    }
    t.rows = std::move(rows);
    t.row_count = count;
    t.units.resize(static_cast<size_t>(count), nullptr);
    for (int32_t i = old_count; i < count; ++i) {
        placement_unit_t* u = units[static_cast<size_t>(i - 1)];
        t.units[static_cast<size_t>(i)] = u;
        if (u)
            u->table_index = i;
        t.largest_member_count = std::max(t.largest_member_count, member_count_of(u));
        if (t.preallocate)
            t.rows[static_cast<size_t>(i)].store(new_row(count), std::memory_order_relaxed);
    }
}

void pair_result_table_free_all(pair_result_table_t& t) {
    for (int32_t i = 0; i < t.row_count; ++i) {
        pair_result_row_t* r = t.rows[static_cast<size_t>(i)].load(std::memory_order_acquire);
        for (int32_t k = 0; r && k < r->size; ++k)
            destroy_slot(r->slots[static_cast<size_t>(k)]);
    }
}

void pair_result_table_drop_extra(pair_result_table_t& t) {
    if (t.row_count == 0)
        return;
    pair_result_row_t* extra = t.rows[0].load(std::memory_order_acquire);
    for (int32_t i = 0; i < t.row_count; ++i) {
        if (extra && i < extra->size)
            destroy_slot(extra->slots[static_cast<size_t>(i)]);
        pair_result_row_t* r = t.rows[static_cast<size_t>(i)].load(std::memory_order_acquire);
        if (r && r->size > 0)
            destroy_slot(r->slots[0]);
    }
}

void drop_unit_pair_results(pair_result_table_t& t, int32_t unit) {
    if (unit < 0 || unit >= t.row_count)
        return;
    for (int32_t i = 0; i < t.row_count; ++i) {
        pair_result_row_t* r = t.rows[static_cast<size_t>(i)].load(std::memory_order_acquire);
        if (!r)
            continue;
        if (i == unit)
            for (int32_t k = 0; k < r->size; ++k)
                destroy_slot(r->slots[static_cast<size_t>(k)]);
        else if (unit < r->size)
            destroy_slot(r->slots[static_cast<size_t>(unit)]);
    }
}

const pair_result_t* find_pair_result(const pair_result_table_t& t, int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= t.row_count || b >= t.row_count)
        return nullptr;
    const pair_result_row_t* row = t.rows[static_cast<size_t>(b)].load(std::memory_order_acquire);
    if (!row || a >= row->size)
        return nullptr;
    return row->slots[static_cast<size_t>(a)].load(std::memory_order_acquire);
}

const pair_result_t* get_or_build_pair_result(pair_result_table_t& t, const placement_unit_t& a,
                                              const placement_unit_t& b, pair_builder_t& builder) {
    const int32_t ia = a.table_index, ib = b.table_index;
    if (ia < 0 || ib < 0 || ia >= t.row_count || ib >= t.row_count)
        return nullptr;
    if (const pair_result_t* found = find_pair_result(t, ia, ib))
        return found;
    if (builder.statistics)
        builder.cpu_start = engine_thread_cpu_time(builder.thread);
    builder.a = &a;
    builder.b = &b;
    std::unique_ptr<pair_result_t> built = builder.build ? builder.build(builder) : build_pair_result(builder);
    if (builder.statistics) {
        builder.cpu_end = engine_thread_cpu_time(builder.thread);
        if (builder.cpu_start >= 0 && builder.cpu_end >= builder.cpu_start)
            builder.cpu_total += builder.cpu_end - builder.cpu_start;
    }
    if (!built)
        return nullptr;
    pair_result_retain(*built);
    std::atomic<pair_result_row_t*>& row_slot = t.rows[static_cast<size_t>(ib)];
    pair_result_row_t* row = row_slot.load(std::memory_order_acquire);
    if (!row) {
        pair_result_row_t* fresh = new_row(t.row_count);
        if (row_slot.compare_exchange_strong(row, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
            row = fresh;
        else
            destroy_row(fresh);  // row now holds the one another thread stored
    }
    pair_result_t* expected = nullptr;
    pair_result_t* mine = built.get();
    if (row->slots[static_cast<size_t>(ia)].compare_exchange_strong(expected, mine, std::memory_order_acq_rel,
                                                                   std::memory_order_acquire)) {
        built.release();
        return mine;
    }
    pair_result_destroy(built);
    return expected;
}

variant_record_t* resolve_packed_ref(const stencil_row_t& row, int32_t ref) {
    int32_t instance = 0, shape = 0, slot = 0;
    unpack_variant_ref(ref, instance, shape, slot);
    if (!row.lists || instance < 0 || shape < 0 || slot < 0 || static_cast<size_t>(instance) >= row.lists->size())
        return nullptr;
    orientation_list_t& list = (*row.lists)[static_cast<size_t>(instance)];
    if (static_cast<size_t>(shape) >= list.shapes.size())
        return nullptr;
    shape_variants_t& sv = list.shapes[static_cast<size_t>(shape)];
    const size_t own = sv.variants.size();
    if (static_cast<size_t>(slot) < own)
        return &sv.variants[static_cast<size_t>(slot)];
    if (static_cast<size_t>(shape) >= list.links.size())
        return nullptr;
    std::vector<variant_record_t>& overflow = list.links[static_cast<size_t>(shape)].search_variants;
    const size_t k = static_cast<size_t>(slot) - own;
    return k < overflow.size() ? &overflow[k] : nullptr;
}

placement_unit_t* resolve_packed_item(const std::vector<placement_unit_t*>& units, int32_t ref,
                                      const stencil_row_t& row) {
    const variant_record_t* v = resolve_packed_ref(row, ref);
    if (!v || v->unit < 0 || static_cast<size_t>(v->unit) >= units.size())
        return nullptr;
    return units[static_cast<size_t>(v->unit)];
}

}  // namespace qlk
