#include "engine/search/search_support.h"

#include <charconv>
#include <cstring>

namespace qlk {

int entry20_array_resize(engine_array<entry20_t>& a, int32_t n) {
    if (n == a.capacity && (a.items || n == 0))
        return 1;
    if (n <= 0) {
        array_free(a);
        return 1;
    }
    if (a.items && n < a.capacity)
        std::memset(static_cast<void*>(a.items + n), 0, sizeof(entry20_t) * static_cast<size_t>(a.capacity - n));
    return array_set_capacity(a, n) ? 1 : 0;
}

bool part_states_reset(part_states_t& p) {
    const int32_t c = p.parts.count;
    if (p.states.capacity < c && !array_set_capacity(p.states, c))
        return false;
    p.states.count = c;
    const int32_t from = p.mark < 0 ? 0 : p.mark;
    if (from < c)
        std::memset(p.states.items + from, 0, static_cast<size_t>(c - from));
    p.counters[0] = p.counters[1] = p.counters[2] = 0;
    return true;
}

int32_t part_states_number(part_states_t& p) {
    int32_t k = p.next_number;
    const int32_t n = p.parts.count < p.states.count ? p.parts.count : p.states.count;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t& state = p.states.items[i];
        if ((state & 3) != 2)
            continue;
        state |= 1;
        p.parts.items[i].number = k;
        // The table is the caller's to size; an entry past its end is added.
        while (p.numbered.count <= k) {
            entry20_t* slot = array_push_slot(p.numbered);
            if (!slot)
                return k - p.next_number;
            *slot = entry20_t{};
        }
        p.numbered.items[k].words[0] = i;
        ++k;
    }
    return k - p.next_number;
}

int parse_decimal_field(const char* text, int first, int last, int* value) {
    if (!text || first < 0 || last + 1 <= first)
        return 0;
    const size_t length = std::strlen(text);
    if (length < static_cast<size_t>(last) + 1)
        return 0;
    for (int i = first; i <= last; ++i)
        if (text[i] < '0' || text[i] > '9')
            return 0;
    int v = 0;
    const auto [end, error] = std::from_chars(text + first, text + last + 1, v);
    if (error != std::errc{} || end != text + last + 1)
        return 0;
    *value = v;
    return 1;
}

}  // namespace qlk
