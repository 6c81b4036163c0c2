#include "engine/search/pair_result_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "engine/search/shape_variants.h"

using namespace qlk;

namespace {

// Records the counting builders hand out; a result of (a, b) uses record
// (a + b) mod 4.
nfp_t g_records[4];
std::atomic<int32_t> g_builds{0};

std::unique_ptr<pair_result_t> counting_build(pair_builder_t& b) {
    g_builds.fetch_add(1);
    auto r = std::make_unique<pair_result_t>();
    r->single = 1;
    r->built = 1;
    r->entry_count = 1;
    r->primary = &g_records[(b.a->table_index + b.b->table_index) % 4];
    return r;
}

std::unique_ptr<pair_result_t> failing_build(pair_builder_t&) { return nullptr; }

struct Units {
    explicit Units(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<placement_unit_t>());
            owned.back()->members.members.resize(static_cast<size_t>(i % 5 + 1));
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<placement_unit_t>> owned;
    std::vector<placement_unit_t*> pointers;
    placement_unit_t extra;
};

void reset_records() {
    for (nfp_t& r : g_records)
        r.references = 0;
    g_builds = 0;
}

}  // namespace

TEST(PairResultTable, SetUpNumbersUnitsAndPreallocatesUpTo512Rows) {
    for (int32_t n : {3, 511, 512}) {
        SCOPED_TRACE(n);
        Units u(n);
        pair_result_table_t t;
        pair_result_table_setup(t, u.pointers, &u.extra);
        EXPECT_EQ(t.row_count, n + 1);
        EXPECT_EQ(t.preallocate, n + 1 <= 512);
        EXPECT_EQ(u.extra.table_index, 0);
        EXPECT_EQ(u.pointers[0]->table_index, 1);
        EXPECT_EQ(u.pointers.back()->table_index, n);
        EXPECT_EQ(t.largest_member_count, std::min(n, 5));
        EXPECT_EQ(t.rows[static_cast<size_t>(n)].load() != nullptr, t.preallocate);
    }
}

TEST(PairResultTable, StoresOnceAndAnswersFromTheTable) {
    reset_records();
    Units u(3);
    pair_result_table_t t;
    pair_result_table_setup(t, u.pointers, &u.extra);
    pair_builder_t builder;
    builder.build = counting_build;
    const pair_result_t* r = get_or_build_pair_result(t, *u.pointers[0], *u.pointers[2], builder);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(get_or_build_pair_result(t, *u.pointers[0], *u.pointers[2], builder), r);
    EXPECT_EQ(g_builds.load(), 1);
    EXPECT_EQ(find_pair_result(t, 1, 3), r);  // B's row at A's number
    EXPECT_EQ(find_pair_result(t, 3, 1), nullptr);
    EXPECT_EQ(g_records[(1 + 3) % 4].references.load(), 1);
    // A failed build is never stored and answers null.
    builder.build = failing_build;
    EXPECT_EQ(get_or_build_pair_result(t, *u.pointers[1], *u.pointers[2], builder), nullptr);
    EXPECT_EQ(find_pair_result(t, 2, 3), nullptr);
    // A unit the table does not know answers null.
    placement_unit_t stranger;
    stranger.table_index = 9;
    EXPECT_EQ(get_or_build_pair_result(t, stranger, *u.pointers[0], builder), nullptr);
    pair_result_table_clear(t);
    EXPECT_EQ(g_records[0].references.load(), 0);
}

TEST(PairResultTable, ResizeKeepsResultsAndDropExtraClearsUnitZero) {
    reset_records();
    Units u(600);  // rows made on first use
    pair_result_table_t t;
    std::vector<placement_unit_t*> first(u.pointers.begin(), u.pointers.begin() + 590);
    pair_result_table_setup(t, first, &u.extra);
    EXPECT_FALSE(t.preallocate);
    pair_builder_t builder;
    builder.build = counting_build;
    const pair_result_t* kept = get_or_build_pair_result(t, *first[5], *first[7], builder);
    get_or_build_pair_result(t, u.extra, *first[7], builder);
    get_or_build_pair_result(t, *first[7], u.extra, builder);
    pair_result_table_resize(t, u.pointers);
    EXPECT_EQ(t.row_count, 601);
    EXPECT_EQ(u.pointers[599]->table_index, 600);
    EXPECT_EQ(find_pair_result(t, 6, 8), kept);
    ASSERT_NE(get_or_build_pair_result(t, *u.pointers[599], *first[7], builder), nullptr);
    pair_result_table_drop_extra(t);
    EXPECT_EQ(find_pair_result(t, 0, 8), nullptr);
    EXPECT_EQ(find_pair_result(t, 8, 0), nullptr);
    EXPECT_EQ(find_pair_result(t, 6, 8), kept);
    pair_result_table_free_all(t);
    EXPECT_EQ(find_pair_result(t, 6, 8), nullptr);
    for (const nfp_t& r : g_records)
        EXPECT_EQ(r.references.load(), 0);
}

