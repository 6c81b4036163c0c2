#include "engine/compact/state_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "state_fixture.h"

using namespace qlk;
using qlk::test::StateFixture;

namespace {

// n movable 10 x 10 parts in a row, 20 apart, listed in shuffled order.
void row_of_parts(StateFixture& f, int32_t n, int32_t x0 = 0) {
    const int32_t s = f.add_shape(10, 10);
    std::vector<int32_t> xs;
    for (int32_t i = 0; i < n; ++i)
        xs.push_back(x0 + i * 20);
    std::shuffle(xs.begin(), xs.end(), std::mt19937(5));
    for (int32_t x : xs)
        f.add_part(s, 1, x, 0);
}

}  // namespace

TEST(StateWindows, WindowCountAndSizeInModeOne) {
    struct Row {
        const char* name;
        int32_t mode, parts;
        int32_t windows, size, last;
    };
    for (const Row& r : {Row{"450 parts", compact_mode_x, 450, 3, 151, 148}, Row{"200 parts", compact_mode_x, 200, 1, 200, 200},
                         Row{"201 parts", compact_mode_x, 201, 2, 101, 100},
                         Row{"450 parts in mode 2", compact_mode_y, 450, 1, 450, 450}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(100000);
        row_of_parts(f, r.parts);
        ASSERT_EQ(f.load(r.mode), 0);
        placement_state_t& s = f.state();
        EXPECT_EQ(s.win_count, r.windows);
        EXPECT_EQ(s.win_size, r.size);
        s.win_index = s.win_count - 1;
        select_window(s);
        EXPECT_EQ(s.win_end - s.win_start, r.last);
        EXPECT_EQ(s.win_end, r.parts);
    }
}

TEST(StateWindows, WindowsAreSortedByXAndCoverEveryPartOnce) {
    StateFixture f(100000);
    row_of_parts(f, 450);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    placement_state_t& s = f.state();
    ASSERT_TRUE(s.permuted);
    for (int32_t i = 1; i < s.count; ++i)
        EXPECT_LE(s.pos[static_cast<size_t>(i - 1)].x, s.pos[static_cast<size_t>(i)].x);
    window_step_init(s);
    int32_t expected_start = 0;
    for (s.win_index = 0; s.win_index < s.win_count; ++s.win_index) {
        select_window(s);
        EXPECT_EQ(s.win_start, expected_start);
        EXPECT_LE(s.ext_start, s.win_start);
        EXPECT_GE(s.ext_end, s.win_end);
        // A move of 20000 reaches every part of this short row.
        EXPECT_EQ(s.ext_end, s.count);
        EXPECT_EQ(s.contact_window, s.ext_end - s.ext_start);
        expected_start = s.win_end;
    }
    EXPECT_EQ(expected_start, 450);
}

TEST(StateWindows, SortAndUndoRestoreListOrder) {
    StateFixture f(100000);
    row_of_parts(f, 300);
    std::vector<int32_t> xs;
    for (int32_t i = 0; i < f.list.count; ++i)
        xs.push_back(f.list.items[i].x);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    placement_state_t& s = f.state();
    s.dirty[5] = 1;
    const int32_t moved_sorted = 5;
    s.pos[static_cast<size_t>(moved_sorted)].y = 77;
    apply_part_permutation(s);
    EXPECT_FALSE(s.permuted);
    int32_t moved = -1;
    for (int32_t i = 0; i < s.count; ++i) {
        EXPECT_EQ(s.pos[static_cast<size_t>(i)].x, xs[static_cast<size_t>(i)]);
        if (s.pos[static_cast<size_t>(i)].y == 77)
            moved = i;
    }
    ASSERT_GE(moved, 0);
    EXPECT_EQ(s.to_fit, std::vector<int32_t>{moved});
    apply_part_permutation(s);  // a second undo changes nothing
    EXPECT_EQ(s.pos[static_cast<size_t>(moved)].y, 77);
}

TEST(StateWindows, ModeTwoWithAnXGroupIsOneWindow) {
    StateFixture f(100000);
    row_of_parts(f, 450);
    const int32_t g = f.add_shape(10, 10);
    f.shapes[static_cast<size_t>(g)].matching = {{matching_x_periodic, 1, 4, 0}};
    f.shapes[static_cast<size_t>(g)].repeat_x = {0, 100};
    f.shapes[static_cast<size_t>(g)].has_matching_x = true;
    f.add_part(g, 1, 9000, 0);
    f.add_part(g, 1, 9100, 0);
    ASSERT_EQ(f.load(compact_mode_y), 0);
    EXPECT_EQ(f.state().win_count, 1);
    ASSERT_EQ(repeat_group_count(f.state().x_groups), 1);
    EXPECT_EQ(repeat_group_members(f.state().x_groups, 0).size(), 2u);
    // In mode 1 the same group cannot stay in one window of many.
    EXPECT_EQ(f.load(compact_mode_x), state_no_legal_placement);
}

namespace {

// Groups as a linear search over (key, index) forms them, in the state's
// current part order: the reference the keyed groups must agree with.
struct RefGroup {
    int32_t key, index, phase;
    std::vector<int32_t> members;
};

std::vector<RefGroup> linear_groups(const placement_state_t& s, bool x_axis) {
    std::vector<RefGroup> out;
    for (int32_t i = 0; i < s.count; ++i) {
        if (!(s.flags[static_cast<size_t>(i)] & part_placed))
            continue;
        for (const matching_entry_t& e : s.shapes[static_cast<size_t>(i)]->matching) {
            if (e.value != 1 || e.kind != (x_axis ? matching_x_periodic : matching_y_periodic))
                continue;
            auto g = std::find_if(out.begin(), out.end(), [&](const RefGroup& r) { return r.key == e.key && r.index == e.index; });
            if (g != out.end()) {
                g->members.push_back(i);
                continue;
            }
            int32_t n = 0;
            const int32_t phase = x_axis ? part_repeat_phase_x(s, i, n) : part_repeat_phase_y(s, i, n);
            out.push_back({e.key, e.index, phase, {i}});
        }
    }
    return out;
}

void expect_groups(const repeat_groups_t& got, const std::vector<RefGroup>& want) {
    ASSERT_EQ(repeat_group_count(got), static_cast<int32_t>(want.size()));
    for (size_t k = 0; k < want.size(); ++k) {
        const bucket_t& b = got.buckets.items[k];
        EXPECT_EQ(b.key, want[k].key);
        EXPECT_EQ(b.key2, want[k].index);
        EXPECT_EQ(got.phase[k], want[k].phase);
        const auto m = repeat_group_members(got, static_cast<int32_t>(k));
        EXPECT_EQ(std::vector<int32_t>(m.begin(), m.end()), want[k].members) << "group " << k;
    }
}

// Random parts, each with a shape of its own carrying up to three matching
// entries of distinct (kind, key, index); part 0 is a free, unmatched part.
void random_matched_parts(StateFixture& f, std::mt19937& rng) {
    const int32_t n = 2 + static_cast<int32_t>(rng() % 400);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t sh = f.add_shape(10 + static_cast<int32_t>(rng() % 500), 10 + static_cast<int32_t>(rng() % 500));
        part_shape_t& shape = f.shapes[static_cast<size_t>(sh)];
        shape.repeat_x = {static_cast<int32_t>(rng() % 2000) - 1000, static_cast<int32_t>(rng() % 3000)};
        shape.repeat_y = {static_cast<int32_t>(rng() % 2000) - 1000, static_cast<int32_t>(rng() % 3000)};
        shape.has_matching_x = shape.has_matching_y = true;
        const int32_t entries = i == 0 ? 0 : static_cast<int32_t>(rng() % 4);
        for (int32_t k = 0; k < entries; ++k) {
            const matching_entry_t e{rng() % 2 ? matching_x_periodic : matching_y_periodic,
                                     static_cast<int32_t>(rng() % 5 == 0 ? 2 : rng() % 6 == 0 ? 0 : 1),
                                     static_cast<int32_t>(rng() % 6), static_cast<int32_t>(rng() % 3)};
            const bool repeated = std::any_of(shape.matching.begin(), shape.matching.end(), [&](const matching_entry_t& o) {
                return o.kind == e.kind && o.key == e.key && o.index == e.index;
            });
            if (!repeated)
                shape.matching.push_back(e);
        }
        const uint16_t flags = i == 0 ? 1 : static_cast<uint16_t>(rng() % 8 == 0 ? 0 : rng() % 8 == 0 ? 2 : 1);
        f.add_part(sh, flags, static_cast<int32_t>(rng() % 2000000) - 1000000, static_cast<int32_t>(rng() % 90000));
    }
}

}  // namespace

