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

bool copy_placement(placement_list_t& target, const placement_list_t& source) {
    if (&target == &source)
        return true;
    const int32_t n = source.count > 0 ? source.count : 0;
    target.count = 0;
    if (target.capacity != n && !array_set_capacity(target, n)) {
        placement_list_clear(target);
        return false;
    }
    copy_records_and_totals(target, source);
    return true;
}

bool set_current_placement(placement_list_t& best, const placement_list_t& source) {
    if (&best == &source)
        return true;
    const int32_t n = source.count > 0 ? source.count : 0;
    if (best.capacity < n || !best.items) {
        best.count = 0;
        if (!array_set_capacity(best, (int64_t{n} / 128 + 1) * 128)) {
            placement_list_clear(best);
            return false;
        }
    }
    copy_records_and_totals(best, source);
    return true;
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
