// Random placement lists (positions over the whole int32 range, any record
// statuses, random shapes with repeats, zones and sections) through load,
// windows, the pair sweep and repair in every mode. Nothing may crash, hang
// or overflow.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/compact/pair_contacts.h"
#include "engine/compact/placement_repair.h"
#include "engine/compact/state_windows.h"

using namespace qlk;

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t i32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    int32_t small(int32_t n) { return static_cast<int32_t>(byte()) % n; }
    bool empty() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const part_shape_t* lookup(const void* owner, const search_placement_t& r) {
    const auto& shapes = *static_cast<const std::vector<part_shape_t>*>(owner);
    return r.packed_ref >= 0 && static_cast<size_t>(r.packed_ref) < shapes.size() ? &shapes[static_cast<size_t>(r.packed_ref)]
                                                                                  : nullptr;
}

pair_result_t g_result;
// Inputs that got past the load: for judging the corpus by hand.
int64_t g_loaded = 0;

const pair_result_t* any_result(void*, placement_state_t&, int32_t, int32_t) { return &g_result; }
bool near_overlap(void*, placement_state_t&, const pair_result_t&, point_t d) {
    return d.x > -100 && d.x < 100 && d.y > -100 && d.y < 100;
}
void one_contact(void*, const pair_result_t&, const contact_query_t& q, contact_scratch_t& sc) {
    sc.entries.resize(1);
    sc.entries[0].contacts.resize(1);
    sc.entries[0].contacts[0].dx = q.offset.x;
    sc.entries[0].count = 1;
    sc.entries[0].distance = q.reach_high.x;
    sc.entry_count = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    std::vector<part_shape_t> shapes(static_cast<size_t>(1 + in.small(8)));
    for (part_shape_t& s : shapes) {
        s.width = in.byte() % 8 == 0 ? in.i32() : in.small(200) + 1;
        s.height = in.small(200) + 1;
        s.width = s.width < 0 ? -(s.width / 2) : s.width;
        s.trailing = in.small(50);
        s.outline_left = in.small(20);
        s.outline_right = in.small(20);
        s.settled = in.byte() % 3 != 0;
        s.section = in.small(4) - 1;
        s.repeat_x = {in.i32(), in.small(3) == 0 ? 0 : in.i32()};
        s.repeat_y = {in.i32(), in.small(120)};
        s.has_matching_x = in.byte() % 2;
        s.has_matching_y = in.byte() % 2;
        s.min_x = in.i32();
        s.min_y = in.i32();
        s.max_y = in.i32();
        for (int32_t k = 0, n = in.small(3); k < n; ++k)
            s.matching.push_back({1 + in.small(5), in.small(3), in.small(2), in.small(2)});
        for (int32_t k = 0, n = in.small(2); k < n; ++k)
            s.zones.push_back({in.i32(), in.i32(), {in.i32(), in.i32()}});
    }
    section_settings_t segments{in.byte() % 2, in.small(5) - 2, in.byte() % 2};
    compact_links_t links;
    links.shape = lookup;
    links.shape_owner = &shapes;
    links.segments = &segments;
    links.width = in.i32();
    links.width_factor = links.width / 100.0;
    links.left_limit = in.byte() % 2 ? in.i32() : 0;
    auto compactor = compactor_create(nullptr, 1, links);
    if (!compactor)
        return 0;
    compactor->mode = 1 + in.small(6);
    compactor->moves = in.byte() % 4 == 0;
    compactor->params = {in.small(50), in.small(3), in.small(20) - 5};
    compactor->move_range = in.small(3) == 0 ? INT32_MAX : in.small(30000);
    placement_list_t list;
    const int32_t count = 1 + in.small(64) * (1 + in.small(8));
    if (!placement_list_init(list, count))
        return 0;
    list.count = count;
    for (int32_t i = 0; i < count; ++i) {
        search_placement_t& r = list.items[i];
        r.flags = static_cast<uint16_t>(in.small(4));
        const uint8_t pick = in.byte();
        r.packed_ref = pick == 255 ? static_cast<int32_t>(shapes.size()) : pick % static_cast<int32_t>(shapes.size());
        r.x = in.byte() % 8 == 0 ? in.i32() : in.small(100) * 37;
        r.y = in.byte() % 8 == 0 ? in.i32() : in.small(100) * 11;
    }
    placement_state_t& s = *compactor->main;
    g_result.entry_count = 1;
    if (placement_state_load(s, list) == 0 && s.count > 0) {
        ++g_loaded;
        check_placement_limits(s);
        window_step_init(s);
        pair_analysis_t a;
        a.result = any_result;
        a.collect = one_contact;
        a.overlaps = near_overlap;
        pair_tables_t tables;
        pair_tables_bind(tables, s, a);
        if (pair_tables_reserve(tables)) {
            for (s.win_index = 0; s.win_index < s.win_count && s.win_index < 64; ++s.win_index) {
                select_window(s);
                s.iteration = s.win_index % 3;
                sweep_pairs_prepare(tables, true);
                sweep_pairs(tables, s.win_index % 2 ? pair_check : pair_check_track);
            }
        }
        repair_placement(s, true);
        apply_part_permutation(s);
        collect_placed_positions(s);
    }
    placement_list_free(list);
    return 0;
}