// Property: the keyed groups hold what the linear search over the parts
// finds, in the list order, in the sorted order a left limit brings, and
// renumbered (and sorted) when the order is undone.
TEST(StateWindows, KeyedGroupsAgreeWithLinearSearch) {
    std::mt19937 rng(55);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        StateFixture f(100000);
        random_matched_parts(f, rng);
        f.links.left_limit = trial % 2;
        ASSERT_EQ(f.load(compact_mode_y), 0);
        placement_state_t& s = f.state();
        ASSERT_EQ(s.permuted, trial % 2 == 1);
        const std::vector<RefGroup> want_x = linear_groups(s, true), want_y = linear_groups(s, false);
        expect_groups(s.x_groups, want_x);
        expect_groups(s.y_groups, want_y);
        if (!s.permuted)
            continue;
        std::vector<int32_t> back(static_cast<size_t>(s.count));
        for (int32_t j = 0; j < s.count; ++j)
            back[static_cast<size_t>(s.permutation[static_cast<size_t>(j)])] = j;
        apply_part_permutation(s);
        for (auto [got, want] : {std::pair{&s.x_groups, want_x}, std::pair{&s.y_groups, want_y}}) {
            std::vector<RefGroup> undone = want;
            for (RefGroup& g : undone) {
                for (int32_t& m : g.members)
                    m = back[static_cast<size_t>(m)];
                std::sort(g.members.begin(), g.members.end());
            }
            expect_groups(*got, undone);
        }
    }
}

