#include "engine/search/search_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/search/nesting_context.h"

using namespace qlk;

namespace {

placement_list_t list_of(double score, int32_t length_key) {
    placement_list_t l;
    l.score = score;
    l.length_key = length_key;
    return l;
}

}  // namespace

TEST(SearchRoutines, RankingByScoreOrLength) {
    auto context = nesting_context_create(1);
    ASSERT_TRUE(context);
    struct Case {
        int score_mode, fixed_length;
        double list_score;
        int32_t list_key;
        double other_score;
        int32_t other_key;
        int expected;
    } cases[] = {
        {0, 0, 80.0, 1000, 90.0, 1200, 0},   // by length: longer other is not better
        {0, 0, 90.0, 1200, 80.0, 1000, 1},   // by length alone
        {1, 0, 80.0, 1000, 90.0, 1200, 1},   // score first
        {1, 0, 80.0, 1000, 80.0005, 999, 1}, // equal scores: smaller key
        {1, 0, 80.0, 1000, 80.0005, 1001, 0},
        {0, 500, 80.0, 1000, 80.01, 1200, 1},  // a fixed length ranks by score
        {0, 500, 80.0, 1000, 80.0, 1000, 0},   // equal is not better
    };
    for (const Case& c : cases) {
        context->nester.score_mode = c.score_mode;
        context->nester.fixed_length = c.fixed_length;
        EXPECT_EQ(is_worse_than(*context, list_of(c.list_score, c.list_key), list_of(c.other_score, c.other_key)),
                  c.expected)
            << c.score_mode << " " << c.fixed_length << " " << c.other_score;
    }
    nesting_context_destroy(context);
}

TEST(SearchRoutines, BandsFromTheBestScore) {
    const band_settings_t settings;
    struct Case {
        double best, w, b1, b2, b3;
    } cases[] = {
        {80.0, 1.0 + 1.0 / 6.0, 79.65, 79.30, 78.8333},
        {95.0, 0.25, 94.925, 94.85, 94.75},
        {40.0, 50.0, 25.0, 10.0, -10.0},  // at or below T2 the width is T2 itself
        {75.0, 1.5, 74.55, 74.1, 73.5},
        {90.0, 0.5, 89.85, 89.7, 89.5},
        {100.0, 0.0, 100.0, 100.0, 100.0},
    };
    for (const Case& c : cases) {
        score_bands_t b;
        update_best_and_bands(b, settings, c.best);
        EXPECT_DOUBLE_EQ(b.best, c.best);
        EXPECT_NEAR(b.band_width, c.w, 1e-9) << c.best;
        EXPECT_NEAR(b.limit[0], c.b1, 1e-3) << c.best;
        EXPECT_NEAR(b.limit[1], c.b2, 1e-3) << c.best;
        EXPECT_NEAR(b.limit[2], c.b3, 1e-3) << c.best;
        EXPECT_NEAR(b.width[0], 0.3 * c.w, 1e-9);
        EXPECT_NEAR(b.width[1], 0.3 * c.w, 1e-9);
        EXPECT_NEAR(b.width[2], 0.4 * c.w, 1e-9);
    }
    score_bands_t b;
    update_best_and_bands(b, settings, 80.0);
    const score_bands_t before = b;
    update_best_and_bands(b, settings, 80.0);  // equal: nothing changes
    update_best_and_bands(b, settings, 79.0);
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
}

TEST(SearchRoutines, ItemWeightsFollowTheChain) {
    std::vector<weighted_item_t> items(3);
    items[0] = {0, 10.0, 0, 0};
    items[1] = {1, 20.0, 0, 0};
    items[2] = {7, 30.0, 0, 0};  // index outside the factors
    const std::vector<double> base = {1.0, 2.0, 4.0};
    std::vector<double> working;
    // root (no successor, its value must not count) <- middle <- leaf
    const weight_link_t root{2, 123456, nullptr};
    const weight_link_t middle{1, 500000, &root};
    const weight_link_t leaf{0, 3000000, &middle};
    apply_item_weights(items, base, working, &leaf);
    EXPECT_DOUBLE_EQ(items[0].weight, 10.0 * 3.0);
    EXPECT_DOUBLE_EQ(items[1].weight, 20.0 * 2.0 * 0.5);
    EXPECT_DOUBLE_EQ(items[2].factor, 1.0);
    EXPECT_DOUBLE_EQ(working[2], 4.0);
    EXPECT_DOUBLE_EQ(base[0], 1.0);
    apply_item_weights(items, base, working, nullptr);
    for (const weighted_item_t& it : items) {
        EXPECT_DOUBLE_EQ(it.factor, 1.0);
        EXPECT_DOUBLE_EQ(it.weight, it.base_weight);
    }
}

