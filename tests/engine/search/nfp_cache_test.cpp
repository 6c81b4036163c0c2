#include "engine/search/nfp_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "../geometry/esicup_shapes.h"
#include "../geometry/nfp_fixtures.h"

using namespace qlk;

namespace {

std::vector<nfp_part_t> blank_parts(int32_t n) { return std::vector<nfp_part_t>(static_cast<size_t>(n)); }

bool slot_empty(const pair_cache_outline_t& s) {
    return s.root == nullptr && s.nodes.empty() &&
           std::all_of(s.by_partner.begin(), s.by_partner.end(), [](const auto& r) { return !r; });
}

// Prepared outlines of one instance, and their build views.
struct Instance {
    explicit Instance(const char* name) {
        const auto shapes = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 100.0);
        parts.resize(shapes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            nfp_test::prepare(parts[i], shapes[i]);
            nfp_part_t v;
            v.pairwise = &parts[i].outline;
            views.push_back(v);
        }
    }
    std::vector<nfp_test::Prepared> parts;
    std::vector<nfp_part_t> views;
};

std::vector<point_t> sorted(std::vector<point_t> v) {
    std::sort(v.begin(), v.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return v;
}

}  // namespace

TEST(NfpCache, PartCountChoosesRowsOrTrees) {
    struct Row {
        int32_t parts;
        bool tree, preallocated;
    };
    for (const Row& r : {Row{512, false, true}, Row{513, false, false}, Row{1024, false, false},
                         Row{1025, true, false}}) {
        SCOPED_TRACE(r.parts);
        nfp_cache_t c;
        nfp_cache_init(c, false);
        nfp_cache_setup(c, blank_parts(r.parts));
        EXPECT_EQ(c.tree_mode, r.tree);
        EXPECT_EQ(c.preallocate, r.preallocated);
        const pair_cache_outline_t& b = c.slots[7];
        EXPECT_EQ(b.tree, r.tree);
        EXPECT_EQ(b.by_partner.size(), r.preallocated ? static_cast<size_t>(r.parts) : 0u);
        nfp_record_builder_t builder;
        nfp_record_builder_init(builder, 30);
        const nfp_t* rec = nfp_cache_get(c, builder, 3, 7);
        ASSERT_NE(rec, nullptr);
        EXPECT_TRUE(rec->never_free);  // blank parts cannot be traced
        EXPECT_EQ(nfp_cache_get(c, builder, 3, 7), rec);
        if (r.tree) {
            EXPECT_TRUE(b.by_partner.empty());
            EXPECT_EQ(b.nodes.size(), 1u);
        } else {
            EXPECT_EQ(b.by_partner.size(), static_cast<size_t>(r.parts));  // made on first use
        }
        EXPECT_EQ(nfp_cache_get(c, builder, r.parts, 0), nullptr);
        EXPECT_EQ(nfp_cache_get(c, builder, -1, 0), nullptr);
        EXPECT_EQ(nfp_cache_record_count(c), 1);
    }
}

TEST(NfpCache, FreeAllLeavesEverySlotEmpty) {
    for (int32_t n : {40, 1100}) {
        SCOPED_TRACE(n);
        nfp_cache_t c;
        nfp_cache_init(c, true);
        nfp_cache_setup(c, blank_parts(n));
        nfp_record_builder_t builder;
        nfp_record_builder_init(builder, 30);
        nfp_cache_get(c, builder, 1, 2);  // a one-node tree in slot 2; slot 3 stays empty
        EXPECT_GT(nfp_cache_bytes(c), sizeof(nfp_cache_t));
        nfp_cache_free_all(c);
        for (const pair_cache_outline_t& s : c.slots)
            ASSERT_TRUE(slot_empty(s));
        EXPECT_EQ(nfp_cache_record_count(c), 0);
    }
}

