#include "engine/support/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace qlk;

int thread_count();

// The threads of the process before a pool starts; a sanitiser may add a
// helper thread of its own at the first thread creation.
int baseline_threads() {
    std::thread([] {}).join();
    return thread_count();
}

int thread_count() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The count once joined threads have left /proc: a joined thread's entry can
// linger for a moment on a busy machine. Gives up after two seconds, so a
// thread really left behind still fails the check.
int settled_thread_count(int expected) {
    int n = thread_count();
    for (int i = 0; i < 200 && n != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = thread_count();
    }
    return n;
}

// An item that counts its runs and remembers the thread of the last one.
struct counting_item : pool_work_item {
    std::atomic<int> runs{0};
    std::atomic<std::thread::id> ran_on{};
    counting_item() {
        run = [](pool_work_item* item) {
            auto* self = static_cast<counting_item*>(item);
            self->runs.fetch_add(1);
            self->ran_on.store(std::this_thread::get_id());
        };
    }
};

TEST(WorkerPool, NoWorkersRunsTheControllerItemOnTheCaller) {
    worker_pool_t pool;
    pool_create(pool, nullptr, 0);
    EXPECT_EQ(pool.worker_count, 0);
    EXPECT_TRUE(pool.finished_event->is_set());
    counting_item c;
    EXPECT_EQ(pool_submit(pool, &c, nullptr, 0), 0);
    EXPECT_EQ(c.thread, pool.controller);
    EXPECT_EQ(pool_run_and_wait(pool), 0);
    EXPECT_EQ(c.runs.load(), 1);
    EXPECT_EQ(c.ran_on.load(), std::this_thread::get_id());
    worker_pool_destroy(pool);

    pool_create(pool, nullptr, -3);
    EXPECT_EQ(pool.worker_count, 0);
    worker_pool_destroy(pool);
}

TEST(WorkerPool, IdealProcessorsSpreadOverTheSpan) {
    struct Row { int32_t n, first, span; std::vector<int32_t> want; };
    for (const Row& r : {Row{3, 0, 4, {0, 1, 2, 3}}, Row{3, 2, 8, {2, 4, 6, 8}}, Row{2, 1, 2, {1, 1, 1}}}) {
        worker_pool_t pool;
        pool_create(pool, nullptr, r.n);
        worker_pool_set_ranges(pool, r.first, r.span);
        std::vector<int32_t> got = {pool.controller->ideal_processor};
        for (int32_t i = 0; i < r.n; ++i)
            got.push_back(pool.workers[i].ideal_processor);
        EXPECT_EQ(got, r.want) << r.n << " " << r.first << " " << r.span;
        worker_pool_destroy(pool);
    }
}

// Every cycle, with any number of items up to N, runs each item exactly once
// and ends only after all of them ran; the controller item runs on the
// controller thread.
TEST(WorkerPool, CyclesRunEachItemOncePerCycle) {
    const int before = baseline_threads();
    std::mt19937 rng(29);
    for (int32_t n : {1, 3, 8}) {
        SCOPED_TRACE(n);
        worker_pool_t pool;
        pool_create(pool, nullptr, n);
        worker_pool_set_ranges(pool, 0, n + 1);
        std::vector<counting_item> items(static_cast<size_t>(n));
        std::vector<pool_work_item*> refs;
        for (auto& i : items)
            refs.push_back(&i);
        counting_item controller;
        pool_submit(pool, &controller, refs.data(), n);
        ASSERT_NE(pool_start(pool, nullptr, nullptr), 0);
        EXPECT_FALSE(pool.finished_event->is_set());
        EXPECT_TRUE(pool.start_gate_event->is_set());
        const int cycles = n == 3 ? 10000 : 500;
        std::vector<int> want(static_cast<size_t>(n), 0);
        for (int k = 0; k < cycles; ++k) {
            const int32_t count = std::uniform_int_distribution<int32_t>(0, n)(rng);
            EXPECT_EQ(pool_submit(pool, &controller, refs.data(), count), n);
            pool_run_cycle(pool);
            for (int32_t i = 0; i < count; ++i)
                ++want[static_cast<size_t>(i)];
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(items[static_cast<size_t>(i)].runs.load(), want[static_cast<size_t>(i)])
                    << "cycle " << k << " item " << i;
        }
        EXPECT_EQ(controller.runs.load(), cycles);
        EXPECT_EQ(controller.ran_on.load(), pool.controller->thread_copy.load());
        EXPECT_NE(controller.ran_on.load(), std::this_thread::get_id());
        for (int32_t i = 0; i < n; ++i) {
            if (want[static_cast<size_t>(i)] > 0) {
                EXPECT_EQ(items[static_cast<size_t>(i)].ran_on.load(), pool.workers[i].thread_copy.load());
            }
        }
        pool_stop_and_join(pool);
        EXPECT_TRUE(pool.finished_event->is_set());
        EXPECT_EQ(settled_thread_count(before), before);
        worker_pool_destroy(pool);
    }
}

