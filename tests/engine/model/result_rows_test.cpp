#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/model/grid_table.h"
#include "engine/model/run_context.h"

using namespace qlk;

TEST(ResultRows, ReserveDoublesAndMarksRowsUnused) {
    run_context_t rc;
    ASSERT_TRUE(result_rows_reserve(rc, 10, 10));
    EXPECT_EQ(rc.row_capacity, 512);
    rc.rows[3].selection = 5;
    ASSERT_TRUE(array_push(rc.rows[3].placements, fresh_placement()));
    ASSERT_TRUE(result_rows_reserve(rc, 600, 42));
    EXPECT_EQ(rc.row_capacity, 1024);
    EXPECT_EQ(rc.row_count, 600);
    EXPECT_EQ(rc.part_total, 42);
    for (int32_t i = 0; i < 600; ++i) {
        ASSERT_EQ(rc.rows[i].index, i);
        ASSERT_EQ(rc.rows[i].selection, -2);
    }
    EXPECT_EQ(rc.rows[3].placements.count, 1);  // placement arrays untouched
    for (int32_t i = 600; i < 1024; ++i)
        ASSERT_EQ(rc.rows[i].placements.items, nullptr);
    ASSERT_TRUE(result_rows_reserve(rc, 0, 7));
    EXPECT_EQ(rc.row_count, 0);
    EXPECT_EQ(rc.part_total, 7);
    EXPECT_EQ(rc.row_capacity, 1024);
    rc.run_log_on = 1;
    run_context_reset(rc);
    EXPECT_EQ(rc.rows, nullptr);
    EXPECT_EQ(rc.run_log_on, 1);
}

// Extending keeps the rows in use (selection, placements) and the part
// total; only rows beyond the old count start unused, so a row dropped by a
// shorter count is marked unused again when the count grows back.
TEST(ResultRows, ExtendKeepsTheRowsInUse) {
    run_context_t rc;
    ASSERT_TRUE(result_rows_extend(rc, 3));
    EXPECT_EQ(rc.row_capacity, 512);
    ASSERT_TRUE(result_rows_reserve(rc, 3, 9));
    rc.rows[2].selection = 1;
    ASSERT_TRUE(array_push(rc.rows[2].placements, fresh_placement()));
    struct Row {
        int32_t n, capacity, row2_selection;
    };
    for (const Row& r : {Row{600, 1024, 1}, Row{2, 1024, 1}, Row{5, 1024, -2}}) {
        SCOPED_TRACE(r.n);
        ASSERT_TRUE(result_rows_extend(rc, r.n));
        EXPECT_EQ(rc.row_count, r.n);
        EXPECT_EQ(rc.row_capacity, r.capacity);
        EXPECT_EQ(rc.part_total, 9);
        EXPECT_EQ(rc.rows[2].selection, r.row2_selection);
        EXPECT_EQ(rc.rows[2].placements.count, 1);  // placement arrays are never dropped here
        for (int32_t i = 3; i < r.n; ++i) {
            ASSERT_EQ(rc.rows[i].index, i);
            ASSERT_EQ(rc.rows[i].selection, -2);
        }
    }
    EXPECT_FALSE(result_rows_extend(rc, -1));
    run_context_reset(rc);
}

TEST(ResultRows, FreshPlacement) {
    const placement_t p = fresh_placement();
    EXPECT_EQ(p.present, 1);
    EXPECT_EQ(p.placed, 0);
    EXPECT_EQ(p.x, no_position);
    EXPECT_EQ(p.y, no_position);
    EXPECT_EQ(p.mark_b, 1);
    EXPECT_EQ(p.link, -1);
    EXPECT_EQ(fresh_placement(0).present, 0);
}

TEST(GridTable, ReserveGrowsAndKeepsCells) {
    grid_table<int32_t> t;
    EXPECT_EQ(grid_table_is_consistent(t), 1);
    grid_table_reserve(t, 3, 3);
    ASSERT_EQ(t.row_capacity, 4);
    ASSERT_EQ(t.column_capacity, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(t.rows[r][c], 0);
    t.rows[2][3] = 23;
    int32_t** rows_before = t.rows;
    grid_table_reserve(t, 3, 3);
    EXPECT_EQ(t.rows, rows_before);
    grid_table_reserve(t, 3, 5);
    EXPECT_EQ(t.row_capacity, 4);
    EXPECT_EQ(t.column_capacity, 6);
    EXPECT_EQ(t.rows[2][3], 23);
    EXPECT_EQ(t.rows[3][5], 0);
    EXPECT_EQ(grid_table_is_consistent(t), 1);
    grid_table_free(t, [](int32_t) {});
    EXPECT_EQ(t.rows, nullptr);
}

TEST(GridTable, ConsistencyTest) {
    grid_table<int32_t> t;
    t.row_capacity = 2;  // capacities without a row array
    EXPECT_EQ(grid_table_is_consistent(t), 0);
    t = grid_table<int32_t>{};
    grid_table_reserve(t, 1, 1);
    std::free(t.rows[1]);
    t.rows[1] = nullptr;  // a row lost by a failed widening
    EXPECT_EQ(grid_table_is_consistent(t), 0);
    grid_table_free(t, [](int32_t) {});
}

TEST(SmallContainers, PairListDoublesFromTwo) {
    engine_array<pair_t> list;
    ASSERT_TRUE(pair_list_push(list, 1, 2));
    EXPECT_EQ(list.capacity, 2);
    ASSERT_TRUE(pair_list_push(list, 3, 4));
    ASSERT_TRUE(pair_list_push(list, 5, 6));
    EXPECT_EQ(list.capacity, 4);
    EXPECT_EQ(list.items[2].first, 5);
    EXPECT_EQ(list.items[2].second, 6);
    array_free(list);
}

TEST(SmallContainers, RecordListFreesUpToTheCapacity) {
    engine_array<owning_record_t> list;
    ASSERT_TRUE(array_set_capacity(list, 4));
    for (int i = 0; i < 4; ++i)
        list.items[i] = owning_record_t{};
    list.items[0].owned = std::malloc(16);
    list.items[1].owned = std::malloc(16);
    list.count = 1;  // the second record lies past the count and is still freed
    record_list_free(list);  // ASan reports a leak otherwise
}
