#include "engine/support/worker_pool.h"

#include <system_error>

namespace qlk {

void pool_event_t::set() {
    // Notified under the lock: a released waiter may free the event.
    std::lock_guard lock(m_mutex);
    m_set = true;
    m_cond.notify_all();
}

void pool_event_t::reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

void pool_event_t::wait() {
    std::unique_lock lock(m_mutex);
    m_cond.wait(lock, [this] { return m_set; });
}

bool pool_event_t::is_set() {
    std::lock_guard lock(m_mutex);
    return m_set;
}

namespace {

std::atomic<int32_t> g_creations_before_failure{-1};

// Creates a thread; false when the system (or a test) refuses one.
bool create_thread(std::thread& t, pool_routine routine, void* argument) {
    int32_t left = g_creations_before_failure.load();
    while (left >= 0) {
        if (left == 0) {
            g_creations_before_failure.store(-1);
            return false;
        }
        if (g_creations_before_failure.compare_exchange_weak(left, left - 1))
            break;
    }
    try {
        t = std::thread(routine, argument);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void close_thread(pool_thread_t& t) {
    if (t.thread.joinable())
        t.thread.join();
}

void wait_all_done(worker_pool_t& pool) {
    for (pool_event_t* e : pool.done_references)
        e->wait();
}

// A cycle; run_caller: whether the calling thread runs its own item.
int run_cycle(worker_pool_t& pool, bool run_caller) {
    for (pool_event_t* e : pool.done_references)
        e->reset();
    for (pool_event_t* e : pool.start_references)
        e->set();
    if (run_caller && pool.controller) {
        // A borrowed controller's item belongs to its own pool's cycles; this
        // pool's item for the calling thread is the caller item.
        pool_work_item* item = pool.owns_controller ? pool.controller->work_item : pool.caller_item;
        if (item && item->run)
            item->run(item);
    }
    wait_all_done(pool);
    return 0;
}

void prepare_thread(pool_thread_t& t) {
    // Threads are not pinned and keep the scheduler's defaults: the ideal
    // processor stays a recorded number.
    t.thread_copy.store(std::this_thread::get_id());
}

// Ends the first `count` workers, which were started but have run no cycle.
void stop_started_workers(worker_pool_t& pool, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        pool_thread_t& w = pool.workers[i];
        w.done_event.wait();  // parked: its start reset comes before its done
        w.stop.store(1);
        w.work_item = nullptr;
        w.start_event.set();
    }
    for (int32_t i = 0; i < count; ++i)
        close_thread(pool.workers[i]);
}

}  // namespace

void pool_fail_thread_creation_after(int32_t count) {
    g_creations_before_failure.store(count);
}

void pool_create(worker_pool_t& pool, pool_thread_t* controller, int32_t n) {
    pool = worker_pool_t{};
    pool.owns_controller = controller == nullptr ? 1 : 0;
    if (controller) {
        pool.controller = controller;
    } else {
        pool.own_controller = std::make_unique<pool_thread_t>();
        pool_thread_t& c = *pool.own_controller;
        c.run.store(1);
        c.done_reference.store(&c.done_event);
        pool.controller = &c;
        pool.finished_event = std::make_unique<pool_event_t>();
        pool.finished_event->set();
        pool.start_gate_event = std::make_unique<pool_event_t>();
    }
    pool.worker_count = n > 0 ? n : 0;
    if (n <= 0)
        return;
    if (controller) {
        pool.nested_done_event = std::make_unique<pool_event_t>();
        pool.nested_start_event = std::make_unique<pool_event_t>();
    }
    pool.workers = std::make_unique<pool_thread_t[]>(static_cast<size_t>(n));
    pool.done_references.reserve(static_cast<size_t>(n));
    pool.start_references.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        pool_thread_t& w = pool.workers[i];
        w.run.store(1);
        w.done_reference.store(&w.done_event);
        pool.done_references.push_back(&w.done_event);
        pool.start_references.push_back(&w.start_event);
    }
}

void worker_pool_set_ranges(worker_pool_t& pool, int32_t first, int32_t span) {
    if (pool.controller)
        pool.controller->ideal_processor = first;
    const int32_t step = span / (pool.worker_count + 1);
    for (int32_t i = 0; i < pool.worker_count; ++i)
        pool.workers[i].ideal_processor = first + (i + 1) * step;
}

int32_t pool_submit(worker_pool_t& pool, pool_work_item* controller_item, pool_work_item* const* items,
                    int32_t count) {
    if (controller_item)
        controller_item->thread = pool.controller;
    if (pool.owns_controller)
        pool.controller->work_item = controller_item;
    else
        pool.caller_item = controller_item;
    for (int32_t i = 0; i < pool.worker_count; ++i) {
        pool_thread_t& w = pool.workers[i];
        w.work_item = i < count ? items[i] : nullptr;
        if (w.work_item)
            w.work_item->thread = &w;
    }
    return pool.worker_count;
}

int pool_start(worker_pool_t& pool, pool_routine routine, void* argument) {
    pool.poll_routine = nullptr;
    if (pool.owns_controller) {
        pool_thread_t& c = *pool.controller;
        c.done_event.reset();
        c.start_event.reset();
        pool.finished_event->reset();
        pool.start_gate_event->set();
        close_thread(c);
        c.stop.store(0);
        c.pool = &pool;
    } else if (pool.nested_done_event) {
        pool.nested_done_event->reset();
        pool.nested_start_event->reset();
    }
    for (int32_t i = 0; i < pool.worker_count; ++i) {
        pool_thread_t& w = pool.workers[i];
        w.done_event.reset();
        w.start_event.reset();
        close_thread(w);
        w.stop.store(0);
        w.pool = &pool;
    }
    // Workers first: a worker that cannot be created would leave every cycle
    // waiting for its done event, so the ones already running are ended
    // before any controller exists to drive a cycle.
    for (int32_t i = 0; i < pool.worker_count; ++i) {
        pool_thread_t& w = pool.workers[i];
        if (!create_thread(w.thread, pool_worker_main, &w)) {
            stop_started_workers(pool, i);
            pool_mark_finished(pool);
            return 0;
        }
        w.thread_id = w.thread.get_id();
    }
    if (pool.owns_controller) {
        pool_thread_t& c = *pool.controller;
        if (!create_thread(c.thread, routine ? routine : pool_controller_main, argument ? argument : &pool)) {
            stop_started_workers(pool, pool.worker_count);
            pool_mark_finished(pool);
            return 0;
        }
        c.thread_id = c.thread.get_id();
    } else {
        // No controller thread waits for the workers to be ready, so the start
        // does: a cycle released earlier could be lost by a worker's first
        // reset of its start event.
        wait_all_done(pool);
    }
    return 1;
}

int pool_run_and_wait(worker_pool_t& pool) {
    return run_cycle(pool, true);
}

void pool_run_cycle(worker_pool_t& pool) {
    pool_thread_t& c = *pool.controller;
    c.done_event.wait();
    // A controller that found its stop before parking has ended: its done
    // event stays set after the finished event, and nothing would answer.
    if (pool.finished_event && pool.finished_event->is_set())
        return;
    c.done_event.reset();
    c.start_event.set();
    c.done_event.wait();
}

void pool_stop_workers(worker_pool_t& pool) {
    if (pool.worker_count < 1)
        return;
    pool_thread_t& c = *pool.controller;
    const int32_t old_stop = c.stop.load();
    c.stop.store(1);
    c.work_item = nullptr;
    for (int32_t i = 0; i < pool.worker_count; ++i) {
        pool.workers[i].stop.store(1);
        pool.workers[i].work_item = nullptr;
    }
    run_cycle(pool, false);
    c.stop.store(old_stop);
}

void pool_wait_workers(worker_pool_t& pool) {
    for (int32_t i = 0; i < pool.worker_count; ++i)
        close_thread(pool.workers[i]);
}

void pool_close_threads(worker_pool_t& pool) {
    if (pool.owns_controller)
        close_thread(*pool.controller);
    for (int32_t i = 0; i < pool.worker_count; ++i)
        close_thread(pool.workers[i]);
}

void pool_mark_finished(worker_pool_t& pool) {
    if (pool.owns_controller)
        pool.finished_event->set();
}

void worker_pool_signal_stop(worker_pool_t& pool) {
    if (!pool.controller)
        return;
    pool_thread_t& c = *pool.controller;
    if (pool.owns_controller) {
        pool.start_gate_event->set();
        c.stop.store(1);
        return;
    }
    std::swap(pool.caller_item, c.work_item);
    pool_event_t* own_done = c.done_reference.load();
    c.done_reference.store(pool.nested_done_event.get());
    pool_stop_workers(pool);
    pool_wait_workers(pool);
    pool_close_threads(pool);
    std::swap(pool.caller_item, c.work_item);
    c.done_reference.store(own_done);
}

void pool_stop_and_join(worker_pool_t& pool) {
    if (!pool.controller)
        return;
    if (!pool.owns_controller) {
        // No controller thread of its own: the borrowed stop ends the workers.
        worker_pool_signal_stop(pool);
        return;
    }
    pool_thread_t& c = *pool.controller;
    if (c.thread.joinable()) {
        c.done_event.wait();
        c.stop.store(1);
        c.done_event.reset();
        c.start_event.set();
        c.thread.join();
    }
    pool_close_threads(pool);
}

void worker_pool_destroy(worker_pool_t& pool) {
    // Threads still running would use what is freed here.
    pool_close_threads(pool);
    pool.workers.reset();
    pool.own_controller.reset();
    pool.controller = nullptr;
    pool.finished_event.reset();
    pool.start_gate_event.reset();
    pool.nested_done_event.reset();
    pool.nested_start_event.reset();
    pool.done_references.clear();
    pool.start_references.clear();
    pool.worker_count = 0;
}

void pool_worker_main(void* argument) {
    pool_thread_t& w = *static_cast<pool_thread_t*>(argument);
    prepare_thread(w);
    if (!w.stop.load()) {
        for (;;) {
            w.start_event.reset();
            w.done_event.set();
            w.start_event.wait();
            if (w.run.load() && w.work_item && w.work_item->run)
                w.work_item->run(w.work_item);
            if (w.stop.load())
                break;
        }
    }
    w.start_event.reset();
    w.done_event.set();
}

void pool_controller_main(void* argument) {
    worker_pool_t& pool = *static_cast<worker_pool_t*>(argument);
    pool_thread_t& c = *pool.controller;
    prepare_thread(c);
    wait_all_done(pool);
    while (!c.stop.load()) {
        c.start_event.reset();
        c.done_event.set();
        c.start_event.wait();
        if (c.stop.load())
            break;
        pool_run_and_wait(pool);
    }
    pool_stop_workers(pool);
    pool_wait_workers(pool);
    pool_mark_finished(pool);
    // Idle again, so a later stop-and-join finds the controller parked.
    c.done_event.set();
}

}  // namespace qlk
