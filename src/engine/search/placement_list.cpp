#include "engine/search/placement_list.h"

#include <cstring>

namespace qlk {

namespace {

void copy_records_and_totals(placement_list_t& target, const placement_list_t& source) {
    if (source.count > 0)
        std::memcpy(target.items, source.items, sizeof(search_placement_t) * static_cast<size_t>(source.count));
    target.count = source.count > 0 ? source.count : 0;
    target.length = source.length;
    target.length_key = source.length_key;
    target.score = source.score;
    target.area = source.area;
    target.area2 = source.area2;
    target.source = source.source;
}

}  // namespace

bool placement_list_init(placement_list_t& list, int32_t capacity) {
    list = placement_list_t{};
    return capacity <= 0 || array_set_capacity(list, capacity);
}

void placement_list_free(placement_list_t& list) {
    array_make_empty(list);
    placement_list_clear(list);
}

void placement_list_clear(placement_list_t& list) {
    list.count = 0;
    list.length = 0;
    list.length_key = empty_length_key;
    list.score = empty_placement_score;
    list.area = 0;
    list.area2 = 0;
    list.source = nullptr;
}

namespace {

// Gives the target `capacity` records unless it is already right (capacity
// negative), then copies; false when memory ran out (the target is empty).
bool copy_with_capacity(placement_list_t& target, const placement_list_t& source, int64_t capacity) {
    if (&target == &source)
        return true;
    if (capacity >= 0) {
        target.count = 0;
        if (!array_set_capacity(target, capacity)) {
            placement_list_clear(target);
            return false;
        }
    }
    copy_records_and_totals(target, source);
    return true;
}

int32_t record_count(const placement_list_t& list) {
    return list.count > 0 ? list.count : 0;
}

}  // namespace

bool copy_placement(placement_list_t& target, const placement_list_t& source) {
    const int32_t n = record_count(source);
    return copy_with_capacity(target, source, target.capacity != n ? n : -1);
}

bool set_current_placement(placement_list_t& best, const placement_list_t& source) {
    const int32_t n = record_count(source);
    const bool short_of_room = best.capacity < n || !best.items;
    return copy_with_capacity(best, source, short_of_room ? (int64_t{n} / 128 + 1) * 128 : -1);
}

bool copy_placement_header(placement_list_t& target, const placement_list_t& source) {
    if (&target == &source)
        return true;
    if (source.count > 0 && (target.capacity < source.count || !target.items))
        return false;
    copy_records_and_totals(target, source);
    return true;
}

}  // namespace qlk
