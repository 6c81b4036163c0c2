#include "engine/api/library.h"

#include <new>
#include <thread>

#include "engine/api/import_workspace.h"
#include "engine/compact/placement_state.h"
#include "engine/support/timing_log.h"

namespace qlk {

engine_t::engine_t() = default;

engine_t::~engine_t() {
    marker_release(marker);
    run_context_reset(run_context);
}

library_t& library() {
    static library_t lib = [] {
        library_t l;
        const unsigned n = std::thread::hardware_concurrency();
        l.processor_count = n == 0 ? 1 : static_cast<int32_t>(n);
        return l;
    }();
    return lib;
}

int32_t get_worker_count(const library_t& lib) {
    if (!lib.pairing_factor)
        return lib.processor_count;
    return lib.processor_count < 2 ? 2 : lib.processor_count / 2 * 2;
}

int library_init() {
    library_t& lib = library();
    library_deinit();
    try {
        auto engine = std::make_unique<engine_t>();
        engine->search = create_search_backend(get_worker_count(lib));
        engine->import = std::make_unique<import_workspace_t>();
        // The executed marker binds the shape look-up and the sections later.
        engine->compactor = compactor_create(nullptr, engine->search->max_workers(), compact_links_t{});
        if (!engine->compactor)
            return 1;
        lib.engine = std::move(engine);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    lib.initialised_flag = 1;
    return 0;
}

void library_deinit() {
    library_t& lib = library();
    if (!lib.initialised_flag || !lib.engine)
        return;
    library_event_begin(lib_event_global_deinit);
    library_event_begin(lib_event_stop_nesting);
    // Waiting without a time limit: freeing what a running search still
    // reads would crash it, so deinit returns only after the run has ended.
    lib.engine->search->signal_stop();
    if (lib.engine->compactor)
        compactor_request_stop(*lib.engine->compactor);
    lib.engine->search->wait_for_run();
    library_event_end(lib_event_stop_nesting, "nesting stoppped");
    lib.initialised_flag = 0;
    lib.engine.reset();
    library_event_end(lib_event_global_deinit);
}

}  // namespace qlk