TEST(StateWindows, FixedPartAtTheWindowStartIsSkipped) {
    StateFixture f(100000);
    f.links.left_limit = 1000;
    const int32_t s = f.add_shape(100, 100);
    f.add_part(s, 1, 950, 0);    // straddles the limit
    f.add_part(s, 2, 1000, 200); // fixed, at the limit
    f.add_part(s, 1, 1000, 400);
    f.add_part(s, 1, 1200, 0);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    placement_state_t& st = f.state();
    select_window(st);
    ASSERT_TRUE(st.permuted);
    EXPECT_EQ(st.pos[static_cast<size_t>(st.win_start)], (point_t{1000, 400}));
    EXPECT_EQ(st.pos[static_cast<size_t>(st.ext_start)], (point_t{950, 0}));
    EXPECT_EQ(st.left_bound, 1000);
}

TEST(StateWindows, SectionsWithoutGapAreOneWindowEach) {
    StateFixture f(100000);
    f.segments = {1, 0, 0};
    std::vector<int32_t> section_shapes;
    for (int32_t k = 0; k < 3; ++k) {
        section_shapes.push_back(f.add_shape(100, 100));
        f.shapes.back().section = k;
    }
    // Three sections of 4 parts, listed interleaved.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 3; ++k)
            f.add_part(section_shapes[static_cast<size_t>(k)], 1, k * 1000 + i * 150, 0);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    placement_state_t& s = f.state();
    EXPECT_EQ(s.per_section, 1);
    ASSERT_EQ(s.win_count, 3);
    window_step_init(s);
    for (s.win_index = 0; s.win_index < 3; ++s.win_index) {
        SCOPED_TRACE(s.win_index);
        select_window(s);
        EXPECT_EQ(s.win_end - s.win_start, 4);
        for (int32_t i = s.win_start; i < s.win_end; ++i)
            EXPECT_EQ(s.shapes[static_cast<size_t>(i)]->section, s.win_index);
        EXPECT_EQ(s.left_bound, s.win_index == 0 ? 0 : (s.win_index - 1) * 1000 + 550);
    }
}

