#pragma once
// The engine-wide context of the executed marker that every nesting run,
// compaction and auxiliary pass works on: the nester record, the search
// tasks and their pool, the evaluation entries, the run's best placement
// and the result rows the interface reads. One per context slot, owned by
// the search backend; set up at every execute and prepared before every run.
//
// What the context does to the records of later parts (task placement state,
// evaluation objects, the search context, notifications) goes through
// NestingTaskHost; the units of the placement table it resets itself.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/model/engine_array.h"
#include "engine/model/engine_params.h"
#include "engine/model/run_context.h"
#include "engine/search/placement_list.h"
#include "engine/support/worker_pool.h"

namespace qlk {

struct search_snapshot_t;
struct search_context_t;
struct result_store_t;
struct group_stats_t;
struct nesting_procedure_t;
struct placement_table_t;
struct pair_result_table_t;
struct part_data_table_t;
struct nesting_context_t;
struct callback_table_t;
// Records of the candidate evaluation and the placement construction; the
// context only holds and hands on pointers to them.
struct evaluation_object_t;
struct instance_state_t;
struct class_list_t;
struct group_run_state_t;
struct task_placement_state_t;

inline constexpr int32_t context_placement_capacity = 512;
inline constexpr int32_t context_row_capacity = 512;
inline constexpr int32_t context_shrink_above = 2048;
// Capacities of the search context's lists, handed to its creator.
inline constexpr int32_t search_context_list_capacities[6] = {512, 128, 32, 16, 16, 16};

struct final_compaction_settings_t {
    int32_t enabled = 0;
    double seconds = 0;
};

// The run request of the nesting thread.
struct nesting_run_request_t {
    int32_t draft_run = 0;
    int32_t run_mode = 0;
    double time_limit_s = 120.0;
    int32_t timed_run = 1;
    int32_t target_run = 0;
    int32_t target_value = 0;
    int32_t further[2] = {};
    uint64_t threshold = 0;
    int32_t timing_log = 0;
};

// The marker's nester record as the search reads it.
struct nester_record_t {
    int32_t width = 0;
    double width_factor = 0;  // width / 100
    int32_t fixed_length = 0;
    double fixed_area = 0;    // fixed length * width factor
    int32_t score_mode = 0;   // non-zero: ranked by score first
    nesting_run_request_t request;
    int32_t run_kind = 0;
    uint64_t memory_limit = 0;  // available memory below which a run stops; 0 none
    int32_t used_cores = 0;     // np->used_cores
    int32_t parallel_tasks = 1;
    selection_params_t* selection = nullptr;  // the context's sub-records
    engine_params_t* engine = nullptr;
    value_record_t* lp_step = nullptr;        // enabled, period s, budget fraction: {1, 60.0, 0.5}
    std::string* text = nullptr;              // up to 255 bytes
    final_compaction_settings_t* final_compaction = nullptr;
};

// One evaluation entry of a task with its active flag. Flags change only
// while no run sweeps.
struct evaluation_entry_t {
    int32_t active = 1;
};

// What the context itself reads and writes of a search task.
struct nesting_task_t {
    pool_work_item item;        // the task's work item in the context's pool
    int32_t index = 0;
    int32_t seed = 1;
    void* owner_pair[2] = {};
    void* owner = nullptr;
    search_snapshot_t* snapshot = nullptr;
    std::mutex* lock = nullptr;  // the context's, when it has workers
    pool_thread_t* thread = nullptr;  // controller record for task 0, worker i - 1's for task i
    nesting_context_t* context = nullptr;
    engine_array<evaluation_entry_t> entries;
    int32_t first_construction = 0;
    int32_t account_time = 0;
    int32_t prune_by_length = 0;
    // The placement state's store flag: keep the procedure's result store
    // across a reset.
    int32_t keep_store = 0;
    int64_t evaluations = 0;      // evaluation counters, cleared by every reset
    int64_t evaluated_steps = 0;
    // The task's own state records; the context reads task 0's.
    instance_state_t* instance_state = nullptr;
    class_list_t* class_list = nullptr;
    group_run_state_t* group_state = nullptr;
    task_placement_state_t* placement_state = nullptr;
};

// What a reset restores of a unit: its weight as built, the factor back to 1.
struct unit_weight_t {
    double base = 0;
    double factor = 1.0;
};

// The later parts' side of the context; a default does nothing.
class NestingTaskHost {
public:
    virtual ~NestingTaskHost() = default;
    // reset_run_state: the rest of a task's placement state, after its store
    // flag and evaluation counters.
    virtual void reset_task_state(nesting_task_t&, int32_t /*keep_store*/) {}
    // One evaluation object per thread while the context has worker tasks;
    // false when memory ran out. The context frees them through the host.
    virtual bool create_evaluation_object(nesting_context_t&, int32_t /*thread*/, evaluation_object_t*& object) {
        object = nullptr;
        return true;
    }
    virtual void free_evaluation_object(nesting_context_t&, evaluation_object_t*) {}
    // run_prepare.
    virtual void clear_library_statistics(nesting_context_t&) {}
    virtual int32_t preprocess(nesting_context_t&) { return 1; }
    virtual void rebuild_group_statistics(nesting_context_t&) {}
    virtual void report_progress(nesting_context_t&) {}
    // run_first_construction. bind_first_construction gives task 0 its
    // handlers: engine_may_continue, publish_if_better, throttle_best_callback.
    virtual void bind_first_construction(nesting_task_t&) {}
    virtual void task_start(nesting_task_t&) {}
    virtual void build_placement(nesting_task_t&) {}
    virtual void publish_if_better(nesting_task_t&) {}
    virtual void bind_evaluation_results(nesting_context_t&) {}
    // The caller's callbacks of set_callbacks, numbered 1 to 9.
    virtual void notify(int32_t /*callback*/) {}
    // bind_snapshot_to_tasks: the snapshot bound to the placement state.
    virtual void bind_snapshot(nesting_context_t&, search_snapshot_t*) {}
    // The active entry count passed on to the worker evaluation objects.
    virtual void set_evaluator_count(nesting_context_t&, int32_t) {}
};

// The notification state of the progress reports.
struct notification_state_t {
    int32_t count = 0;
    int64_t total_ms = 0;
    int64_t last_ms = 0;  // steady clock
};

struct nesting_context_t {
    void* owner_pair[2] = {};  // copied into every task
    nester_record_t nester;
    int32_t worker_count = 1;
    int32_t evaluation_entry_count = 0;  // slot 114
    // What slot 116 answers, written at once from any thread; applied to the
    // entries' flags when tasks are set up and before every run.
    std::atomic<int32_t> active_evaluators{1};
    std::atomic<int32_t> requested_evaluators{1};  // slot 117's last value
    worker_pool_t pool;  // controller and task_count - 1 workers
    int64_t thread_start_clock = 0;  // steady milliseconds
    int32_t evaluator_list_count = 0;
    int32_t task_count = 0;
    int32_t worker_task_count = 0;
    std::unique_ptr<nesting_task_t[]> tasks;
    nesting_task_t* worker_tasks = nullptr;  // task 1
    std::unique_ptr<pool_work_item*[]> worker_items;  // the work items of tasks 1 .. n - 1
    std::unique_ptr<std::mutex> lock;        // with workers
    // Task 0's state records, which the search reads through the context.
    instance_state_t* instance_state = nullptr;
    class_list_t* class_list = nullptr;
    group_run_state_t* group_state = nullptr;
    task_placement_state_t* placement_state = nullptr;
    // With worker tasks: the preparation workers (worker_count - 1, started
    // by the passes that use them) and one evaluation object per thread.
    worker_pool_t prep_pool;
    engine_array<evaluation_object_t*> evaluation_objects;
    // The thread records whose CPU time a run accounts: the tasks', the
    // evaluation objects' and the preparation workers'.
    engine_array<pool_thread_t*> timing_lists[3];
    engine_array<int32_t> row_marks;         // one per stencil row
    int32_t stencil_rows = 0;                // rows reserved by run_prepare
    const callback_table_t* callbacks = nullptr;  // the library's, not owned
    notification_state_t notifications;
    void (*progress_callback)(nesting_context_t&) = nullptr;
    search_snapshot_t* snapshots[2] = {};    // base and working
    group_stats_t* group_stats = nullptr;
    result_store_t* store = nullptr;
    nesting_procedure_t* procedure = nullptr;
    placement_list_t best_placement;
    int32_t result_selection = 0;
    int32_t reset_done = 0;
    run_context_t rows;  // the result rows the interface reads
    search_context_t* search = nullptr;
    int32_t evaluation_threads = 1;  // with the divisor: contexts of an evaluator set
    int32_t evaluation_divisor = 1;
    int32_t fabric_width = 0;
    int32_t position_margin = 0;
    part_data_table_t* part_data = nullptr;
    placement_table_t* units = nullptr;
    pair_result_table_t* pairs = nullptr;
    // Per unit of the placement table (units, then spare units), taken at
    // task set-up; an auxiliary pass that builds spare units takes them again.
    engine_array<unit_weight_t> unit_weights;
    NestingTaskHost* host = nullptr;  // not owned; a plain host when null

