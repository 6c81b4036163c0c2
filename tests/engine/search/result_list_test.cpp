#include "engine/search/result_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/search/class_subset.h"
#include "scripted_host.h"

using namespace qlk;
using qlk::test::make_result;

namespace {

struct Entry {
    int32_t tag;
    int32_t length;
    double efficiency;
    int32_t complete;
};

// Inserts the rows in order and answers the tags from head to tail.
std::vector<int32_t> order_after(result_list_t& list, const std::vector<Entry>& rows, std::vector<int>* taken = nullptr) {
    for (const Entry& e : rows) {
        search_result_t r = make_result(e.length, e.efficiency, e.complete, e.tag);
        const int t = result_list_insert(list, r);
        if (taken)
            taken->push_back(t);
        search_result_free(r);
    }
    std::vector<int32_t> tags;
    result_list_for_each(list, [&](const search_result_t& r) { tags.push_back(r.values[0]); });
    return tags;
}

}  // namespace

TEST(ResultList, InsertionOrder) {
    struct Row {
        const char* name;
        int32_t efficiency_mode;
        std::vector<Entry> rows;
        std::vector<int32_t> order;
        std::vector<int> taken;
    };
    const Row rows[] = {
        {"shorter first, complete before incomplete", 0,
         {{1, 300, 0, 1}, {2, 100, 0, 0}, {3, 200, 0, 1}, {4, 50, 0, 0}},
         {3, 1, 4, 2}, {1, 1, 1, 1}},
        {"equal keys go after", 0, {{1, 100, 0, 1}, {2, 100, 0, 1}, {3, 100, 0, 1}}, {1, 2, 3}, {1, 1, 1}},
        {"full list with a complete tail rejects an incomplete result", 0,
         {{1, 100, 0, 1}, {2, 110, 0, 1}, {3, 120, 0, 1}, {4, 130, 0, 1}, {5, 140, 0, 1}, {6, 10, 0, 0}},
         {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 0}},
        {"a complete newcomer drops an incomplete tail", 0,
         {{1, 100, 0, 1}, {2, 110, 0, 1}, {3, 120, 0, 1}, {4, 130, 0, 1}, {5, 10, 0, 0}, {6, 500, 0, 1}},
         {1, 2, 3, 4, 6}, {1, 1, 1, 1, 1, 1}},
        {"a full complete list takes only what beats its tail", 0,
         {{1, 100, 0, 1}, {2, 110, 0, 1}, {3, 120, 0, 1}, {4, 130, 0, 1}, {5, 140, 0, 1}, {6, 140, 0, 1},
          {7, 105, 0, 1}},
         {1, 7, 2, 3, 4}, {1, 1, 1, 1, 1, 0, 1}},
        {"a full incomplete list takes a better incomplete result", 0,
         {{1, 100, 0, 0}, {2, 110, 0, 0}, {3, 120, 0, 0}, {4, 130, 0, 0}, {5, 140, 0, 0}, {6, 150, 0, 0},
          {7, 90, 0, 0}},
         {7, 1, 2, 3, 4}, {1, 1, 1, 1, 1, 0, 1}},
        {"efficiencies 0.0005 apart are ordered by length", 1, {{1, 100, 0.8, 1}, {2, 90, 0.8005, 1}, {3, 95, 0.7996, 1}},
         {2, 3, 1}, {1, 1, 1}},
        {"efficiencies 0.001 apart are ordered by efficiency", 1, {{1, 100, 0.8, 1}, {2, 90, 0.79, 1}, {3, 120, 0.81, 1}},
         {3, 1, 2}, {1, 1, 1}},
        {"efficiency is ignored outside efficiency mode", 0, {{1, 100, 0.8, 1}, {2, 90, 0.7, 1}}, {2, 1}, {1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        result_list_t list;
        result_list_clear(list);
        list.efficiency_mode = &r.efficiency_mode;
        std::vector<int> taken;
        EXPECT_EQ(order_after(list, r.rows, &taken), r.order);
        EXPECT_EQ(taken, r.taken);
        EXPECT_LE(list.size(), result_list_max);
        result_list_free(list);
    }
}

TEST(ResultList, ReserveAndReuse) {
    result_list_t list;
    result_list_clear(list);
    ASSERT_TRUE(result_list_reserve(list, 50));
    for (const result_node_t& n : list.pool)
        EXPECT_GE(n.result.placements.capacity, 50);
    search_result_t r = make_result(10, 0.5, 1, 3);
    r.further = 4;
    r.area = 12345;
    ASSERT_EQ(result_list_insert(list, r), 1);
    ASSERT_NE(list.best(), nullptr);
    EXPECT_EQ(list.best()->area, 12345);
    EXPECT_EQ(list.best()->further, 4);
    EXPECT_EQ(list.best()->placements.count, 1);
    EXPECT_NE(list.best()->placements.items, r.placements.items);  // a copy of its own
    result_list_clear(list, 2);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.best(), nullptr);
    EXPECT_EQ(list.max_size, 2);
    search_result_free(r);
    result_list_free(list);
}

TEST(ResultList, ResultBeats) {
    search_result_t a = make_result(100, 0.80, 1);
    search_result_t b = make_result(90, 0.8009, 1);
    EXPECT_EQ(result_beats(1, a, b), 1);  // efficiencies too close: shorter wins
    b.efficiency = 0.79;
    EXPECT_EQ(result_beats(1, a, b), 0);
    EXPECT_EQ(result_beats(0, a, b), 1);
    b.length = 100;
    EXPECT_EQ(result_beats(0, a, b), 0);  // equal lengths: no win
    search_result_free(a);
    search_result_free(b);
}

TEST(SubsetHooks, EightThreadsLoseNothing) {
    class_subset_search_t s;
    std::mutex lock;
    constexpr int threads = 8;
    constexpr int each = 200;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (int k = 0; k < each; ++k) {
                search_result_t r = make_result(1000 + k, 0.5, 1, t * each + k);
                search_task_t task;
                task.finished = &r;
                task.owner = &s;
                task.lock = &lock;
                subset_result_hook(task);
                search_result_free(r);
            }
        });
    }
    for (std::thread& t : pool)
        t.join();
    ASSERT_EQ(s.collected.count, threads * each);
    std::vector<int32_t> tags;
    for (int32_t k = 0; k < s.collected.count; ++k) {
        tags.push_back(s.collected.items[k].values[0]);
        EXPECT_EQ(s.collected.items[k].placements.count, 1);
        EXPECT_EQ(s.collected.items[k].placements.items[0].part, tags.back());
    }
    std::sort(tags.begin(), tags.end());
    for (int32_t k = 0; k < threads * each; ++k)
        ASSERT_EQ(tags[static_cast<size_t>(k)], k);
}