// Sections in order: the extended window of the window after a section
// takes in an unplaced part of that section reaching past its right extent
// (noted while the section is scanned) and every earlier part reaching past
// the window's left bound, not only those just before the window.
TEST(StateWindows, SectionOrderExtendedWindowStart) {
    struct Row {
        const char* name;
        int32_t gap;
        uint16_t flags;  // of the part at x = 5
        int32_t width;   // of that part
        int32_t ext_start, noted;
    };
    // Section 0: placed parts at 0, 150, 300 (extent [0, 400]); section 1 at
    // 1000 and 1150; the part at x = 5 sorts to index 1. The second window's
    // left bound is 400 - gap; an unplaced part clears per_section, so a
    // negative gap also gives windows in section order.
    for (const Row& r : {Row{"unplaced, past the extent, not the bound", -50, 0, 420, 1, 1},
                         Row{"unplaced, inside its section", -50, 0, 300, 4, -1},
                         Row{"unplaced, exactly at the extent", -50, 0, 395, 4, -1},
                         Row{"unplaced, past the extent and the bound", 50, 0, 500, 1, 1},
                         Row{"placed wide part behind narrower ones", 50, 1, 500, 1, -1},
                         Row{"placed parts before the bound only", 50, 1, 50, 3, -1}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(100000);
        f.segments = {1, r.gap, 0};
        const int32_t a = f.add_shape(100, 100);
        f.shapes.back().section = 0;
        const int32_t b = f.add_shape(100, 100);
        f.shapes.back().section = 1;
        const int32_t wide = f.add_shape(r.width, 100);
        f.shapes.back().section = 0;
        f.add_part(b, 1, 1150, 0);
        f.add_part(a, 1, 300, 0);
        f.add_part(wide, r.flags, 5, 0);
        f.add_part(a, 1, 0, 0);
        f.add_part(b, 1, 1000, 0);
        f.add_part(a, 1, 150, 0);
        ASSERT_EQ(f.load(compact_mode_x), 0);
        placement_state_t& s = f.state();
        ASSERT_TRUE(s.permuted);
        ASSERT_EQ(s.per_section, 0);
        ASSERT_EQ(s.win_count, 2);
        window_step_init(s);
        s.win_index = 0;
        select_window(s);
        EXPECT_EQ(s.win_start, 0);
        EXPECT_EQ(s.win_end, 4);
        EXPECT_EQ(s.section_reach_part, r.noted);
        s.win_index = 1;
        select_window(s);
        EXPECT_EQ(s.win_start, 4);
        EXPECT_EQ(s.win_end, 6);
        EXPECT_EQ(s.ext_start, r.ext_start);
        EXPECT_EQ(s.section_reach_part, -1);
    }
}

TEST(StateWindows, FewerThanTwoUsedSectionsSwitchSectionsOff) {
    StateFixture f(100000);
    f.segments = {1, 0, 0};
    f.add_part(f.add_shape(100, 100), 1, 0, 0);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    EXPECT_EQ(f.segments.on, 0);
    EXPECT_EQ(f.state().saved_on, 1);
}

TEST(StateWindows, RepeatPhaseIsInZeroToN) {
    struct Row {
        const char* name;
        int32_t x, origin, n, phase;
    };
    for (const Row& r : {Row{"positive", 130, 0, 100, 30}, Row{"negative x", -130, 0, 100, 70},
                         Row{"negative multiple", -200, 0, 100, 0}, Row{"origin shifts", 5, 10, 100, 95},
                         Row{"no repeat", -77, 3, 0, 0}, Row{"int32 low end", INT32_MIN, 0, 7, 5},
                         Row{"int32 high end", INT32_MAX, -5, 1000, 652}}) {
        SCOPED_TRACE(r.name);
        StateFixture f;
        const int32_t s = f.add_shape(10, 10);
        f.shapes[static_cast<size_t>(s)].repeat_x = {r.origin, r.n};
        f.shapes[static_cast<size_t>(s)].repeat_y = {r.origin, r.n};
        f.add_part(s, 0, r.x, r.x);
        f.state().count = 0;
        ASSERT_TRUE(placement_state_reserve(f.state(), 1));
        f.state().records[0] = f.list.items[0];
        f.state().shapes[0] = &f.shapes[static_cast<size_t>(s)];
        int32_t n = -1;
        EXPECT_EQ(part_repeat_phase_x(f.state(), 0, n), r.phase);
        EXPECT_EQ(n, r.n);
        EXPECT_EQ(part_repeat_phase_y(f.state(), 0, n), r.phase);
    }
}

TEST(StateWindows, PlacementLimitStatuses) {
    struct Row {
        const char* name;
        int32_t mode;
        section_settings_t sections;
        // Each part: x, section, matching value for x (0 none, 1 group, 2 alone).
        std::vector<std::array<int32_t, 3>> parts;
        bool group_shape_has_data;
        uint16_t expected;
    };
    const std::vector<Row> rows = {
        {"legal", compact_mode_improve, {}, {{0, 0, 0}, {200, 0, 2}, {300, 0, 1}, {400, 0, 1}}, true, 0},
        {"single part misaligned", compact_mode_improve, {}, {{0, 0, 0}, {230, 0, 2}}, true, state_must_move_fixed},
        {"single part within tolerance", compact_mode_improve, {}, {{0, 0, 0}, {208, 0, 2}, {395, 0, 2}}, true, 0},
        {"group member misaligned", compact_mode_improve, {}, {{0, 0, 0}, {300, 0, 1}, {450, 0, 1}}, true,
         state_must_move_fixed},
        {"group without matching data", compact_mode_improve, {}, {{0, 0, 0}, {300, 0, 1}, {400, 0, 1}}, false,
         state_no_legal_placement},
        {"group across sections in mode 1", compact_mode_x, {1, 0, 0},
         {{0, 0, 0}, {300, 0, 1}, {1200, 1, 1}, {2000, 1, 0}}, true, state_nothing_free},
        {"group across sections in mode 4", compact_mode_improve, {1, 5000, 0},
         {{0, 0, 0}, {300, 0, 1}, {1200, 1, 1}, {2000, 1, 0}}, true, 0},
        {"sections too close", compact_mode_improve, {1, 0, 0}, {{0, 0, 0}, {500, 0, 0}, {540, 1, 0}, {900, 1, 0}},
         true, state_section_too_close},
        {"sections far enough", compact_mode_improve, {1, 0, 0}, {{0, 0, 0}, {500, 0, 0}, {610, 1, 0}, {900, 1, 0}},
         true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StateFixture f(100000);
        f.compactor->params = {10, 0, 5};  // tolerance 10, spacing 5: margin 20
        f.segments = r.sections;
        for (const auto& p : r.parts) {
            // The first part is left to fit so that an improvement goes on.
            const int32_t s = f.add_shape(100, 100, r.mode == compact_mode_x || f.list.count > 0);
            part_shape_t& shape = f.shapes.back();
            shape.section = p[1];
            shape.repeat_x = {0, 100};
            shape.has_matching_x = r.group_shape_has_data;
            if (p[2])
                shape.matching = {{matching_x_periodic, p[2], 1, 0}};
            f.add_part(s, 1, p[0], 0);
        }
        ASSERT_EQ(f.load(r.mode), 0);
        EXPECT_EQ(check_placement_limits(f.state()), r.expected);
    }
}

TEST(StateWindows, ListedSectionLeftOfTheLimitGives48) {
    struct Row {
        const char* name;
        int32_t x;
        uint16_t expected;
    };
    // Margin m = 10 + 2 * 5; the marker starts at 1000.
    for (const Row& r : {Row{"outline plus margin reaches the limit", 980, 0}, Row{"one unit short", 979, state_section_too_close}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(100000);
        f.links.left_limit = 1000;
        f.compactor->params = {10, 0, 5};
        f.segments = {1, 0, 1};
        const int32_t s = f.add_shape(100, 100, false);
        f.shapes.back().section = 2;
        f.add_part(s, 1, r.x, 0);
        f.add_part(s, 1, 1500, 0);
        ASSERT_EQ(f.load(compact_mode_improve), 0);
        EXPECT_EQ(check_placement_limits(f.state()), r.expected);
    }
}

TEST(StateWindows, MoveRangesAreClippedAndFixedPartsGetOne) {
    StateFixture f;
    const int32_t s = f.add_shape(10, 10);
    f.add_part(s, 1, 100, 100);
    f.add_part(s, 2, 500, 0);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    placement_state_t& st = f.state();
    st.lower_bound[0] = {40, 100};
    st.upper_bound[0] = {150, 30000};
    set_pair_bits(st, 0, 1, 1 | 8);
    st.forced_pairs = {{0, 1}};
    window_step_init(st);
    EXPECT_EQ(st.move_low[0], (point_t{60, 0}));
    EXPECT_EQ(st.move_high[0], (point_t{50, 20000}));
    EXPECT_EQ(st.move_low[1], (point_t{1, 1}));
    EXPECT_EQ(st.move_high[1], (point_t{1, 1}));
    EXPECT_EQ(st.max_move, 60);
    EXPECT_EQ(pair_flag(st, 0, 1), 4);  // cleared, then the forced pair excluded
    EXPECT_EQ(pair_flag(st, 1, 0), 4);
}

TEST(StateWindows, BandFromZones) {
    struct Row {
        const char* name;
        int32_t y;
        std::vector<zone_entry_t> zones;
        point_t band;
    };
    for (const Row& r : {Row{"no zone", 100, {}, {0, 0}}, Row{"inside one zone", 100, {{50, 500, {-1, -1}}}, {50, 500}},
                         Row{"two zones intersect", 100, {{50, 500, {-1, -1}}, {0, 300, {-1, -1}}}, {50, 300}},
                         Row{"outside the zone", 600, {{50, 500, {-1, -1}}}, {0, 0}},
                         Row{"on an alternative position", 700, {{50, 500, {700, 800}}}, {700, 710}}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(1000);
        const int32_t s = f.add_shape(10, 10);
        f.shapes.back().zones = r.zones;
        f.add_part(s, 1, 0, r.y);
        ASSERT_EQ(f.load(compact_mode_x), 0);
        EXPECT_EQ(f.state().band[0], r.band);
    }
}