namespace {

struct ScriptedClock {
    int64_t ms = 0;
    int64_t cpu = 0;
    search_clock_t clock{[](void* u) { return static_cast<ScriptedClock*>(u)->ms; },
                         [](void* u) { return static_cast<ScriptedClock*>(u)->cpu; }, this};
};

int g_meminfo_reads = 0;
const char* g_meminfo_text = "";

long scripted_meminfo(char* buffer, size_t capacity) {
    ++g_meminfo_reads;
    const size_t n = std::min(capacity, std::strlen(g_meminfo_text));
    std::memcpy(buffer, g_meminfo_text, n);
    return static_cast<long>(n);
}

struct MeminfoScript {
    explicit MeminfoScript(const char* text) {
        g_meminfo_text = text;
        g_meminfo_reads = 0;
        set_meminfo_reader(scripted_meminfo);
    }
    ~MeminfoScript() { set_meminfo_reader(nullptr); }
};

constexpr const char* meminfo_2g = "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    2097152 kB\n";

}  // namespace

TEST(SearchRoutines, MayContinueBranches) {
    MeminfoScript script(meminfo_2g);
    ScriptedClock sc;
    std::atomic<int32_t> stop{0};
    struct Case {
        int32_t stop;
        int64_t steps, step_limit, now, deadline;
        uint64_t memory_limit;
        int32_t min_duration;
        int64_t min_end, cpu_limit, cpu_now;
        int expected;
        const char* why;
    } cases[] = {
        {0, 0, 10, 100, 1000, 0, 0, 0, -1, 0, 1, "nothing ends it"},
        {1, 0, 10, 100, 1000, 0, 1, 5000, -1, 0, 0, "stop flag wins over the minimum"},
        {0, 10, 10, 100, 1000, 0, 0, 0, -1, 0, 0, "step limit reached"},
        {0, 0, 10, 1000, 1000, 0, 1, 5000, -1, 0, 0, "deadline reached"},
        {0, 0, 10, 100, 1000, 3ull << 30, 0, 0, -1, 0, 0, "memory guard fails"},
        {0, 0, 10, 100, 1000, 1ull << 30, 0, 0, -1, 0, 1, "memory guard passes"},
        {0, 0, 10, 100, 1000, 0, 1, 200, 50, 900, 1, "minimum duration beats the CPU limit"},
        {0, 0, 10, 300, 1000, 0, 1, 200, 50, 900, 0, "after the minimum the CPU limit counts"},
        {0, 0, 10, 300, 1000, 0, 0, 0, 1000, 999, 1, "CPU below the limit"},
        {0, 0, 10, 300, 1000, 0, 0, 0, 1000, 1100, 0, "CPU at the limit"},
    };
    for (const Case& c : cases) {
        stop = c.stop;
        sc.ms = c.now;
        sc.cpu = c.cpu_now;
        search_limits_t l;
        l.stop = &stop;
        l.step_count = c.steps;
        l.step_limit = c.step_limit;
        l.deadline = c.deadline;
        l.memory_limit = c.memory_limit;
        l.min_duration = c.min_duration;
        l.min_end = c.min_end;
        l.cpu_limit = c.cpu_limit;
        l.cpu_start = 100;
        l.clock = &sc.clock;
        EXPECT_EQ(search_may_continue(l), c.expected) << c.why;
    }
}

TEST(SearchRoutines, MemoryGuardReadsBoundedMeminfo) {
    {
        MeminfoScript script(meminfo_2g);
        EXPECT_EQ(memory_available(0), 1);
        EXPECT_EQ(g_meminfo_reads, 0);  // limit 0 never asks
        EXPECT_EQ(memory_available(2147483648ull), 1);
        EXPECT_EQ(memory_available(2147483649ull), 0);
        EXPECT_EQ(g_meminfo_reads, 2);
    }
    const char* unreadable[] = {
        "",
        "MemTotal: 100 kB\n",
        "MemAvailable: kB\n",
        "MemAvailable: 12x34 kB\n",
        "MemAvailable: 1234 MB\n",
        "MemAvailable: 99999999999999999999999 kB\n",
    };
    for (const char* text : unreadable) {
        MeminfoScript script(text);
        EXPECT_EQ(memory_available(uint64_t{1} << 62), 1) << text;
        EXPECT_EQ(g_meminfo_reads, 1);
    }
    uint64_t bytes = 0;
    const std::string text = "MemAvailable:   10 kB";  // last line without newline
    ASSERT_TRUE(parse_meminfo_available(text.data(), text.size(), &bytes));
    EXPECT_EQ(bytes, 10240u);
    // The real file parses on this system.
    set_meminfo_reader(nullptr);
    EXPECT_EQ(memory_available(1), 1);
}

