#pragma once
// The section task: the last entry of a nesting procedure's task table. Its
// enable setting starts at 0 and nothing in the engine changes it, so the
// task never becomes active: a run only resets and clears it, and its run
// step is never reached. It is kept so that the task table is complete.
#include <cstdint>
#include <vector>

namespace qlk {

// An entry of the procedure's slot table; a task's reference points at its
// own entry in a row of that table.
struct task_slot_entry_t {
    int32_t words[2] = {};
};

// The procedure as far as its tasks see it.
struct task_owner_t {
    std::vector<std::vector<task_slot_entry_t>> slot_rows;  // one entry per task in each row
    int32_t section_task_setting = 0;
    int32_t next_task_id = 0;
};

struct section_task_t {
    int32_t id = -1;
    int32_t enabled = 0;
    std::vector<task_slot_entry_t*> slots;  // three references
    task_owner_t* owner = nullptr;
    int32_t active = 0;
};

inline constexpr int32_t section_task_slot_count = 3;

// Set-up within the procedure's init: the next task index, three slot
// references, the owner; inactive.
void section_task_setup(section_task_t& task, task_owner_t& owner);
void section_task_reset(section_task_t& task);
int section_task_init(section_task_t& task);
void adaptive_tuning_task(section_task_t& task);
void section_task_clear(section_task_t& task);
int section_task_run(section_task_t& task);
void section_task_free(section_task_t& task);

}  // namespace qlk
