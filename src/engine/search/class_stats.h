#pragma once
// Class pair statistics of one search context: how the candidate scores of
// one statistics class scale against another's, and how much each placed
// part overlaps parts of each class. The class table (class_table.h) turns
// them into ratios and adjustment candidates. Each search context fills its
// own object on its worker; merging happens between batches. With
// statistics off the class count is 0 and every operation does nothing.
#include <cstdint>
#include <span>

#include "engine/model/engine_array.h"

namespace qlk {

struct stat_sum_t {
    double sum = 0;
    int32_t count = 0;
};

// One entry of the class-pair ratio table (row i, column j).
struct ratio_entry_t {
    double ratio = 1.0;
    int32_t samples = 0;
};

struct ratio_row_t {
    engine_array<ratio_entry_t> entries;  // n
    engine_array<int32_t> sorted;         // columns by ratio ascending
    double largest = 0;
};

struct class_scores_t {
    int32_t class_index = 0;
    engine_array<int32_t> scores;       // best first, as the candidate list
    engine_array<double> weights;       // selection weight of each score
    engine_array<double> cumulative;    // running sums of the first m weights
    int32_t cut = 0;                    // m: leading scores kept
    int32_t last_kept = 0;              // m - 1, or 0 when m is 0
};

template <>
struct array_slot_traits<ratio_row_t> {
    static void init_slots(ratio_row_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = ratio_row_t{};
    }
    static void release_slots(ratio_row_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            array_make_empty(items[i].entries);
            array_make_empty(items[i].sorted);
        }
    }
};

template <>
struct array_slot_traits<class_scores_t> {
    static void init_slots(class_scores_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = class_scores_t{};
    }
    static void release_slots(class_scores_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            array_make_empty(items[i].scores);
            array_make_empty(items[i].weights);
            array_make_empty(items[i].cumulative);
        }
    }
};

struct class_pair_stats_t;

struct class_score_sampler_t {
    class_pair_stats_t* stats = nullptr;  // not owned
    engine_array<int32_t> flags;          // 1 = sampled in the current drawing
    engine_array<class_scores_t> classes;
    int32_t mode = 0;
    int32_t simple_ratio = 0;
    double candidate_share = 0;
    double value_cut = 0;
    double ratio_exponent = 1.0;
};

// Run configuration the statistics read.
struct class_stats_config_t {
    int32_t mode = 0;  // 0 = statistics off
    int32_t class_count = 0;
    int32_t simple_ratio = 0;
    double candidate_share = 0;
    double value_cut = 0.9;
    double ratio_exponent = 1.0;
};

struct class_pair_stats_t {
    int32_t mode = 0;
    int32_t n = 0;
    engine_array<stat_sum_t> ratio_samples;  // n x n, row i column j
    engine_array<ratio_row_t> ratio_rows;    // the ratio table, n rows
    engine_array<stat_sum_t> remainders;     // n
    engine_array<stat_sum_t> scratch;        // n, one placement evaluation
    engine_array<double> overlap_shares;     // n x n, row c column j
    class_score_sampler_t sampler;

    stat_sum_t& sample(int32_t i, int32_t j) { return ratio_samples.items[i * n + j]; }
    double& share(int32_t c, int32_t j) { return overlap_shares.items[c * n + j]; }
    double ratio(int32_t i, int32_t j) const { return ratio_rows.items[i].entries.items[j].ratio; }
};

// Takes the mode and class count, sizes every array for n classes (they
// never shrink) and clears the sums. False when memory ran out.
bool class_stats_setup(class_pair_stats_t& stats, const class_stats_config_t& config);
void class_stats_clear(class_pair_stats_t& stats);
// Adds the counts and sums of from into into (the first into.n classes).
void class_stats_merge(class_pair_stats_t& into, const class_pair_stats_t& from);
void class_stats_free(class_pair_stats_t& stats);

// A candidate of the search context's sorted, cut list.
struct scored_candidate_t {
    int32_t score = 0;
    int32_t class_index = 0;
};

// The candidate list as the search context has just sorted it (best first)
// and cut it: all a candidates, the kept count k with their selection
// weights, the usable count c and the selection exponent.
struct candidate_view_t {
    std::span<const scored_candidate_t> candidates;
    int32_t kept = 0;
    int32_t usable = 0;
    std::span<const double> weights;
    double exponent = 1.0;
};

// Number of candidates a drawing samples: trunc(a * share), 1 when that is
// 0, c - 1 when above c, never negative.
int32_t sample_count(int32_t total, double share, int32_t usable);

// Refills the score lists of the classes the leading candidates belong to.
// False when memory ran out.
bool class_stats_collect_scores(class_score_sampler_t& sampler, const candidate_view_t& view);
// Adds one ratio sample each way for every pair of classes sampled.
void class_stats_pair_ratios(class_score_sampler_t& sampler);
// Scale of class y's scores relative to class x's.
double estimate_class_scale(const class_score_sampler_t& sampler, int32_t x, int32_t y);

// The placement evaluation of the search context, as the overlap gathering
// reads it.
class OverlapEvaluation {
public:
    virtual ~OverlapEvaluation() = default;
    virtual int32_t record_count() const = 0;
    virtual bool record_placed(int32_t record) const = 0;
    virtual int32_t record_class(int32_t record) const = 0;
    virtual double reference_amount(int32_t record) const = 0;
    // Evaluates the record's part where it lies and answers its total overlap
    // amount; with class accounting on, every neighbour with a positive
    // amount adds it to scratch[its class] and counts there.
    virtual double evaluate_overlaps(int32_t record, std::span<stat_sum_t> scratch) = 0;
    virtual void set_class_accounting(bool on) = 0;
};

// Overlap shares and class remainders of a finished placement.
void class_stats_gather_overlaps(class_pair_stats_t& stats, OverlapEvaluation& evaluation);

}  // namespace qlk
