#include "engine/geometry/support_routines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/geometry/wide_math.h"

using namespace qlk;

TEST(SupportRoutines, PackedBits) {
    struct Row {
        uint32_t largest;
        int32_t bits;
    };
    for (const Row& r : {Row{1, 1}, Row{255, 8}, Row{256, 9}, Row{0, 1}}) {
        SCOPED_TRACE(r.largest);
        packed_bits_t a;
        EXPECT_EQ(packed_bits_init(a, 10, r.largest), 1);
        EXPECT_EQ(a.bits, r.bits);
        EXPECT_EQ(a.top_mask, 1u << (r.bits - 1));
    }
    packed_bits_t a;
    packed_bits_init(a, 10, 300);
    EXPECT_EQ(a.length, 12);  // 10 values of 9 bits
    for (int32_t i = 0; i < 10; ++i)
        packed_bits_set(a, i, static_cast<uint32_t>(i * 33));
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(packed_bits_get(a, i), static_cast<uint32_t>(i * 33));
    packed_bits_t bits;
    packed_bits_init(bits, 3, 1);
    packed_bits_set(bits, 0, 1);
    EXPECT_EQ(bits.data[0], 0x80);  // most significant bit first
}

TEST(SupportRoutines, GraphWalkByComponents) {
    adjacency_t g;
    g.neighbours = {{1}, {0, 2}, {1}, {4}, {3}};
    graph_walker_t w;
    graph_init(w, g);
    ASSERT_EQ(graph_walk(w), 1);
    EXPECT_EQ(w.order, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(w.number[2], 3);
    ASSERT_EQ(graph_walk(w), 1);
    EXPECT_EQ(w.order, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(w.number[0], 0);
    EXPECT_EQ(graph_walk(w), 0);
}

TEST(SupportRoutines, StartNodeSearch) {
    // A triangle 0-1-2 with a tail 2-3: from start 0, node 1 has an edge back
    // to 0, node 2 too; node 3 does not.
    adjacency_t g;
    g.neighbours = {{1, 2}, {0, 2}, {0, 1, 3}, {2}};
    graph_walker_t w;
    graph_init(w, g);
    ASSERT_EQ(graph_next(w), 1);
    EXPECT_EQ(w.start, 0);
    EXPECT_EQ(w.current, 3);
    EXPECT_EQ(w.found, 2);
}

TEST(SupportRoutines, SortIntRange) {
    std::vector<int32_t> v{9, 8, 7, 6, 5, 4, 3, 2, 1};
    sort_int_range(v.data(), static_cast<int32_t>(v.size()));
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::mt19937 rng(3);
    for (int n : {0, 1, 2, 8, 9, 17, 100, 1000, 5000}) {
        std::vector<int32_t> r(static_cast<size_t>(n));
        for (int32_t& x : r)
            x = static_cast<int32_t>(rng() % 50) - 25;  // many duplicates
        std::vector<int32_t> expected = r;
        std::sort(expected.begin(), expected.end());
        sort_int_range(r.data(), n);
        EXPECT_EQ(r, expected) << n;
    }
}

TEST(SupportRoutines, OrientationSlots) {
    orientation_slot_table_t t;
    t.step = 900000;
    packed_orientation f;
    pack_orientation(f, 900000, 0, 0);
    EXPECT_EQ(orientation_slot_index(t, f), 8);
    EXPECT_EQ(orientation_slot_index(t, 900000u * 8 + 4), 4);  // -90 degrees, signed form
    EXPECT_EQ(orientation_slot_index(t, 3), 3);
    pack_orientation(f, 450000, 0, 0);
    EXPECT_EQ(orientation_slot_index(t, f), -1);
    orientation_slot_t& s = orientation_slot(t, f);
    int marker = 0;
    s.data = &marker;
    EXPECT_EQ(orientation_slot(t, f).data, &marker);
    EXPECT_EQ(t.others.size(), 1u);
    EXPECT_EQ(pair_sign_state(-1, 5), 0);
    EXPECT_EQ(pair_sign_state(1, -5), 1);
    EXPECT_EQ(pair_sign_state(1, 5), 2);
    const int32_t neutral[4] = {1000, 1000, 1000, 1000}, scaled[4] = {1000, 1000, 999, 1000};
    EXPECT_EQ(construction_scale_neutral(neutral), 0);
    EXPECT_EQ(construction_scale_neutral(scaled), 1);
}

TEST(SupportRoutines, ByteBufferResize) {
    byte_buffer_t b;
    ASSERT_TRUE(byte_buffer_resize(b, 0));
    EXPECT_EQ(b.capacity, 2);
    ASSERT_TRUE(byte_buffer_resize(b, 100));
    EXPECT_EQ(b.capacity, 128);  // a multiple of 32 strictly above 100
    b.length = 100;
    for (int i = 0; i < 100; ++i)
        b.data[i] = 0xAB;
    ASSERT_TRUE(byte_buffer_resize(b, 8));
    EXPECT_EQ(b.capacity, 16);
    EXPECT_EQ(b.length, 16);
    EXPECT_EQ(b.data[15], 0xAB);  // kept up to the new capacity
    ASSERT_TRUE(byte_buffer_resize(b, 16));
    EXPECT_EQ(b.capacity, 24);  // a multiple still grows by one step
    std::free(b.data);
}
