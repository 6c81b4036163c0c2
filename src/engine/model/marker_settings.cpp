#include "engine/model/marker_settings.h"

#include "engine/model/conversions.h"

#include <algorithm>
#include <cstring>

namespace qlk {

namespace {

bool in_range(int v, int high) {
    return static_cast<unsigned>(v) <= static_cast<unsigned>(high);
}

int32_t clamp_buffer(int b) {
    return std::clamp(b, 50, 10000);
}

int32_t& buffer_level(marker_t& m, int level) {
    return level == 0 ? m.buffer_0 : level == 1 ? m.buffer_1 : m.buffer_2;
}

}  // namespace

int settings_set_overlap_level(marker_t& m, int level, int v) {
    if (v < 0)
        return marker_fail(m, 3);
    const int32_t clamped = std::clamp(v, 40, 20030);
    m.overlap_base = 30;
    if (level == 0)
        m.overlap_0 = (clamped - 30) >> 1;
    else if (level == 1)
        m.overlap_1 = clamped - m.overlap_0 - 30;
    else
        m.overlap_2 = clamped - m.overlap_0 - 30;
    return 0;
}

int settings_set_buffer_level(marker_t& m, int level, int b, int flag, bool with_flag) {
    if (b < 0)
        return marker_fail(m, 3);
    buffer_level(m, level) = clamp_buffer(b);
    if (!with_flag)
        return 0;
    if (!in_range(flag, 1))
        return marker_fail(m, 3);
    m.buffer_adjust = flag;
    return 0;
}

int settings_set_buffer_all(marker_t& m, int b, int flag) {
    if (b < 0)
        return marker_fail(m, 3);
    m.buffer_0 = m.buffer_1 = m.buffer_2 = clamp_buffer(b);
    if (!in_range(flag, 1))
        return marker_fail(m, 3);
    m.buffer_adjust = flag;
    return 0;
}

int settings_set_gap_options(marker_t& m, int a, int b, int g) {
    if (!in_range(a, 1) || !in_range(b, 1) || (b == 1 && g < 0))
        return marker_fail(m, 3);
    m.gap_flag_a = a;
    m.gap_flag_b = b;
    m.gap_value = b == 1 ? g : -1;
    return 0;
}

int settings_set_search_mode(marker_t& m, int mode) {
    if (!in_range(mode, 3))
        return marker_fail(m, 3);
    m.search_mode = mode;
    return 0;
}

int settings_set_search_level(marker_t& m, int level) {
    if (!in_range(level, 10))
        return marker_fail(m, 3);
    m.search_level = level;
    return 0;
}

int settings_set_rotation_range(marker_t& m, int flag, double angle_1, double angle_2) {
    if (!in_range(flag, 1) || angle_1 < 0 || angle_1 >= 360 || angle_2 < 0 || angle_2 >= 360)
        return marker_fail(m, 3);
    m.rotation_flag = flag;
    m.rotation_angle_1 = angle_1;
    m.rotation_angle_2 = angle_2;
    return 0;
}

int settings_add_tilt_range(marker_t& m, double from, double to, int steps) {
    if (from < 0 || from >= 180 || to < 0 || to >= 180 || steps <= 0)
        return marker_fail(m, 3);
    // A NaN passes the range tests; it cannot be ordered, so it is refused here.
    if (from != from || to != to)
        return marker_fail(m, 3);
    const int32_t f = angle_units(from);
    const int32_t t = angle_units(to);
    if (f >= t)
        return marker_fail(m, 3);
    engine_array<tilt_range_t>& list = m.tilt_ranges;
    const auto before = [&](const tilt_range_t& e) { return e.to <= f; };
    const auto after = [&](const tilt_range_t& e) { return e.from >= t; };
    int32_t at = list.count;
    if (list.count <= 4) {
        for (int32_t i = 0; i < list.count; ++i) {
            if (after(list.items[i])) {
                at = i;
                break;
            }
            if (!before(list.items[i]))
                return marker_fail(m, 3);
        }
    } else if (after(list.items[0])) {
        at = 0;
    } else if (!before(list.items[0])) {
        return marker_fail(m, 3);
    } else if (before(list.items[list.count - 1])) {
        at = list.count;
    } else if (!after(list.items[list.count - 1])) {
        return marker_fail(m, 3);
    } else {
        int32_t lo = 0;
        int32_t hi = list.count - 1;
        while (hi - lo > 1) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (after(list.items[mid]))
                hi = mid;
            else if (before(list.items[mid]))
                lo = mid;
            else
                return marker_fail(m, 3);
        }
        at = hi;
    }
    if (list.count >= list.capacity) {
        // Grow a copy so that a failed allocation keeps the ranges stored.
        engine_array<tilt_range_t> grown;
        if (!array_set_capacity(grown, list.items ? engine_growth_capacity(list.capacity) : 2))
            return marker_fail(m, 3);
        if (list.count > 0)
            std::memcpy(grown.items, list.items, sizeof(tilt_range_t) * static_cast<size_t>(list.count));
        grown.count = list.count;
        array_free(list);
        list = grown;
    }
    std::memmove(list.items + at + 1, list.items + at, sizeof(tilt_range_t) * static_cast<size_t>(list.count - at));
    list.items[at] = tilt_range_t{f, t, steps};
    ++list.count;
    return 0;
}

int32_t free_rotation_angle(int search_level) {
    static constexpr int32_t table[] = {450000, 300000, 150000, 100000, 60000, 50000,
                                        40000,  30000,  25000,  20000,  10000};
    return table[std::clamp(search_level, 0, 10)];
}

}  // namespace qlk