TEST(SearchRoutines, IntQueue) {
    int_queue_t q;
    q.threshold = 2;
    for (int32_t v = 0; v < 5; ++v)
        ASSERT_TRUE(int_queue_push(q, v));
    int32_t out = -1;
    for (int32_t v = 0; v < 5; ++v) {
        ASSERT_TRUE(int_queue_pop(q, &out));
        EXPECT_EQ(out, v);
    }
    EXPECT_FALSE(int_queue_pop(q, &out));
    // All consumed: the next item goes to index 0 and nothing grows.
    const int32_t capacity = q.items.capacity;
    const int32_t* storage = q.items.items;
    ASSERT_TRUE(int_queue_push(q, 42));
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.tail, 0);
    EXPECT_EQ(q.items.items[0], 42);
    EXPECT_EQ(q.items.capacity, capacity);
    EXPECT_EQ(q.items.items, storage);
    // Past the threshold the unread items move to the front.
    for (int32_t v = 1; v < 6; ++v)
        ASSERT_TRUE(int_queue_push(q, 42 + v));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(int_queue_pop(q, &out));
    ASSERT_TRUE(int_queue_push(q, 100));
    EXPECT_EQ(q.head, 0);
    const int32_t expected[] = {45, 46, 47, 100};
    for (int32_t v : expected) {
        ASSERT_TRUE(int_queue_pop(q, &out));
        EXPECT_EQ(out, v);
    }
    // Growth by doubling keeps every item.
    for (int32_t v = 0; v < 100; ++v)
        ASSERT_TRUE(int_queue_push(q, v));
    for (int32_t v = 0; v < 100; ++v) {
        ASSERT_TRUE(int_queue_pop(q, &out));
        ASSERT_EQ(out, v);
    }
    int_queue_free(q);
}

TEST(SearchRoutines, CloseRelationOnSmallMatrices) {
    struct Case {
        int32_t n;
        std::vector<uint8_t> in, out;
    } cases[] = {
        // 0~1 and 1~2: one pass links 0 and 2.
        {3, {0, 1, 0, 1, 0, 1, 0, 1, 0}, {0, 1, 1, 1, 0, 1, 1, 1, 0}},
        // Disconnected pairs stay apart.
        {4, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
        // A star around 3: every leaf pair joins.
        {4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0}},
        {1, {0}, {0}},
    };
    for (Case& c : cases) {
        close_relation(c.in.data(), c.n);
        EXPECT_EQ(c.in, c.out) << c.n;
    }
}

TEST(SearchRoutines, GroupEqualItems) {
    const uint8_t a[] = {1, 0, 0, 1};
    const uint8_t b[] = {0, 1, 1, 0};
    const uint8_t c[] = {1};
    matrix_item_t items[] = {
        {2, a, 1, -1},  // group 0
        {2, a, 1, -1},  // same owner as group 0's first: new group 1
        {2, a, 2, -1},  // other owner, equal: group 0
        {2, b, 3, -1},  // different bytes: group 2
        {1, c, 4, -1},  // different size: group 3
        {2, b, 1, -1},  // group 2
    };
    const int32_t expected[] = {0, 1, 0, 2, 3, 2};
    item_grouping_t grouping;
    for (size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(group_equal_items(grouping, items[i]), expected[i]) << i;
        EXPECT_EQ(items[i].group, expected[i]);
    }
    EXPECT_EQ(grouping.groups[0].size(), 2u);
    EXPECT_EQ(items_equal(items[0], items[2]), 1);
    EXPECT_EQ(items_equal(items[0], items[3]), 0);
    EXPECT_EQ(items_equal(items[0], items[4]), 0);
}

