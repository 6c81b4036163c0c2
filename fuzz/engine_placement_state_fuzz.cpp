// Random placement lists over a small executed marker: records naming its
// units (and some naming nothing), any statuses, positions over the whole
// int32 range, through load, windows, the pair sweep with the real pair
// analysis, and repair in every mode. Nothing may crash, hang or overflow.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/compact/marker_binding.h"
#include "engine/compact/placement_repair.h"
#include "engine/compact/state_windows.h"
#include "engine/search/execute_setup.h"
#include "engine/search/search_backend.h"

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

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A rectangle, a triangle and an L, two copies each, on a strip 60 high.
EsicupInstance small_instance() {
    EsicupInstance inst;
    inst.strip_height = 60;
    const std::vector<std::vector<std::pair<double, double>>> outlines = {
        {{0, 0}, {0, 10}, {20, 10}, {20, 0}},
        {{0, 0}, {8, 15}, {16, 0}},
        {{0, 0}, {0, 20}, {6, 20}, {6, 6}, {18, 6}, {18, 0}}};
    for (const auto& o : outlines) {
        EsicupItem item;
        item.demand = 2;
        item.orientations = {0};
        item.points = o;
        inst.items.push_back(item);
    }
    return inst;
}

struct Marker {
    execute_setup_t* setup = nullptr;
    relation_parser_t parser;
    relation_desc_t outside{};
    std::vector<relation_desc_t> row;
    std::vector<relation_desc_t*> rows;
    pair_builder_t prototype;
    marker_binding_t binding;
    std::vector<search_placement_t> records;

    Marker() {
        const auto call = []<class Fn>(int slot, auto... args) {
            return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
        };
        if (call.operator()<qlk_void_fn>(QLK_INIT) != 0 || call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER) != 0 ||
            import_instance(small_instance(), call) != 0 || call.operator()<qlk_void_fn>(QLK_EXECUTE) != 0)
            return;
        setup = library().engine->search->execute_state();
        if (!setup)
            return;
        // An outside relation for every key pair: every unit pair has a result.
        relation_parser_init(parser);
        parse_relation_text(parser, outside, "0o0");
        row.assign(64, outside);
        rows.assign(64, row.data());
        pair_builder_init(prototype, setup->setup.overlap.v, &setup->nfp_cache, setup->setup.problem.get(),
                          rows.data(), 64);
        if (!marker_binding_build(binding, setup->setup.search_state, setup->setup.part_table, setup->placements,
                                  setup->pair_results, prototype)) {
            setup = nullptr;
            return;
        }
        records = marker_instance_records(binding);
    }
};

Marker& marker() {
    static Marker m;
    return m;
}

bool record_settled(const void*, const search_placement_t& r) { return (r.sub_index & 1) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Marker& m = marker();
    if (!m.setup || m.records.empty())
        return 0;
    Bytes in(data, size);
    m.binding.settled = record_settled;
    section_settings_t segments{in.byte() % 2, in.small(5) - 2, in.byte() % 2};
    compact_links_t links;
    marker_binding_links(m.binding, links);
    links.segments = &segments;
    if (in.byte() % 4 == 0) {
        links.width = in.i32();
        links.width_factor = links.width / 100.0;
    }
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
    const auto n = static_cast<int32_t>(m.records.size());
    for (int32_t i = 0; i < count; ++i) {
        search_placement_t& r = list.items[i];
        const uint8_t pick = in.byte();
        r = m.records[static_cast<size_t>(pick % n)];
        if (pick == 255)
            r.packed_ref = make_packed_ref(0, 0, 250);  // names no unit
        r.flags = static_cast<uint16_t>(in.small(4));
        r.sub_index = in.byte();
        r.x = in.byte() % 8 == 0 ? in.i32() : in.small(100) * 37;
        r.y = in.byte() % 8 == 0 ? in.i32() : in.small(100) * 11;
    }
    placement_state_t& s = *compactor->main;
    if (placement_state_load(s, list) == 0 && s.count > 0) {
        check_placement_limits(s);
        window_step_init(s);
        marker_pair_source_t source;
        marker_pair_source_init(source, m.binding);
        pair_tables_t tables;
        pair_tables_bind(tables, s, marker_pair_analysis(source));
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
