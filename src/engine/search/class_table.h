#pragma once
// The nesting context's class table: after a batch with statistics on it
// condenses the class pair statistics into the class-pair ratio table, one
// row of summary values per class and the adjustment candidates (multiply
// the weights of class i by a factor), best first. The factor tree reads the
// ratios and candidates, the class subset strategy the rows.
#include <cstdint>
#include <span>

#include "engine/search/class_stats.h"

namespace qlk {

// Ratios in millionths outside [952380, 1050000] are unbalanced.
inline constexpr int32_t ratio_high_limit = 1050000;
inline constexpr int32_t ratio_low_limit = 952380;

// 0 above 1050000, 2 below 952380, else 1 (balanced).
constexpr int ratio_class(int32_t millionths) {
    return millionths > ratio_high_limit ? 0 : (millionths < ratio_low_limit ? 2 : 1);
}

// True when trunc(t * 1e6) lies outside the balanced range.
bool ratio_unbalanced(double t);

struct pair_half_t {
    int32_t kind = 0;  // 0, 1 or 2
    double own = 0;    // value (or level) of the row's class
    double other = 0;  // of the column's class
    double difference = 0;
    double base = 0;
    double weight = 0;
    double support = 0;
    double ratio = 0;
};

struct class_pair_entry_t {
    pair_half_t value;  // A: means and shares
    pair_half_t level;  // B: evaluated levels and weights
};

struct pair_share_t {
    int32_t flag = 0;
    double h = 0;
    double inverse = 0;
    double high = 0;  // H = max(h, 1/h)
    double v_over_g = 0;
    double w_over_g = 0;
    double best = 0;  // max of the two
};

struct class_row_t {
    int32_t part_count = 0;
    double mean = 0;
    double share = 0;
    double level = 0;   // evaluated level
    double weight = 0;  // evaluated weight
    double extra = 0;   // evaluated extra
    engine_array<class_pair_entry_t> pairs;   // n, power-of-two capacity
    engine_array<pair_share_t> shares;  // n, power-of-two capacity
    double share_v = 0;
    double share_w = 0;
};

template <>
struct array_slot_traits<class_row_t> {
    static void init_slots(class_row_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = class_row_t{};
    }
    static void release_slots(class_row_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            array_make_empty(items[i].pairs);
            array_make_empty(items[i].shares);
        }
    }
};

// Kinds of an adjustment candidate.
inline constexpr int32_t candidate_from_level = 0;
inline constexpr int32_t candidate_from_value = 1;
inline constexpr int32_t candidate_raised_by_share = 2;
inline constexpr int32_t candidate_from_share = 3;

struct adjust_candidate_t {
    int32_t class_i = 0;
    int32_t class_j = 0;
    double factor = 1.0;  // r(i, j)
    double score = 0;
    int32_t kind = 0;
    int32_t allowed = 0;  // written by the factor tree
};

// A placed part as the class table counts it: its class and the statistics
// value of its part kind.
struct class_value_t {
    int32_t class_index = 0;
    double value = 0;
};

struct class_table_t {
    class_pair_stats_t* stats = nullptr;  // set before each analysis; not owned
    int32_t mode = 0;
    int32_t n = 0;
    engine_array<class_row_t> rows;
    double largest_pair_weight = -1;
    engine_array<adjust_candidate_t> list_a;  // pair analysis
    engine_array<adjust_candidate_t> list_b;  // share analysis
    engine_array<adjust_candidate_t*> merged; // into list_a and list_b

    class_pair_entry_t& pair(int32_t i, int32_t j) { return rows.items[i].pairs.items[j]; }
    // r(i, j); 1.0 without a ratio table.
    double ratio(int32_t i, int32_t j) const;
    std::span<adjust_candidate_t* const> candidates() const {
        return {merged.items, static_cast<size_t>(merged.count > 0 ? merged.count : 0)};
    }
};

// n = class_count with statistics on (mode non-zero), else 0; rows filled
// from the placed parts; lists sized for n x n candidates; then reset.
// False when memory ran out.
bool class_table_setup(class_table_t& table, int32_t mode, int32_t class_count, std::span<const class_value_t> placed);
void class_table_reset(class_table_t& table);
// Ratio table, class evaluation values and candidates from table.stats.
int class_table_analyse(class_table_t& table);
void class_table_free(class_table_t& table);

// Steps of the analysis, for the tests that run them one by one.
struct kind_weight_t {
    int32_t kind = 0;
    double weight = 0;
};
// A half with ratio t, own value x, other value y and base: diff = y - x,
// F = |t - 1|, M = max(t, 1/t); small differences flag unbalanced ratios
// (kind 2), large ones flag ratios that lean against them (kind 1, x 1.5).
kind_weight_t pair_kind_rule(double t, double x, double y, double base);
// (weight - weight of the half re-classified at ratio / factor) x (own + other).
double evaluate_half_entry(const pair_half_t& half, double factor);
void class_table_ratios(class_table_t& table);
void class_table_evaluate_classes(class_table_t& table);
void class_table_candidates(class_table_t& table);
// Merges the sorted lists A and B, the higher score first and B on ties.
void class_table_merge(class_table_t& table);
// Step of the share candidates: 0.09 above 3, 0.03 below 1.5, else 0.04 L - 0.03.
double share_step(double largest);

}  // namespace qlk
