#include "engine/search/orientation_sets.h"

#include <algorithm>
#include <climits>

namespace qlk {

namespace {

constexpr int32_t mirror_pairs[mirror_kind_count][4][2] = {
    {{0, 0}},
    {{0, 0}, {1, 0}},
    {{0, 0}, {0, 1}},
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
};
constexpr int32_t mirror_pair_count[mirror_kind_count] = {1, 2, 2, 4};

void append_unique(orientation_list& list, packed_orientation v) {
    if (std::find(list.begin(), list.end(), v) == list.end()) {
        if (list.size() == list.capacity())
            list.reserve(std::max<size_t>(32, list.capacity() * 2));
        list.push_back(v);
    }
}

// Angle count and step of a rotation type.
void type_steps(const orientation_table_t& t, int32_t type, int64_t& n, int64_t& step) {
    switch (type) {
    case 1: n = 2; step = half_turn; return;
    case 2: n = 4; step = 900000; return;
    case 3: n = 8; step = 450000; return;
    case 4:
        // A zero step (a group or the parameter file can give one) means no
        // rotation rather than a division by zero.
        if (t.custom_step <= 0 || t.custom_range <= 0) {
            n = 1;
            step = 0;
            return;
        }
        step = t.custom_step;
        n = t.custom_range / step + (t.custom_range != full_turn ? 1 : 0);
        return;
    default: n = 1; step = 0; return;
    }
}

packed_orientation tilted(packed_orientation base, int64_t delta) {
    packed_orientation v = 0;
    pack_orientation(v, packed_angle(base) + delta, static_cast<int>(base & 1), static_cast<int>((base >> 1) & 1));
    return v;
}

}  // namespace

void orientation_table_init(orientation_table_t& t, int32_t custom_step, int32_t tilt_mode, int32_t tilt_max_step,
                            int32_t tilt_max_count) {
    t.working.clear();
    t.working.reserve(32);
    t.tilt_mode = tilt_mode;
    t.tilt_max_step = tilt_max_step;
    t.tilt_max_count = tilt_max_count <= 0 ? INT_MAX : tilt_max_count;
    t.custom_step = custom_step;
    t.custom_range = full_turn;
    t.single.clear();
    t.single.reserve(4);
    t.expansion.clear();
    t.expansion.reserve(32);
    for (int32_t r = 0; r < rotation_type_count; ++r)
        for (int32_t m = 0; m < mirror_kind_count; ++m) {
            orientation_list_build(t, r, m);
            t.lists[r][m] = t.working;
        }
}

void orientation_table_free(orientation_table_t& t) {
    orientation_list().swap(t.working);
    orientation_list().swap(t.single);
    orientation_list().swap(t.expansion);
    for (auto& row : t.lists)
        for (orientation_list& l : row)
            orientation_list().swap(l);
}

void orientation_list_build(orientation_table_t& t, int32_t type, int32_t kind) {
    t.working.clear();
    if (kind < 0 || kind >= mirror_kind_count)
        kind = 0;
    int64_t n = 1, step = 0;
    type_steps(t, type, n, step);
    for (int64_t k = 0; k < n; ++k) {
        const int64_t theta = k * step;
        const uint32_t h = theta % full_turn >= half_turn ? 1 : 0;
        for (int32_t p = 0; p < mirror_pair_count[kind]; ++p) {
            const uint32_t mx = static_cast<uint32_t>(mirror_pairs[kind][p][0]);
            const uint32_t my = static_cast<uint32_t>(mirror_pairs[kind][p][1]);
            const auto v = static_cast<packed_orientation>((theta % half_turn) * 8 + ((my ^ h) << 1) + (mx ^ h));
            append_unique(t.working, v);
        }
    }
}

void orientation_list_merge(orientation_list& target, const orientation_table_t& t) {
    for (packed_orientation v : t.working)
        append_unique(target, v);
}

const orientation_list& orientations_of_angle(orientation_table_t& t, bool mirror_x, double degrees, bool mirror_y) {
    const int64_t theta = round_half_away(degrees * 10000.0);
    t.single.clear();
    auto add = [&](int mx, int my) {
        packed_orientation v = 0;
        pack_orientation(v, theta, mx, my);
        t.single.push_back(v);
    };
    add(0, 0);
    if (mirror_x)
        add(1, 0);
    if (mirror_y)
        add(0, 1);
    if (mirror_x && mirror_y)
        add(1, 1);
    return t.single;
}

void tilt_step_count(const orientation_table_t& t, int32_t range, int32_t& step, int32_t& count) {
    step = 0;
    count = 0;
    if (t.tilt_mode == 0 || range <= 0)
        return;
    if (t.tilt_mode == 1) {
        step = range;
        count = 1;
        return;
    }
    step = std::min(t.tilt_max_step, range);
    // A zero maximum step would divide by zero: no tilts.
    if (step <= 0) {
        step = 0;
        return;
    }
    count = range / step;
    if (t.tilt_mode == 2 && count > t.tilt_max_count) {
        count = t.tilt_max_count;
        step = range / count;
    }
}

const orientation_list& orientations_with_tilt(orientation_table_t& t, const orientation_list& base,
                                               int32_t range_before, int32_t range_after) {
    int32_t p = 0, np = 0, q = 0, nq = 0;
    tilt_step_count(t, range_before, p, np);
    tilt_step_count(t, range_after, q, nq);
    t.expansion.clear();
    t.expansion.reserve(base.size() * static_cast<size_t>(int64_t{np} + nq + 1));
    for (packed_orientation b : base) {
        t.expansion.push_back(b);
        for (int64_t k = 1; k <= np; ++k)
            t.expansion.push_back(tilted(b, full_turn - k * p));
        for (int64_t k = 1; k <= nq; ++k)
            t.expansion.push_back(tilted(b, k * q));
    }
    return t.expansion;
}

}  // namespace qlk
