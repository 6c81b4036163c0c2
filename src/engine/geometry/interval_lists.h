#pragma once
// Index interval lists: sorted, non-overlapping closed ranges of vertex or
// edge indices, and sets of such lists. No-fit records and their hole loops
// carry a set; the convex cover of their loops builds and prunes them.
// Indices are 32-bit: a large no-fit loop has more vertices than 16 bits hold.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlk {

struct index_range_t {
    int32_t lo = 0;
    int32_t hi = 0;  // lo <= hi
};

struct interval_list_t {
    std::vector<index_range_t> ranges;  // sorted by lo, not overlapping
};

struct interval_list_set_t {
    std::vector<interval_list_t> lists;
};

// The interval-list set of a shared loop (a record's loop 0 or a hole).
// Covers are written lazily, from many threads at once, into records that
// others are reading: the set is published once by compare-exchange and
// never changed in place after, so readers need no lock. A writer that
// loses the race frees its own copy. Publishing is allowed through a const
// record: the set is a cache of the loop's geometry, not a change of it.
//
// Copies are deep and moves take the set along; both, like reset, only
// while no other thread can reach the slots involved (a record being built
// or copied before it is shared).
class interval_set_slot_t {
public:
    interval_set_slot_t() = default;
    interval_set_slot_t(const interval_set_slot_t& other);
    interval_set_slot_t& operator=(const interval_set_slot_t& other);
    interval_set_slot_t(interval_set_slot_t&& other) noexcept;
    interval_set_slot_t& operator=(interval_set_slot_t&& other) noexcept;
    ~interval_set_slot_t() { reset(); }

    // The published set, or null.
    const interval_list_set_t* get() const { return set_.load(std::memory_order_acquire); }
    // Publishes `set` unless a set is there already; returns the set that
    // stays published (the caller's or the earlier one).
    const interval_list_set_t* publish(std::unique_ptr<interval_list_set_t> set) const;
    // Frees the set. Only while no other thread can reach the record.
    void reset();

private:
    mutable std::atomic<interval_list_set_t*> set_{nullptr};
};

// A deep copy of src's set (if any) published into dst, replacing dst's;
// dst must not be reachable by other threads.
void interval_set_slot_copy(interval_set_slot_t& dst, const interval_set_slot_t& src);
// Bytes held by the published set (0 without one).
size_t interval_set_slot_size(const interval_set_slot_t& slot);

// 1 when v lies in one of the list's ranges, else 0.
int interval_list_contains(const interval_list_t& list, int32_t v);
// 1 and the index of the range holding v, else 0 (index untouched).
int interval_list_find(const interval_list_t& list, int32_t v, int32_t& index);
// The range holding v, or -1; a value in the last range answers at once.
int32_t interval_list_index_of(const interval_list_t& list, int32_t v);
// 1 when a covers b: a has at least as many ranges, b starts no earlier than
// a and reaches a's last hi, and every range of b lies in one range of a.
int interval_list_covers(const interval_list_t& a, const interval_list_t& b);
// The largest index whose value is <= v; 0 when v is below the first value
// (or the array is empty).
int32_t sorted_ints_floor(const int32_t* values, int32_t count, int32_t v);

// Orders the lists by first lo ascending, then last hi descending, then
// range count descending; empty lists go last.
void interval_set_sort(interval_list_set_t& set);
// Room for one more list: the capacity starts at 1 and doubles.
void interval_set_reserve(interval_list_set_t& set);
// Deep copy: the copy's capacity equals its count.
void interval_set_copy(interval_list_set_t& dst, const interval_list_set_t& src);
// Drops every list (count 0), keeping the list array.
void interval_set_clear(interval_list_set_t& set);
// Drops every list and the list array.
void interval_set_free(interval_list_set_t& set);

// Bytes held: the list record and its ranges; the set record and its lists.
size_t interval_list_size(const interval_list_t& list);
size_t interval_set_size(const interval_list_set_t& set);

}  // namespace qlk