TEST(NfpCache, PurgeKeepsReferencedRecordsAndResizeGrowsRows) {
    for (int32_t n : {30, 1030}) {
        SCOPED_TRACE(n);
        nfp_cache_t c;
        nfp_cache_init(c, false);
        nfp_cache_setup(c, blank_parts(n));
        nfp_record_builder_t builder;
        nfp_record_builder_init(builder, 30);
        std::vector<const nfp_t*> kept;
        for (int32_t a = 0; a < 12; ++a) {
            const nfp_t* r = nfp_cache_get(c, builder, a, 5);
            if (a % 3 == 0) {
                nfp_reference_add(*r);
                kept.push_back(r);
            }
        }
        EXPECT_EQ(nfp_cache_purge(c), 4);
        EXPECT_EQ(nfp_cache_record_count(c), 4);
        for (int32_t a = 0; a < 12; a += 3)
            EXPECT_EQ(nfp_cache_get(c, builder, a, 5), kept[static_cast<size_t>(a / 3)]);  // still found
        EXPECT_EQ(nfp_cache_record_count(c), 4);

        nfp_cache_resize(c, blank_parts(n + 10));
        EXPECT_EQ(c.part_count, n + 10);
        EXPECT_EQ(nfp_cache_get(c, builder, 0, 5), kept[0]);
        EXPECT_NE(nfp_cache_get(c, builder, n + 9, 5), nullptr);
        EXPECT_NE(nfp_cache_get(c, builder, 2, n + 9), nullptr);
        if (!c.tree_mode) {
            EXPECT_EQ(c.slots[5].by_partner.size(), static_cast<size_t>(n + 10));
        }
    }
}

TEST(NfpCache, ReversedPairIsBuiltByReflection) {
    Instance inst("albano");
    ASSERT_GE(inst.views.size(), 3u);
    nfp_cache_t c;
    nfp_cache_init(c, false);
    nfp_cache_setup(c, inst.views);
    nfp_record_builder_t builder;
    nfp_record_builder_init(builder, 30);
    const nfp_t* ba = nfp_cache_get(c, builder, 2, 1);
    ASSERT_NE(ba, nullptr);
    ASSERT_FALSE(ba->outline.points.empty());
    EXPECT_EQ(builder.reverse, nullptr);
    const nfp_t* ab = nfp_cache_get(c, builder, 1, 2);
    EXPECT_EQ(builder.reverse, ba);
    nfp_t fresh;
    builder.a = &c.parts[1];
    builder.b = &c.parts[2];
    ASSERT_TRUE(nfp_build_fresh(builder, fresh));
    EXPECT_EQ(sorted(ab->outline.points), sorted(fresh.outline.points));
    EXPECT_EQ(ab->holes_count(), fresh.holes_count());
}

TEST(NfpCache, EightThreadsStoreOneBuiltRecordPerPair) {
    Instance inst("jakobs1");
    const int32_t real = static_cast<int32_t>(inst.views.size());
    ASSERT_GT(real, 10);
    for (int32_t total : {real, 1025}) {
        SCOPED_TRACE(total);
        std::vector<nfp_part_t> views = inst.views;
        views.resize(static_cast<size_t>(total));
        nfp_cache_t c;
        nfp_cache_init(c, true);
        nfp_cache_setup(c, views);
        constexpr int threads = 8;
        std::vector<std::map<std::pair<int32_t, int32_t>, const nfp_t*>> seen(threads);
        std::vector<int> empty(threads, 0);
        std::vector<std::thread> pool;
        for (int k = 0; k < threads; ++k)
            pool.emplace_back([&, k] {
                nfp_record_builder_t builder;
                nfp_record_builder_init(builder, 30);
                std::mt19937 rng(static_cast<uint32_t>(k * 7919 + 1));
                std::uniform_int_distribution<int32_t> pick(0, real - 1);
                for (int i = 0; i < 300; ++i) {
                    const int32_t a = pick(rng), b = pick(rng);
                    const nfp_t* r = nfp_cache_get(c, builder, a, b);
                    if (!r || (r->outline.points.empty() && !r->never_free)) {
                        ++empty[static_cast<size_t>(k)];
                        continue;
                    }
                    nfp_reference_add(*r);
                    seen[static_cast<size_t>(k)][{a, b}] = r;
                    nfp_reference_release(*r);
                }
            });
        for (std::thread& t : pool)
            t.join();
        std::map<std::pair<int32_t, int32_t>, const nfp_t*> all;
        for (int k = 0; k < threads; ++k) {
            EXPECT_EQ(empty[static_cast<size_t>(k)], 0);
            for (const auto& [pair, r] : seen[static_cast<size_t>(k)]) {
                auto [it, inserted] = all.emplace(pair, r);
                EXPECT_EQ(it->second, r) << pair.first << ", " << pair.second;
            }
        }
        EXPECT_EQ(nfp_cache_record_count(c), static_cast<int32_t>(all.size()));
        for (const auto& [pair, r] : all) {
            EXPECT_EQ(r->references.load(), 0);
            EXPECT_FALSE(r->never_free) << pair.first << ", " << pair.second;
        }
    }
}
