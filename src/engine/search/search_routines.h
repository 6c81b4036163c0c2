#pragma once
// Small operations the search shares: the ranking of two placements, the score bands, unit weights, the
// continue test with its memory guard, an int queue, grouping of equal byte
// matrices, a closure pass over a relation, the growth rules of a few array
// kinds, the sort orders of the score samples, and strategy A's helpers.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/model/engine_array.h"
#include "engine/search/eval_containers.h"
#include "engine/search/placement_list.h"
#include "engine/search/search_strategy.h"

namespace qlk {

struct nesting_context_t;

// 1 when `other` ranks before `list`: with score mode or a fixed length the
// scores decide first (within 0.001 equal) and then the smaller length key;
// otherwise the length key alone.
int is_worse_than(const nesting_context_t& context, const placement_list_t& list, const placement_list_t& other);
int placement_ranks_before(int by_score, const placement_list_t& other, const placement_list_t& list);

// Score thresholds T0 > T1 > T2 and the band widths S0, S1, S2 at them.
struct band_settings_t {
    double threshold[3] = {90, 75, 50};
    double width[3] = {0.5, 1.5, 2.0};
};

// A better score s becomes the best and sets the band width w and the
// bands s - 0.3w, s - 0.6w, s - w (score_bands_t's limit[0..2]) with
// their widths. A score not above the best changes nothing.
void update_best_and_bands(score_bands_t& bands, const band_settings_t& settings, double s);
double band_width_for_score(const band_settings_t& settings, double s);

// A link of a factor chain: the factor it scales and the scale in
// millionths; `next` leads towards the root.
struct weight_link_t {
    int32_t factor = 0;
    int32_t value = 1000000;
    const weight_link_t* next = nullptr;
};

struct weighted_item_t {
    int32_t factor_index = 0;
    double base_weight = 0;
    double factor = 1.0;
    double weight = 0;
};

// With a chain: working := base, every link that has a successor scales its
// factor by value / 1e6, and each item's weight is its base weight times
// working[its factor index] (1.0 for an index outside the array). Without a
// chain every factor is 1.0.
void apply_item_weights(std::span<weighted_item_t> items, const std::vector<double>& base,
                        std::vector<double>& working, const weight_link_t* chain);

// The clocks the continue test reads; the engine's by default, a script in
// tests.
struct search_clock_t {
    int64_t (*steady_ms)(void* user) = nullptr;
    int64_t (*thread_cpu)(void* user) = nullptr;  // 100-ns units
    void* user = nullptr;
};
const search_clock_t& engine_search_clock();

// The procedure's stop conditions (times in steady milliseconds, CPU in
// 100-ns units).
struct search_limits_t {
    const std::atomic<int32_t>* stop = nullptr;  // the pool's stop flag
    int64_t step_count = 0;
    int64_t step_limit = INT64_MAX;
    int64_t deadline = INT64_MAX;
    int32_t min_duration = 0;
    int64_t min_end = 0;      // with min_duration: go on at least until then
    int64_t cpu_limit = -1;   // negative: no limit
    int64_t cpu_start = 0;    // the iteration's CPU time at its start
    int64_t cpu_used = 0;     // what the last test measured
    uint64_t memory_limit = 0;
    const search_clock_t* clock = nullptr;  // null: the engine's
};

int search_may_continue(search_limits_t& limits);

// 0 when the system reports less available memory than the limit (bytes);
// 1 otherwise, also for a limit of 0 (nothing is read then) or when the
// figure cannot be read.
int memory_available(uint64_t limit);
int memory_available(const nesting_context_t& context);
// The system's available memory in bytes through the reader; false when it
// cannot be read or parsed.
bool read_available_memory(uint64_t* bytes);
// MemAvailable of a meminfo text in bytes; false when absent or malformed.
bool parse_meminfo_available(const char* text, size_t length, uint64_t* bytes);
// The reader of the memory figure: fills at most `capacity` bytes and
// answers how many, or -1. Tests swap it; null restores /proc/meminfo.
using meminfo_reader_fn = long (*)(char* buffer, size_t capacity);
void set_meminfo_reader(meminfo_reader_fn reader);

// head: next item to consume; tail: last item (head > tail: empty).
struct int_queue_t {
    engine_array<int32_t> items;
    int32_t head = 0;
    int32_t tail = -1;
    int32_t threshold = 512;
};

bool int_queue_push(int_queue_t& q, int32_t v);
bool int_queue_pop(int_queue_t& q, int32_t* out);
void int_queue_free(int_queue_t& q);

// An n x n byte matrix with its owner; group_equal_items fills `group`.
struct matrix_item_t {
    int32_t n = 0;
    const uint8_t* cells = nullptr;  // n * n bytes, row by row
    int32_t owner = 0;
    int32_t group = -1;
};

struct item_grouping_t {
    std::vector<std::vector<matrix_item_t*>> groups;
};

int items_equal(const matrix_item_t& item, const matrix_item_t& other);
// Joins the first group whose first member has another owner and an equal
// matrix, else opens a new group. Answers the group index, -1 when memory
// ran out.
int32_t group_equal_items(item_grouping_t& grouping, matrix_item_t& item);

// One closure pass over a symmetric n x n byte relation.
void close_relation(uint8_t* cells, int32_t n);

// Growth rules. Each frees the old block and empties the array when memory
// runs out, answering false.
bool int_array_reserve(engine_array<int32_t>& a, int32_t n, int32_t step);
template <class T>
bool record_array_reserve(engine_array<T>& a, int32_t n) {
    return array_reserve_multiple(a, n, 16);
}
inline bool ptr_array_reserve(engine_array<void*>& a, int32_t n) {
    return record_array_reserve(a, n);
}
bool int64_array_push(engine_array<int64_t>& a, int64_t v);
bool ptr_list_push(engine_array<void*>& a, void* p);

struct byte_buffer_t {
    engine_array<uint8_t> bytes;  // count: bytes written
};
bool buffer_append_int(byte_buffer_t& b, int32_t v);
bool buffer_append_int64(byte_buffer_t& b, int64_t v);
bool buffer_append_tagged(byte_buffer_t& b, uint8_t tag, int32_t v0, int32_t v1);

struct score_samples_t {
    engine_array<double> values;  // count: samples held
    int32_t last = -1;            // index of the last sample pushed
};
bool score_sample_push(score_samples_t& s, double v);

// Sort orders; equal keys keep their order, so single-task runs repeat.
void sort_scores_descending(double* values, int32_t n);
void sort_double_refs_ascending(const double** refs, int32_t n);
template <class T>
void sort_records_by_double_descending(T* records, int32_t n, double T::*key) {
    std::stable_sort(records, records + n, [key](const T& a, const T& b) { return a.*key > b.*key; });
}

// Strategy A's statistics: cell (i, j) of an n x n byte matrix is set when
// value < s_a - s_b; the maximum keeps the largest score seen.
void strategy_a_mark(uint8_t* cells, int32_t n, int32_t i, int32_t j, double value, double s_a, double s_b);
void strategy_a_keep_max(double& best, double s);

}  // namespace qlk
