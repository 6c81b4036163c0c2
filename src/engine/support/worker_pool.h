#pragma once
// A fixed set of threads created once per run and woken for each cycle of
// work: an optional controller thread and N workers, each holding at most one
// work item per cycle. A cycle releases every worker, runs the controller's
// item on the thread that started it and ends when every worker reported done.
//
// Events are level-triggered (manual reset), so "signal done, then wait for
// start" needs no atomic signal-and-wait: a start set in between stays set.
// Threads are not pinned: the ideal processor is only recorded, and the
// scheduler's priority boost is left as it is.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qlk {

// A manual-reset event: set stays set until reset; every waiter is released.
class pool_event_t {
public:
    void set();
    void reset();
    void wait();
    bool is_set();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_set = false;
};

struct pool_thread_t;
struct worker_pool_t;

struct pool_work_item {
    pool_thread_t* thread = nullptr;           // set by pool_submit
    void (*run)(pool_work_item* item) = nullptr;
};

struct pool_thread_t {
    std::thread thread;  // not joinable when none runs
    std::thread::id thread_id;
    int32_t ideal_processor = 0;  // recorded only: threads are not pinned
    std::atomic<int32_t> stop{0};
    std::atomic<int32_t> run{0};
    pool_event_t done_event;
    pool_event_t start_event;
    std::atomic<pool_event_t*> done_reference{nullptr};
    std::atomic<std::thread::id> thread_copy{};  // written by the thread itself
    worker_pool_t* pool = nullptr;
    pool_work_item* work_item = nullptr;  // written before start is set, read after the wait
};

using pool_routine = void (*)(void* argument);

struct worker_pool_t {
    pool_thread_t* controller = nullptr;
    std::unique_ptr<pool_thread_t> own_controller;
    std::unique_ptr<pool_event_t> finished_event;
    std::unique_ptr<pool_event_t> start_gate_event;
    int32_t owns_controller = 0;
    std::unique_ptr<pool_event_t> nested_done_event;
    std::unique_ptr<pool_event_t> nested_start_event;
    pool_work_item* caller_item = nullptr;
    std::vector<pool_event_t*> done_references;
    std::vector<pool_event_t*> start_references;
    std::unique_ptr<pool_thread_t[]> workers;
    int32_t worker_count = 0;
    void* poll_argument = nullptr;
    void (*poll_routine)(void* argument) = nullptr;
};

// controller: none for a pool with its own controller thread, else another
// pool's controller record to borrow.
void pool_create(worker_pool_t& pool, pool_thread_t* controller, int32_t n);
void worker_pool_set_ranges(worker_pool_t& pool, int32_t first, int32_t span);
// Item i goes to worker i; workers from count on get none. Returns N.
int32_t pool_submit(worker_pool_t& pool, pool_work_item* controller_item, pool_work_item* const* items,
                    int32_t count);
// routine: the controller thread's routine (own controller), normally
// pool_controller_main; argument none = the pool. Non-zero when started;
// when any thread cannot be created, what was started is stopped and joined,
// the pool is marked finished and the answer is 0.
int pool_start(worker_pool_t& pool, pool_routine routine, void* argument);
// One cycle from the calling thread; 0 once every worker reported done.
int pool_run_and_wait(worker_pool_t& pool);
// Has the controller thread run one cycle and waits for it.
void pool_run_cycle(worker_pool_t& pool);
void worker_pool_signal_stop(worker_pool_t& pool);
void pool_stop_and_join(worker_pool_t& pool);
void pool_stop_workers(worker_pool_t& pool);
void pool_wait_workers(worker_pool_t& pool);
void pool_close_threads(worker_pool_t& pool);
void pool_mark_finished(worker_pool_t& pool);
void worker_pool_destroy(worker_pool_t& pool);

void pool_controller_main(void* pool);
void pool_worker_main(void* worker);

// Tests: the next `count` thread creations succeed, the one after fails
// (negative: never fail).
void pool_fail_thread_creation_after(int32_t count);

}  // namespace qlk