TEST(SearchRoutines, GrowthRules) {
    engine_array<int32_t> ints;
    struct Step {
        int32_t n, step, capacity;
    } steps[] = {{5, 8, 8}, {8, 8, 8}, {13, 8, 16}, {16, 8, 16}, {17, 8, 24}, {5, 8, 24}, {100, 32, 128}};
    for (const Step& s : steps) {
        ASSERT_TRUE(int_array_reserve(ints, s.n, s.step));
        EXPECT_EQ(ints.capacity, s.capacity) << s.n;
    }
    array_make_empty(ints);

    engine_array<void*> ptrs;
    ASSERT_TRUE(ptr_array_reserve(ptrs, 16));
    EXPECT_EQ(ptrs.capacity, 32);
    ASSERT_TRUE(ptr_array_reserve(ptrs, 40));
    EXPECT_EQ(ptrs.capacity, 48);
    array_make_empty(ptrs);

    engine_array<int64_t> wide;
    const int32_t expected_caps[] = {2, 2, 4, 4, 8};
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(int64_array_push(wide, int64_t{1} << (40 + i)));
        EXPECT_EQ(wide.capacity, expected_caps[i]);
    }
    EXPECT_EQ(wide.items[4], int64_t{1} << 44);
    array_make_empty(wide);

    byte_buffer_t buf;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(buffer_append_int(buf, 0x01020304 + i));
        ASSERT_TRUE(buffer_append_int64(buf, int64_t{-5} - i));
        ASSERT_TRUE(buffer_append_tagged(buf, static_cast<uint8_t>(i), i, -i));
    }
    ASSERT_EQ(buf.bytes.count, 10 * 21);
    EXPECT_EQ(buf.bytes.capacity & (buf.bytes.capacity - 1), 0);  // doubled from 16
    int64_t v64 = 0;
    int32_t v32 = 0;
    std::memcpy(&v64, buf.bytes.items + 9 * 21 + 4, 8);
    std::memcpy(&v32, buf.bytes.items + 9 * 21 + 12 + 5, 4);
    EXPECT_EQ(v64, -14);
    EXPECT_EQ(v32, -9);
    array_make_empty(buf.bytes);

    score_samples_t samples;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(score_sample_push(samples, 1.5 * (i + 1)));
    EXPECT_EQ(samples.last, 4);
    EXPECT_EQ(samples.values.capacity, 8);
    for (int32_t i = 5; i < 8; ++i)
        EXPECT_EQ(samples.values.items[i], 0.0);  // the new half is zeroed
    array_make_empty(samples.values);
}

TEST(SearchRoutines, StableSortOrders) {
    double scores[] = {3.0, 9.0, 3.0, 7.0};
    sort_scores_descending(scores, 4);
    const double sorted[] = {9.0, 7.0, 3.0, 3.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scores[i], sorted[i]);

    struct Rec {
        int id;
        double v;
    } recs[] = {{0, 1.0}, {1, 2.0}, {2, 1.0}, {3, 2.0}, {4, 0.5}};
    sort_records_by_double_descending(recs, 5, &Rec::v);
    const int order[] = {1, 3, 0, 2, 4};  // equal keys keep their order
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(recs[i].id, order[i]);

    const double values[] = {2.0, 1.0, 2.0, 0.0};
    const double* refs[] = {&values[0], &values[1], &values[2], &values[3]};
    sort_double_refs_ascending(refs, 4);
    EXPECT_EQ(refs[0], &values[3]);
    EXPECT_EQ(refs[1], &values[1]);
    EXPECT_EQ(refs[2], &values[0]);
    EXPECT_EQ(refs[3], &values[2]);
}

TEST(SearchRoutines, StrategyAHelpers) {
    uint8_t cells[9] = {};
    strategy_a_mark(cells, 3, 1, 2, 0.5, 80.0, 79.0);   // 0.5 < 1.0: marked
    strategy_a_mark(cells, 3, 2, 1, 1.0, 80.0, 79.0);   // not below: unmarked
    strategy_a_mark(cells, 3, 3, 0, -1.0, 80.0, 79.0);  // outside the matrix
    EXPECT_EQ(cells[1 * 3 + 2], 1);
    EXPECT_EQ(cells[2 * 3 + 1], 0);
    double best = 10.0;
    strategy_a_keep_max(best, 9.0);
    EXPECT_EQ(best, 10.0);
    strategy_a_keep_max(best, 11.0);
    EXPECT_EQ(best, 11.0);
}