TEST(WorkerPool, StartsAgainAfterStopAndJoin) {
    const int before = baseline_threads();
    worker_pool_t pool;
    pool_create(pool, nullptr, 2);
    counting_item a, b, c;
    pool_work_item* refs[] = {&a, &b};
    for (int round = 1; round <= 3; ++round) {
        pool_submit(pool, &c, refs, 2);
        ASSERT_NE(pool_start(pool, nullptr, nullptr), 0);
        pool_run_cycle(pool);
        pool_run_cycle(pool);
        pool_stop_and_join(pool);
        EXPECT_EQ(a.runs.load(), 2 * round);
        EXPECT_EQ(c.runs.load(), 2 * round);
        EXPECT_EQ(settled_thread_count(before), before);
    }
    // A stop asked before the cycle takes effect at the controller's next
    // wake-up: the cycle runs nothing and the threads end.
    pool_submit(pool, &c, refs, 2);
    ASSERT_NE(pool_start(pool, nullptr, nullptr), 0);
    worker_pool_signal_stop(pool);
    pool_run_cycle(pool);
    EXPECT_EQ(a.runs.load(), 6);
    pool_stop_and_join(pool);
    EXPECT_TRUE(pool.finished_event->is_set());
    EXPECT_EQ(settled_thread_count(before), before);
    worker_pool_destroy(pool);
}

TEST(WorkerPool, StopWithoutControllerDoesNothing) {
    worker_pool_t pool;
    worker_pool_signal_stop(pool);
    pool_stop_and_join(pool);
    EXPECT_EQ(pool.controller, nullptr);
}

// A pool borrowing another pool's controller is driven from the calling
// thread; its synchronous stop leaves the lender as it found it.
TEST(WorkerPool, BorrowedControllerStopsSynchronously) {
    const int before = baseline_threads();
    worker_pool_t lender;
    pool_create(lender, nullptr, 0);
    counting_item lender_item;
    pool_submit(lender, &lender_item, nullptr, 0);
    pool_thread_t& c = *lender.controller;
    pool_event_t* const lender_done = c.done_reference.load();

    worker_pool_t pool;
    pool_create(pool, &c, 3);
    EXPECT_EQ(pool.owns_controller, 0);
    worker_pool_set_ranges(pool, 5, 4);
    EXPECT_EQ(pool.workers[2].ideal_processor, 8);
    counting_item mine, w0, w1;
    pool_work_item* refs[] = {&w0, &w1};
    pool_submit(pool, &mine, refs, 2);
    EXPECT_EQ(c.work_item, &lender_item);
    ASSERT_NE(pool_start(pool, nullptr, nullptr), 0);
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(pool_run_and_wait(pool), 0);
    EXPECT_EQ(mine.runs.load(), 50);
    EXPECT_EQ(mine.ran_on.load(), std::this_thread::get_id());
    EXPECT_EQ(w1.runs.load(), 50);
    EXPECT_EQ(lender_item.runs.load(), 0);

    worker_pool_signal_stop(pool);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(pool.workers[i].thread.joinable());
    EXPECT_EQ(settled_thread_count(before), before);
    EXPECT_EQ(c.work_item, &lender_item);
    EXPECT_EQ(c.done_reference.load(), lender_done);
    EXPECT_EQ(c.stop.load(), 0);
    EXPECT_EQ(lender_item.runs.load(), 0);
    worker_pool_destroy(pool);
    worker_pool_destroy(lender);
}

// A thread that cannot be created would leave every cycle waiting: the start
// fails cleanly instead, whichever thread it was.
TEST(WorkerPool, FailedThreadCreationStopsWhatStarted) {
    const int before = baseline_threads();
    for (int32_t fail_after : {0, 2, 4}) {
        SCOPED_TRACE(fail_after);
        worker_pool_t pool;
        pool_create(pool, nullptr, 4);
        counting_item c;
        pool_submit(pool, &c, nullptr, 0);
        pool_fail_thread_creation_after(fail_after);
        EXPECT_EQ(pool_start(pool, nullptr, nullptr), 0);
        EXPECT_TRUE(pool.finished_event->is_set());
        EXPECT_EQ(settled_thread_count(before), before);
        pool_stop_and_join(pool);
        // The pool is usable again once threads can be made.
        ASSERT_NE(pool_start(pool, nullptr, nullptr), 0);
        pool_run_cycle(pool);
        EXPECT_EQ(c.runs.load(), 1);
        pool_stop_and_join(pool);
        worker_pool_destroy(pool);
        EXPECT_EQ(settled_thread_count(before), before);
    }
}

}  // namespace