TEST(PairResultTableStress, EightThreadsStoreEachSlotOnce) {
    reset_records();
    constexpr int32_t n = 40;
    Units u(n);
    pair_result_table_t t;
    pair_result_table_setup(t, u.pointers, &u.extra);
    constexpr int threads = 8;
    std::vector<std::map<std::pair<int32_t, int32_t>, const pair_result_t*>> seen(threads);
    std::vector<std::thread> pool;
    for (int k = 0; k < threads; ++k)
        pool.emplace_back([&, k] {
            pair_builder_t builder;
            builder.build = counting_build;
            builder.statistics = true;
            builder.thread = pthread_self();
            std::mt19937 rng(static_cast<uint32_t>(k) * 7919u + 1);
            std::uniform_int_distribution<int32_t> pick(0, n - 1);
            for (int i = 0; i < 4000; ++i) {
                const int32_t a = pick(rng), b = pick(rng);
                const pair_result_t* r = get_or_build_pair_result(t, *u.pointers[static_cast<size_t>(a)],
                                                                  *u.pointers[static_cast<size_t>(b)], builder);
                auto [it, fresh] = seen[static_cast<size_t>(k)].emplace(std::make_pair(a, b), r);
                if (!fresh && it->second != r)
                    ADD_FAILURE() << "a pair changed its result";
            }
        });
    for (std::thread& th : pool)
        th.join();
    int32_t uses[4] = {};
    int32_t stored = 0;
    for (int32_t b = 1; b <= n; ++b)
        for (int32_t a = 1; a <= n; ++a)
            if (const pair_result_t* r = find_pair_result(t, a, b)) {
                ++stored;
                ++uses[(a + b) % 4];
                for (const auto& s : seen) {
                    auto it = s.find({a - 1, b - 1});
                    if (it != s.end()) {
                        EXPECT_EQ(it->second, r);
                    }
                }
            }
    EXPECT_GE(g_builds.load(), stored);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_records[i].references.load(), uses[i]);
    pair_result_table_clear(t);
    for (const nfp_t& r : g_records)
        EXPECT_EQ(r.references.load(), 0);
}

TEST(PackedReferences, ResolveOwnVariantsThenTheOverflow) {
    stencil_row_t row;
    row.lists = std::make_shared<std::vector<orientation_list_t>>(2);
    orientation_list_t& second = (*row.lists)[1];
    second.shapes.resize(2);
    second.links.resize(2);
    second.shapes[1].variants.resize(3);
    second.links[1].search_variants.resize(2);
    second.shapes[1].variants[2].unit = 1;
    second.links[1].search_variants[1].unit = 0;
    std::vector<placement_unit_t*> units;
    placement_unit_t u0, u1;
    units = {&u0, &u1};
    int32_t ref = 0;
    ASSERT_TRUE(pack_variant_ref(1, 1, 2, ref));
    EXPECT_EQ(resolve_packed_ref(row, ref), &second.shapes[1].variants[2]);
    EXPECT_EQ(resolve_packed_item(units, ref, row), &u1);
    ASSERT_TRUE(pack_variant_ref(1, 1, 4, ref));
    EXPECT_EQ(resolve_packed_ref(row, ref), &second.links[1].search_variants[1]);
    EXPECT_EQ(resolve_packed_item(units, ref, row), &u0);
    ASSERT_TRUE(pack_variant_ref(1, 1, 5, ref));
    EXPECT_EQ(resolve_packed_ref(row, ref), nullptr);
    ASSERT_TRUE(pack_variant_ref(1, 0, 0, ref));
    EXPECT_EQ(resolve_packed_ref(row, ref), nullptr);  // the shape has no variants
    ASSERT_TRUE(pack_variant_ref(0, 1, 0, ref));
    EXPECT_EQ(resolve_packed_ref(row, ref), nullptr);  // the instance has no such shape
    ASSERT_TRUE(pack_variant_ref(1, 1, 0, ref));
    EXPECT_EQ(resolve_packed_item(units, ref, row), nullptr);  // an unclassified variant
}
