#include "engine/search/given_placements.h"

#include <gtest/gtest.h>

#include <map>

using namespace qlk;

namespace {

// One instance-shape record per row; variants are made on request with the
// reference point of the part.
class FakeSearch : public GivenPlacementSearch {
public:
    std::map<int32_t, instance_shape_search_t> records;
    std::map<int32_t, fabric_repeat_t> fabrics;
    int32_t tolerance = 1;
    int prepared = 0;
    int built = 0;

    instance_shape_search_t* search_record(int32_t row, int32_t, int32_t) override {
        auto it = records.find(row);
        return it == records.end() ? nullptr : &it->second;
    }
    void prepare_pair_data() override { ++prepared; }
    bool add_outline_variant(instance_shape_search_t& r, packed_orientation o, int32_t number) override {
        ++built;
        outline_variant_t v;
        v.orientation = o;
        v.number = number;
        v.ref_x = r.ref_x;
        v.ref_y = r.ref_y;
        r.variants[0].push_back(v);
        return true;
    }
    const fabric_repeat_t* fabric(int32_t index) const override {
        auto it = fabrics.find(index);
        return it == fabrics.end() ? nullptr : &it->second;
    }
    int32_t stripe_tolerance() const override { return tolerance; }
};

struct Rows {
    run_context_t rc;
    explicit Rows(int n) {
        EXPECT_TRUE(result_rows_reserve(rc, n, n));
        for (int i = 0; i < n; ++i)
            rc.rows[i].selection = 0;
    }
    ~Rows() { run_context_reset(rc); }
    void place(int row, int32_t x, int32_t y, int placed = 1, int present = 1) {
        placement_t p = fresh_placement(present);
        p.placed = placed;
        p.x = x;
        p.y = y;
        EXPECT_TRUE(array_push(rc.rows[row].placements, p));
    }
};

given_intake_t intake(Rows& rows, FakeSearch& search) {
    given_intake_t in;
    in.rows = &rows.rc;
    in.search = &search;
    return in;
}

}  // namespace

TEST(GivenPlacements, CollectTakesPresentPlacements) {
    FakeSearch search;
    for (int r = 0; r < 3; ++r)
        search.records[r];
    Rows rows(3);
    rows.place(0, 10, 20);             // fixed
    rows.place(0, 30, 40, 0);          // present, not placed
    rows.place(0, 0, 0, 1, 0);         // not present
    rows.rc.rows[1].selection = -1;
    rows.rc.rows[2].selection = -2;

    given_intake_t in = intake(rows, search);
    ASSERT_EQ(collect_given_placements(in), 1);
    ASSERT_EQ(in.work.size(), 1u);
    EXPECT_EQ(in.work[0].fixed, 1);
    EXPECT_EQ(rows.rc.rows[1].selection, -1);

    in.take_unfixed = true;
    ASSERT_EQ(collect_given_placements(in), 1);
    ASSERT_EQ(in.work.size(), 2u);
    EXPECT_EQ(in.work[1].fixed, 0);
    EXPECT_EQ(in.work[1].x, 30);
    EXPECT_EQ(rows.rc.rows[1].selection, -2);  // unselected rows are dropped

    // Variants are made once per orientation, after one preparation.
    ASSERT_EQ(prepare_given_orientations(in), 1);
    ASSERT_EQ(prepare_given_orientations(in), 1);
    EXPECT_EQ(search.prepared, 1);
    EXPECT_EQ(search.built, 1);
    ASSERT_EQ(cluster_given_placements(in), 1);
    EXPECT_TRUE(in.clusters.empty());
    ASSERT_EQ(assign_value_list_variants(in), 1);
    ASSERT_EQ(split_given_placements(in), 1);
    ASSERT_EQ(in.fixed.size(), 1u);
    ASSERT_EQ(in.movable.size(), 1u);
    EXPECT_EQ(in.fixed[0].code, 2);
    EXPECT_EQ(in.fixed[0].x, 10);
    EXPECT_EQ(in.movable[0].code, 1);
    EXPECT_EQ(in.fixed[0].variant->position_word, -8);
}

