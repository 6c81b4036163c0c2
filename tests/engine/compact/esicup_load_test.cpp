// Real outlines: the ESICUP instances (x100) set out by the test in
// left-to-right shelves without overlap, then loaded for an improvement.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "../geometry/esicup_shapes.h"
#include "engine/compact/pair_contacts.h"
#include "engine/compact/state_windows.h"
#include "state_fixture.h"

using namespace qlk;
using qlk::test::StateFixture;

namespace {

// Overlap of the two parts' outline boxes at the pair's offset.
bool box_overlap(void* owner, placement_state_t& s, const pair_result_t&, point_t) {
    const auto* pair = static_cast<const std::pair<int32_t, int32_t>*>(owner);
    const size_t a = static_cast<size_t>(pair->first), b = static_cast<size_t>(pair->second);
    return s.pos[a].x < s.top_right[b].x && s.pos[b].x < s.top_right[a].x && s.pos[a].y < s.top_right[b].y &&
           s.pos[b].y < s.top_right[a].y;
}

std::pair<int32_t, int32_t> g_pair;
pair_result_t g_result;
const pair_result_t* remember_pair(void*, placement_state_t&, int32_t a, int32_t b) {
    g_pair = {a, b};
    g_result.entry_count = 1;
    return &g_result;
}

}  // namespace

TEST(EsicupShelfLoad, ShelvesLoadAndNoPairOverlaps) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const auto outlines = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 100.0);
        ASSERT_FALSE(outlines.empty());
        int32_t tallest = 0;
        std::vector<part_shape_t> shapes;
        for (const auto& o : outlines) {
            int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
            for (point_t p : o) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            part_shape_t s;
            s.width = x1 - x0;
            s.height = y1 - y0;
            s.min_x = s.min_y = -1000000000;
            s.max_y = 1000000000;
            shapes.push_back(s);
            tallest = std::max(tallest, s.height);
        }
        const int32_t width = tallest * 4;
        StateFixture f(width);
        f.shapes = shapes;
        f.shapes[0].settled = false;  // one part still to fit keeps the improvement going
        // Shelves: columns filled bottom to top, each next column right of
        // the widest part of the last.
        int32_t x = 0, y = 0, column_right = 0;
        for (size_t k = 0; k < f.shapes.size(); ++k) {
            const part_shape_t& s = f.shapes[k];
            if (y + s.height > width) {
                x = column_right + 1;
                y = 0;
            }
            f.add_part(static_cast<int32_t>(k), 1, x, y);
            column_right = std::max(column_right, x + s.width);
            y += s.height + 1;
        }
        ASSERT_EQ(f.load(compact_mode_improve), 0);
        placement_state_t& st = f.state();
        EXPECT_EQ(st.count, static_cast<int32_t>(outlines.size()));
        window_step_init(st);
        select_window(st);
        pair_analysis_t a;
        a.owner = &g_pair;
        a.result = remember_pair;
        a.overlaps = box_overlap;
        pair_tables_t tables;
        pair_tables_bind(tables, st, a);
        ASSERT_TRUE(pair_tables_reserve(tables));
        st.iteration = 2;
        sweep_pairs_prepare(tables, true);
        sweep_pairs(tables, pair_check_track);
        EXPECT_TRUE(st.overlap_pairs.empty());
        EXPECT_EQ(st.status, 0);
        collect_placed_positions(st);
        EXPECT_EQ(f.list.length, column_right);

        // The same sweep finds a pair that does overlap.
        const point_t d{st.pos[0].x - st.pos[1].x + 5, st.pos[0].y - st.pos[1].y + 5};
        st.pos[1] = {st.pos[1].x + d.x, st.pos[1].y + d.y};
        st.top_right[1] = {st.top_right[1].x + d.x, st.top_right[1].y + d.y};
        sweep_pairs_prepare(tables, true);
        sweep_pairs(tables, pair_check_track);
        ASSERT_EQ(st.overlap_pairs.size(), 1u);
        EXPECT_EQ(std::min(st.overlap_pairs[0].x, st.overlap_pairs[0].y), 0);
        EXPECT_EQ(std::max(st.overlap_pairs[0].x, st.overlap_pairs[0].y), 1);
    }
}