    // Owned sub-records of the nester record.
    selection_params_t selection;
    engine_params_t engine;
    value_record_t lp_step;
    std::string text;
    final_compaction_settings_t final_compaction;

    nesting_context_t() = default;
    nesting_context_t(const nesting_context_t&) = delete;
    nesting_context_t& operator=(const nesting_context_t&) = delete;
    ~nesting_context_t();
};

// Null when memory ran out.
std::unique_ptr<nesting_context_t> nesting_context_create(int32_t worker_count);
void nesting_context_destroy(std::unique_ptr<nesting_context_t>& context);

struct task_setup_t {
    int32_t stencil_rows = 0;
};

inline constexpr int32_t timing_task_threads = 0;
inline constexpr int32_t timing_evaluation_threads = 1;
inline constexpr int32_t timing_prep_threads = 2;

// The execute-time set-up; clears first. False when memory ran out: the
// context is then left without tasks, never with some missing.
bool context_setup_tasks(nesting_context_t& context, const task_setup_t& setup);
// shrink: rows above 2048 become 512 fresh rows, a best placement with room
// for more than 2048 records gets room for 512.
void context_clear_tasks(nesting_context_t& context, bool shrink);

// Slot 117: stores n for slot 116 and the next run; safe from any thread.
void set_active_evaluators(nesting_context_t& context, int32_t n);
// Applies the stored value to the tasks' entries: one task: its first n
// active; several: all active, then deactivated from the list ends, one per
// task from the last task to the first, until n remain.
void apply_active_evaluators(nesting_context_t& context);

// Takes every unit's weight as its base weight; false when memory ran out.
bool capture_unit_base_weights(nesting_context_t& context);
// Factor 1.0 and weight = base weight for every unit taken.
void reset_unit_weights(nesting_context_t& context);

// 1 done; 0 when memory ran out refilling the units' levels (the reset-done
// flag then stays clear).
int32_t reset_run_state(nesting_context_t& context, int32_t keep_store);
// 1 ready, 0 nothing to do (the preprocess failed, or the result rows could
// not get room for every stencil row).
int32_t run_prepare(nesting_context_t& context);
void run_first_construction(nesting_context_t& context);
void bind_snapshot_to_tasks(nesting_context_t& context, search_snapshot_t* snapshot);
using task_binder = void (*)(void* owner, nesting_task_t& task);
void bind_tasks(nesting_context_t& context, void* owner, task_binder binder);
void for_each_task(nesting_context_t& context, void* argument, void (*operation)(nesting_task_t& task, void* argument));

// Seeds: task 0 starts from 1, task i from i << ((i + 2) mod 32).
int32_t default_task_seed(int32_t index);
// The task generator: seed = seed * 214013 + 2531011; value (seed >> 16) & 0x7FFF.
int32_t task_random_next(int32_t& seed);
// The list gets task_count entries on first use; false when memory ran out.
bool save_task_seeds(const nesting_context_t& context, engine_array<int32_t>& list);
// Null list (or a shorter one): default seeds for the tasks it lacks.
void load_task_seeds(nesting_context_t& context, const engine_array<int32_t>* list);

}  // namespace qlk
