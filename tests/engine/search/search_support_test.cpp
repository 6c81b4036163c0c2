#include "engine/search/search_support.h"

#include <gtest/gtest.h>

using namespace qlk;

TEST(SearchSupport, Entry20ResizeIsExact) {
    engine_array<entry20_t> a;
    ASSERT_TRUE(array_set_capacity(a, 10));
    for (int32_t i = 0; i < 10; ++i)
        a.items[i] = entry20_t{{i, i, i, i, i}};
    a.count = 4;
    ASSERT_EQ(entry20_array_resize(a, 2), 1);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.capacity, 2);
    EXPECT_EQ(a.items[1].words[4], 1);
    ASSERT_EQ(entry20_array_resize(a, 6), 1);
    EXPECT_EQ(a.capacity, 6);
    EXPECT_EQ(a.count, 2);
    ASSERT_EQ(entry20_array_resize(a, 0), 1);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.capacity, 0);
}

TEST(SearchSupport, PartStatesResetAndNumber) {
    part_states_t p;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(array_push(p.parts, part_record_t{0, -1}));
    ASSERT_TRUE(part_states_reset(p));
    ASSERT_EQ(p.states.count, 4);
    const uint8_t bytes[] = {2, 0, 6, 3};
    for (int i = 0; i < 4; ++i)
        p.states.items[i] = bytes[i];
    p.next_number = 10;
    EXPECT_EQ(part_states_number(p), 2);
    EXPECT_EQ(p.next_number, 10);
    const uint8_t after[] = {3, 0, 7, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.states.items[i], after[i]) << i;
    EXPECT_EQ(p.parts.items[0].number, 10);
    EXPECT_EQ(p.parts.items[1].number, -1);
    EXPECT_EQ(p.parts.items[2].number, 11);
    EXPECT_EQ(p.numbered.items[10].words[0], 0);
    EXPECT_EQ(p.numbered.items[11].words[0], 2);

    // A reset clears the bytes from the mark on and the counters.
    p.mark = 2;
    p.counters[1] = 5;
    ASSERT_TRUE(part_states_reset(p));
    EXPECT_EQ(p.states.items[0], 3);
    EXPECT_EQ(p.states.items[2], 0);
    EXPECT_EQ(p.counters[1], 0);
    array_free(p.parts);
    array_free(p.states);
    array_free(p.numbered);
}

TEST(SearchSupport, ParseDecimalField) {
    struct Row { const char* name; const char* text; int first, last; int result; int value; };
    for (const Row& r : {Row{"two digits", "(12a)x", 1, 2, 1, 12}, Row{"letter inside", "(12a)x", 1, 3, 0, 0},
                         Row{"past the end", "(12a)x", 1, 6, 0, 0}, Row{"negative first", "12", -1, 1, 0, 0},
                         Row{"empty range", "12", 1, 0, 0, 0}, Row{"overflow", "99999999999", 0, 10, 0, 0},
                         Row{"whole text", "007", 0, 2, 1, 7}}) {
        SCOPED_TRACE(r.name);
        int value = -1;
        EXPECT_EQ(parse_decimal_field(r.text, r.first, r.last, &value), r.result);
        if (r.result)
            EXPECT_EQ(value, r.value);
        else
            EXPECT_EQ(value, -1);
    }
}

TEST(SearchSupport, WorkersActivateFirst) {
    struct Worker { int32_t run = 7; };
    Worker workers[5];
    workers_activate_first(workers, 5, 2);
    EXPECT_EQ(workers[0].run, 1);
    EXPECT_EQ(workers[1].run, 1);
    EXPECT_EQ(workers[2].run, 0);
    EXPECT_EQ(workers[4].run, 0);
}
