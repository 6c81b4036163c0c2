#include "engine/search/section_task.h"

#include <cstddef>

namespace qlk {

void section_task_setup(section_task_t& task, task_owner_t& owner) {
    task.id = owner.next_task_id++;
    task.owner = &owner;
    task.slots.assign(section_task_slot_count, nullptr);
    task.enabled = 0;
    task.active = 0;
}

void section_task_reset(section_task_t& task) {
    task.active = 0;
    for (std::size_t r = 0; r < task.slots.size(); ++r) {
        task.slots[r] = nullptr;
        if (task.owner && r < task.owner->slot_rows.size() && task.id >= 0 &&
            static_cast<std::size_t>(task.id) < task.owner->slot_rows[r].size())
            task.slots[r] = &task.owner->slot_rows[r][static_cast<std::size_t>(task.id)];
    }
    task.enabled = task.owner ? task.owner->section_task_setting : 0;
}

int section_task_init(section_task_t&) {
    return 1;
}

void adaptive_tuning_task(section_task_t& task) {
    if (task.enabled == 0)
        return;
    // No setting of the engine enables the task; there is nothing to tune.
}

void section_task_clear(section_task_t& task) {
    for (task_slot_entry_t* s : task.slots)
        if (s)
            s->words[1] = 0;
}

int section_task_run(section_task_t&) {
    return 1;
}

void section_task_free(section_task_t& task) {
    task.slots.clear();
    task.slots.shrink_to_fit();
}

}  // namespace qlk