TEST(SubsetHooks, ContinueHookFollowsTheTaskStop) {
    search_task_t task;
    EXPECT_EQ(subset_continue_hook(task), 1);
    task.stop = 1;
    EXPECT_EQ(subset_continue_hook(task), 0);
    task.finished = nullptr;
    class_subset_search_t s;
    task.owner = &s;
    subset_result_hook(task);  // no finished layout: nothing collected
    EXPECT_EQ(s.collected.count, 0);
}

TEST(ImproveHooks, ResultHookKeepsTheBest) {
    test::ScriptedHost host;
    class_subset_search_t s;
    s.context = &host;
    host.owner = &s;
    host.hooks = subset_improve_hooks;
    s.best_improvement.length = no_length_bound;
    host.best.length = 95;
    search_result_t r1 = make_result(100, 0.5, 1, 1);
    search_result_t r2 = make_result(90, 0.5, 1, 2);
    search_result_t r3 = make_result(92, 0.5, 1, 3);
    host.deliver(r1);
    EXPECT_EQ(s.best_improvement.values[0], 1);
    EXPECT_EQ(host.changed.load(), 0);  // 100 does not beat the current 95
    host.deliver(r2);
    EXPECT_EQ(s.best_improvement.values[0], 2);
    EXPECT_EQ(host.changed.load(), 1);
    EXPECT_EQ(host.best.length, 90);
    host.deliver(r3);
    EXPECT_EQ(s.best_improvement.values[0], 2);
    EXPECT_TRUE(host.published.empty());
    host.times.publishing_mode = 1;
    host.deliver(r3);
    EXPECT_EQ(host.published.size(), 1u);
    search_result_free(r1);
    search_result_free(r2);
    search_result_free(r3);
}

TEST(ImproveHooks, ContinueHookCountsAttempts) {
    test::ScriptedHost host;
    class_subset_search_t s;
    s.context = &host;
    host.owner = &s;
    host.hooks = subset_improve_hooks;
    s.valid = 1;
    s.current = 0;
    s.entries[0].attempt_limit = 2;
    host.total = 77;
    host.continue_answers = 0;
    EXPECT_EQ(host.ask_proceed(), 1);  // the first attempt is always allowed
    EXPECT_EQ(host.attempts, 1);
    EXPECT_EQ(host.counter, 77);       // the work counter takes the total
    EXPECT_EQ(host.ask_proceed(), 0);  // continue test says no
    EXPECT_EQ(host.attempts, 1);
    host.continue_answers = 5;
    EXPECT_EQ(host.ask_proceed(), 1);
    EXPECT_EQ(host.attempts, 2);
    EXPECT_EQ(host.ask_proceed(), 0);  // the entry's attempt limit is reached
    EXPECT_EQ(host.continue_answers, 4);
}
