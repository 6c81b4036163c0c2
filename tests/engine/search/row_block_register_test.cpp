#include "engine/search/row_block_register.h"

#include <gtest/gtest.h>

#include "problem_fixture.h"

namespace {

using problem_test::rect;

struct Registered : ::testing::Test {
    void SetUp() override {
        a = b.shape(rect(0, 0, 1000, 500));
        f = b.shape(rect(0, 0, 300, 300));
        extra = b.shape(rect(0, 0, 700, 200));
        b.stencil(a);
        b.stencil(extra);  // gives the extra shape an entry of its own
        b.fabric(0, f);
        built = std::make_unique<problem_test::Built>(b.m);
        // Start from nothing registered; the parts stay.
        for (uint8_t& flags : p().entry_flags)
            flags &= qlk::entry_has_part;
        p().new_part_count = 0;
    }
    qlk::nesting_problem_t& p() { return built->p(); }
    qlk::part_table_t& table() { return built->setup.part_table; }
    // The shape entry the block's first construction group places.
    static int32_t entry_of(const qlk::stencil_row_t& block) {
        return (*block.lists)[0].shapes[0].variants[0].placements[0].entry;
    }
    uint8_t flags_of(int which) {
        const int32_t e = which == a ? entry_of(table().rows[0])
                        : which == extra ? entry_of(table().rows[1])
                                         : entry_of(table().entries[0].block);
        EXPECT_GE(e, 0);
        return e < 0 ? uint8_t{0} : p().entry_flags[static_cast<size_t>(e)];
    }

    problem_test::MarkerBuilder b;
    int a = -1, f = -1, extra = -1;
    std::unique_ptr<problem_test::Built> built;
};

TEST_F(Registered, StencilRowMarksEveryVariantsEntries) {
    ASSERT_EQ(table().rows.size(), 2u);
    ASSERT_EQ(table().entries.size(), 1u);
    qlk::stencil_row_t& row = table().rows[0];
    ASSERT_TRUE(row.lists);
    // A further orientation whose construction group places another shape.
    qlk::shape_variants_t& shape = (*row.lists)[0].shapes[0];
    qlk::variant_record_t turned = shape.variants[0];
    turned.placements[0].entry = entry_of(table().rows[1]);
    shape.variants.push_back(turned);

    qlk::row_block_register(row, 0, p(), row.index);
    EXPECT_TRUE(flags_of(a) & qlk::entry_needed);
    EXPECT_TRUE(flags_of(extra) & qlk::entry_needed);
    EXPECT_FALSE(flags_of(a) & qlk::entry_fabric_row);
    EXPECT_FALSE(flags_of(f) & qlk::entry_needed);
    // Entries that already have a part are not counted as new.
    EXPECT_EQ(p().new_part_count, 0);
}

TEST_F(Registered, FlagMarksFabricEntries) {
    ASSERT_EQ(table().entries.size(), 1u);
    qlk::row_block_register(table().entries[0].block, 1, p());
    EXPECT_TRUE(flags_of(f) & qlk::entry_needed);
    EXPECT_TRUE(flags_of(f) & qlk::entry_fabric_row);
    EXPECT_FALSE(flags_of(a) & qlk::entry_needed);
    EXPECT_FALSE(flags_of(extra) & qlk::entry_needed);

    // A block without lists registers nothing.
    std::fill(p().entry_flags.begin(), p().entry_flags.end(), uint8_t{0});
    qlk::row_block_register(qlk::stencil_row_t{}, 1, p());
    for (const uint8_t flags : p().entry_flags)
        EXPECT_EQ(flags, 0);
}

}  // namespace
