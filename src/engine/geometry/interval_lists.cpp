#include "engine/geometry/interval_lists.h"

#include <algorithm>

namespace qlk {

namespace {

// Greatest i with ranges[i].lo <= v, or -1 when v is below the first range.
int32_t floor_range(const interval_list_t& list, int32_t v) {
    const std::vector<index_range_t>& r = list.ranges;
    if (r.empty() || v < r.front().lo)
        return -1;
    size_t lo = 0, hi = r.size();
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (r[mid].lo <= v)
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<int32_t>(lo);
}

}  // namespace

int interval_list_contains(const interval_list_t& list, int32_t v) {
    const int32_t i = floor_range(list, v);
    return i >= 0 && list.ranges[static_cast<size_t>(i)].hi >= v ? 1 : 0;
}

int interval_list_find(const interval_list_t& list, int32_t v, int32_t& index) {
    const int32_t i = floor_range(list, v);
    if (i < 0 || list.ranges[static_cast<size_t>(i)].hi < v)
        return 0;
    index = i;
    return 1;
}

int32_t interval_list_index_of(const interval_list_t& list, int32_t v) {
    if (list.ranges.empty())
        return -1;
    const index_range_t& last = list.ranges.back();
    if (v >= last.lo && v <= last.hi)
        return static_cast<int32_t>(list.ranges.size()) - 1;
    int32_t i = -1;
    return interval_list_find(list, v, i) ? i : -1;
}

int interval_list_covers(const interval_list_t& a, const interval_list_t& b) {
    if (a.ranges.size() < b.ranges.size())
        return 0;
    if (b.ranges.empty())
        return 1;
    if (b.ranges.front().lo < a.ranges.front().lo || b.ranges.back().hi < a.ranges.back().hi)
        return 0;
    for (const index_range_t& r : b.ranges) {
        int32_t i = -1;
        if (!interval_list_find(a, r.lo, i) || a.ranges[static_cast<size_t>(i)].hi < r.hi)
            return 0;
    }
    return 1;
}

int32_t sorted_ints_floor(const int32_t* values, int32_t count, int32_t v) {
    if (!values || count <= 0 || v < values[0])
        return 0;
    int32_t lo = 0, hi = count;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (values[mid] <= v)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

void interval_set_sort(interval_list_set_t& set) {
    std::sort(set.lists.begin(), set.lists.end(), [](const interval_list_t& x, const interval_list_t& y) {
        if (x.ranges.empty() || y.ranges.empty())
            return !x.ranges.empty() && y.ranges.empty();
        if (x.ranges.front().lo != y.ranges.front().lo)
            return x.ranges.front().lo < y.ranges.front().lo;
        if (x.ranges.back().hi != y.ranges.back().hi)
            return x.ranges.back().hi > y.ranges.back().hi;
        return x.ranges.size() > y.ranges.size();
    });
}

void interval_set_reserve(interval_list_set_t& set) {
    const size_t need = set.lists.size() + 1;
    if (set.lists.capacity() >= need)
        return;
    size_t capacity = set.lists.capacity() ? set.lists.capacity() : 1;
    while (capacity < need)
        capacity *= 2;
    set.lists.reserve(capacity);
}

void interval_set_copy(interval_list_set_t& dst, const interval_list_set_t& src) {
    if (&dst == &src)
        return;
    std::vector<interval_list_t> lists;
    lists.reserve(src.lists.size());
    for (const interval_list_t& l : src.lists)
        lists.push_back(interval_list_t{std::vector<index_range_t>(l.ranges.begin(), l.ranges.end())});
    dst.lists = std::move(lists);
}

void interval_set_clear(interval_list_set_t& set) { set.lists.clear(); }

void interval_set_free(interval_list_set_t& set) { std::vector<interval_list_t>().swap(set.lists); }

size_t interval_list_size(const interval_list_t& list) {
    return sizeof(interval_list_t) + list.ranges.capacity() * sizeof(index_range_t);
}

size_t interval_set_size(const interval_list_set_t& set) {
    size_t n = sizeof(interval_list_set_t);
    for (const interval_list_t& l : set.lists)
        n += interval_list_size(l);
    return n;
}

interval_set_slot_t::interval_set_slot_t(const interval_set_slot_t& other) { interval_set_slot_copy(*this, other); }

interval_set_slot_t& interval_set_slot_t::operator=(const interval_set_slot_t& other) {
    interval_set_slot_copy(*this, other);
    return *this;
}

interval_set_slot_t::interval_set_slot_t(interval_set_slot_t&& other) noexcept
    : set_(other.set_.exchange(nullptr, std::memory_order_acq_rel)) {}

interval_set_slot_t& interval_set_slot_t::operator=(interval_set_slot_t&& other) noexcept {
    if (this != &other)
        delete set_.exchange(other.set_.exchange(nullptr, std::memory_order_acq_rel), std::memory_order_acq_rel);
    return *this;
}

const interval_list_set_t* interval_set_slot_t::publish(std::unique_ptr<interval_list_set_t> set) const {
    interval_list_set_t* expected = nullptr;
    if (set_.compare_exchange_strong(expected, set.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return set.release();
    return expected;  // the loser's copy goes with `set`
}

void interval_set_slot_t::reset() { delete set_.exchange(nullptr, std::memory_order_acq_rel); }

void interval_set_slot_copy(interval_set_slot_t& dst, const interval_set_slot_t& src) {
    if (&dst == &src)
        return;
    dst.reset();
    if (const interval_list_set_t* s = src.get()) {
        auto copy = std::make_unique<interval_list_set_t>();
        interval_set_copy(*copy, *s);
        dst.publish(std::move(copy));
    }
}

size_t interval_set_slot_size(const interval_set_slot_t& slot) {
    const interval_list_set_t* s = slot.get();
    return s ? interval_set_size(*s) : 0;
}

}  // namespace qlk
