#pragma once
// Takes the placements held in the result rows into the search before it
// nests beside pre-placed pieces or compacts a placed marker: checks them
// against the search's outline variants and the stripe rules of value-list
// groups, picks one value-list variant per group of related placements and
// splits them into fixed and movable ones. The five steps run in order and
// the caller stops at the first that answers 0.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/model/marker.h"
#include "engine/model/run_context.h"

namespace qlk {

struct outline_variant_t {
    packed_orientation orientation = 0;
    int32_t number = -1;  // value-list variant, -1 without value lists
    int32_t ref_x = 0;
    int32_t ref_y = 0;
    int32_t mark = 0;
    // Set by the split from the placement: flips and angle in degrees.
    int32_t flip_x = 0;
    int32_t flip_y = 0;
    double angle = 0;
    int32_t position_word = 0;
};

// The search's record of one instance shape.
struct instance_shape_search_t {
    int32_t key = 0;
    std::vector<group_value_entry_t> value_variants;
    int32_t flag = 0;
    std::vector<outline_variant_t> variants[2];  // first and second list
    int32_t ref_x = 0;  // the part's reference point
    int32_t ref_y = 0;
    bool free_angle = false;  // in a kind-1 free-angle group
};

struct fabric_repeat_t {
    int32_t type = 0;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    int32_t repeat_x = 0;
    int32_t repeat_y = 0;
};

// What the intake needs of the search's set-up.
class GivenPlacementSearch {
public:
    virtual ~GivenPlacementSearch() = default;
    virtual instance_shape_search_t* search_record(int32_t row, int32_t selection, int32_t index) = 0;
    // Called once per intake before the first new variant.
    virtual void prepare_pair_data() = 0;
    // Builds, computes the pair data of and registers a new outline variant;
    // false when the pair data failed.
    virtual bool add_outline_variant(instance_shape_search_t& record, packed_orientation orientation,
                                     int32_t number) = 0;
    // Null for an index the search does not know.
    virtual const fabric_repeat_t* fabric(int32_t index) const = 0;
    virtual int32_t stripe_tolerance() const = 0;
};

struct given_placement_t {
    placement_t* placement = nullptr;
    int32_t row = 0;
    int32_t selection = 0;
    int32_t index = 0;
    packed_orientation orientation = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t fixed = 0;
    int32_t value = 0;
    instance_shape_search_t* record = nullptr;
    int32_t variant = -1;
};

// A split placement, still naming its part and variant by the intake's own
// records; the search turns it into a search_placement_t.
struct intake_placement_t {
    int16_t code = 0;  // 1 movable or lifted, 2 fixed
    int16_t zero = 0;
    instance_shape_search_t* part = nullptr;
    outline_variant_t* variant = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};

struct residue_entry_t {
    int32_t residue[2] = {0, 0};  // per fabric of the entry (a, b)
    int32_t count[2] = {0, 0};
};

struct given_intake_t {
    run_context_t* rows = nullptr;
    GivenPlacementSearch* search = nullptr;
    bool take_unfixed = false;
    bool tolerant = false;
    bool lift = false;
    std::vector<given_placement_t> work;
    std::vector<std::vector<given_placement_t*>> clusters;
    std::vector<residue_entry_t> residues;
    std::vector<intake_placement_t> fixed;
    std::vector<intake_placement_t> movable;
    std::vector<intake_placement_t> free_angle;
};

int collect_given_placements(given_intake_t& in);
int prepare_given_orientations(given_intake_t& in);
int cluster_given_placements(given_intake_t& in);
int assign_value_list_variants(given_intake_t& in);
int split_given_placements(given_intake_t& in);
// The five steps; 0 at the first that fails.
int take_given_placements(given_intake_t& in);

int stripe_residue_test(given_intake_t& in, const given_placement_t& member, int32_t variant);
void reset_residues(given_intake_t& in, const std::vector<given_placement_t*>& cluster);
int search_variant_assignment(given_intake_t& in, std::vector<given_placement_t*>& cluster);

}  // namespace qlk
