#include "engine/search/section_task.h"

#include <gtest/gtest.h>

namespace {

TEST(SectionTask, StaysInactiveAndClearsItsSlots) {
    qlk::task_owner_t owner;
    owner.next_task_id = 4;
    owner.slot_rows.assign(3, std::vector<qlk::task_slot_entry_t>(5));
    for (auto& row : owner.slot_rows)
        for (auto& e : row)
            e.words[1] = 9;
    qlk::section_task_t task;
    qlk::section_task_setup(task, owner);
    EXPECT_EQ(task.id, 4);
    EXPECT_EQ(owner.next_task_id, 5);
    ASSERT_EQ(task.slots.size(), 3u);
    task.active = 1;  // whatever a caller left, reset makes it inactive
    qlk::section_task_reset(task);
    EXPECT_EQ(task.active, 0);
    EXPECT_EQ(task.enabled, 0);
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(task.slots[r], &owner.slot_rows[r][4]);
    EXPECT_EQ(qlk::section_task_init(task), 1);
    qlk::adaptive_tuning_task(task);
    qlk::section_task_clear(task);
    EXPECT_EQ(task.active, 0);
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(owner.slot_rows[r][4].words[1], 0);
        EXPECT_EQ(owner.slot_rows[r][3].words[1], 9);  // other tasks' entries untouched
    }
    qlk::section_task_free(task);
    EXPECT_TRUE(task.slots.empty());
}

}  // namespace