TEST(GivenPlacements, StripeResidues) {
    struct Row { const char* name; int code; int32_t x1, x2; int32_t tolerance; int result; };
    const Row rows[] = {
        {"common offset 10 and 110", 1, 10, 110, 1, 1},
        {"common offset 10 and 60 (folded to 40)", 1, 10, 60, 30, 0},
        {"common offset 10 and 60, tolerance 31", 1, 10, 60, 31, 1},
        {"on the repeat at 95 (folded to 5)", 2, 95, 200, 5, 0},
        {"on the repeat at 95, tolerance 6", 2, 95, 200, 6, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeSearch search;
        search.tolerance = r.tolerance;
        search.fabrics[0] = fabric_repeat_t{1, 0, 0, 100, 0};
        for (int k = 0; k < 2; ++k) {
            instance_shape_search_t& rec = search.records[k];
            rec.key = 7;
            rec.flag = 1;
            rec.value_variants = {group_value_entry_t{0, -1, r.code, 0}};
        }
        Rows placed(2);
        placed.place(0, r.x1, 0);
        placed.place(1, r.x2, 0);
        given_intake_t in = intake(placed, search);
        ASSERT_EQ(collect_given_placements(in), 1);
        ASSERT_EQ(prepare_given_orientations(in), 1);
        reset_residues(in, {&in.work[0]});
        const int first = stripe_residue_test(in, in.work[0], 0);
        const int second = stripe_residue_test(in, in.work[1], 0);
        EXPECT_EQ(first && second, r.result);
    }
}

TEST(GivenPlacements, VariantChoiceAcrossACluster) {
    // Two variants: one on a fabric with repeat 100, one on repeat 70. The
    // members at 10 and 110 fit only the first when checked as a group.
    FakeSearch search;
    search.tolerance = 2;
    search.fabrics[0] = fabric_repeat_t{1, 0, 0, 70, 0};
    search.fabrics[1] = fabric_repeat_t{1, 0, 0, 100, 0};
    for (int k = 0; k < 2; ++k) {
        instance_shape_search_t& rec = search.records[k];
        rec.key = 3;
        rec.value_variants = {group_value_entry_t{0, -1, 1, 0}, group_value_entry_t{1, -1, 1, 0}};
    }
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        for (auto& [row, rec] : search.records) {
            rec.flag = flag;
            rec.variants[0].clear();
        }
        Rows placed(2);
        placed.place(0, 10, 0);
        placed.place(1, 110, 0);
        given_intake_t in = intake(placed, search);
        ASSERT_EQ(take_given_placements(in), 1);
        ASSERT_EQ(in.clusters.size(), 1u);
        EXPECT_EQ(in.work[0].variant, 1);
        EXPECT_EQ(in.work[1].variant, 1);
    }
    // Members that fit neither variant: refused without the tolerant switch,
    // taken with the fewest failures with it.
    Rows placed(2);
    placed.place(0, 10, 0);
    placed.place(1, 45, 0);
    given_intake_t in = intake(placed, search);
    EXPECT_EQ(take_given_placements(in), 0);
    in.tolerant = true;
    EXPECT_EQ(take_given_placements(in), 1);
    EXPECT_GE(in.work[0].variant, 0);
}

TEST(GivenPlacements, MissingVariantOrFabricFails) {
    FakeSearch search;
    search.records[0].value_variants = {group_value_entry_t{5, -1, 1, 0}, group_value_entry_t{6, -1, 1, 0}};
    search.records[0].flag = 1;
    Rows placed(1);
    placed.place(0, 10, 0);
    given_intake_t in = intake(placed, search);
    // Fabric 5 is unknown to the search: the stripe test fails, so does the intake.
    EXPECT_EQ(take_given_placements(in), 0);
    // A row the search has no record of.
    FakeSearch empty;
    given_intake_t none = intake(placed, empty);
    EXPECT_EQ(collect_given_placements(none), 0);
}
