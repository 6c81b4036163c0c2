#include "engine/search/prep_pool.h"

#include <exception>
#include <vector>

#include "engine/search/prep_stages.h"
#include "engine/support/worker_pool.h"

namespace qlk {

namespace {

struct context_item : pool_work_item {
    prep_context_t* context = nullptr;
    std::exception_ptr error;  // thrown on a pool thread, rethrown on the caller
};

void run_context_item(pool_work_item* item) {
    auto* self = static_cast<context_item*>(item);
    try {
        run_prep_jobs(*self->context);
    } catch (...) {
        self->error = std::current_exception();
    }
}

}  // namespace

bool run_contexts_on_pool(nesting_problem_t& p) {
    worker_pool_t* pool = p.pool;
    if (!pool || !pool->owns_controller || !pool->controller || !pool->controller->thread.joinable() ||
        pool->worker_count != static_cast<int32_t>(p.worker_contexts.size()))
        return false;
    std::vector<context_item> items(p.worker_contexts.size() + 1);
    std::vector<pool_work_item*> refs;
    refs.reserve(p.worker_contexts.size());
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].run = run_context_item;
        items[i].context = i == 0 ? &p.main_context : p.worker_contexts[i - 1].get();
        if (i > 0)
            refs.push_back(&items[i]);
    }
    pool_submit(*pool, &items[0], refs.data(), static_cast<int32_t>(refs.size()));
    pool_run_cycle(*pool);
    // The items die here: leave none behind for a later cycle.
    pool_submit(*pool, nullptr, nullptr, 0);
    for (const context_item& item : items)
        if (item.error)
            std::rethrow_exception(item.error);
    return true;
}

}  // namespace qlk
