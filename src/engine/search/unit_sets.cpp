#include "engine/search/unit_sets.h"

#include <algorithm>

namespace qlk {

bool int_set_insert(int_set_t& set, int32_t v) {
    const auto at = std::lower_bound(set.begin(), set.end(), v);
    if (at != set.end() && *at == v)
        return false;
    set.insert(at, v);
    return true;
}

int32_t int_set_list_find_or_add(unit_set_list_t& list, const int_set_t& set) {
    for (size_t k = 0; k < list.size(); ++k) {
        const int_set_t& s = list[k];
        if (s.size() != set.size())
            continue;
        if (!s.empty() && (s.front() != set.front() || s.back() != set.back()))
            continue;
        if (s == set)
            return static_cast<int32_t>(k);
    }
    list.push_back(set);
    return static_cast<int32_t>(list.size() - 1);
}

void build_unit_sets(unit_set_list_t& list, std::span<const unit_grouping_record_t> records,
                     std::span<int32_t> unit_set_index) {
    list.clear();
    int_set_t set;
    for (const unit_grouping_record_t& r : records) {
        if (r.counter_a != r.counter_b)
            continue;
        for (const auto& entries : r.entry_lists)
            for (const unit_grouping_entry_t& e : entries) {
                set.clear();
                for (const int32_t u : e.units)
                    int_set_insert(set, u);
                int_set_list_find_or_add(list, set);
            }
    }
    for (size_t k = 0; k < list.size(); ++k)
        for (const int32_t u : list[k])
            if (u >= 0 && static_cast<size_t>(u) < unit_set_index.size())
                unit_set_index[static_cast<size_t>(u)] = static_cast<int32_t>(k);
}

}  // namespace qlk
