#pragma once
// The library-wide state: the engine objects that live from init to deinit
// and the switches that outlive them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/api/qlk_interface.h"
#include "engine/geometry/point_list.h"
#include "engine/model/marker.h"
#include "engine/model/run_context.h"
#include "engine/search/search_backend.h"

namespace qlk {

struct callback_table_t {
    qlk_notify_fn on_procedure_start = nullptr;
    qlk_notify_fn on_setup_start = nullptr;
    qlk_result_fn on_part_placed = nullptr;
    qlk_notify_fn on_setup_done = nullptr;
    qlk_notify_fn on_search_start = nullptr;
    qlk_notify_fn on_search_end = nullptr;
    qlk_result_fn on_new_best = nullptr;
    qlk_notify_fn on_procedure_end = nullptr;
    qlk_notify_fn on_thread_end = nullptr;
    intptr_t search_words[2] = {};
};

// Kept by slots 93-97 and read by nobody else.
struct debug_record_t {
    std::u16string name_a;
    std::u16string name_b;
    int32_t d1 = 0, d2 = 0, d3 = 0;
};

struct import_workspace_t;
struct compactor_t;

// Everything global_init creates; destroyed by deinit once no run uses it.
struct engine_t {
    marker_t marker;
    run_context_t run_context;
    callback_table_t callbacks;
    debug_record_t debug;
    std::unique_ptr<SearchBackend> search;
    std::unique_ptr<import_workspace_t> import;
    // The one compaction object: its main state serves the compaction slots,
    // one further state per pool worker beyond the first the compaction tasks.
    std::unique_ptr<compactor_t> compactor;
    int32_t moves_status = 0;
    int32_t no_status = 0;

    engine_t();
    ~engine_t();
    engine_t(const engine_t&) = delete;
    engine_t& operator=(const engine_t&) = delete;
};

struct library_t {
    int initialised_flag = 0;
    std::unique_ptr<engine_t> engine;
    int32_t processor_count = 1;
    int32_t pairing_factor = 0;
};

library_t& library();

// Workers a run may use: the processor count, paired when the factor is set.
int32_t get_worker_count(const library_t& lib);

// Slots 1-3: 0, or 1 when the engine objects could not be created (the
// library then stays uninitialised).
int library_init();
// Stops a running search and waits for it to end before it frees anything.
void library_deinit();

}  // namespace qlk
