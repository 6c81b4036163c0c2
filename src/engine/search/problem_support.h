#pragma once
// Small services beside the nesting problem: the member list of a placement
// unit, relation requests of a part, the band weight and the sort of the
// task objects' candidate records, the parallelogram point test of the pair
// geometry, and int-list helpers.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/part_table.h"

namespace qlk {

struct member_record_t {
    int32_t part = -1;
    int32_t offset_x = 0, offset_y = 0;
    int16_t marked = 0;
    int16_t complement_link = -1;    // first of the two complement records
    int32_t alternative_link = -2;   // the further part's record; complements carry -1
    int32_t spacing = 0;             // set when the next record is this outline without spacing
    int16_t quality = 0;
};

struct member_list_t {
    std::vector<member_record_t> members;
    std::vector<int32_t> primary;  // indices of the primary member records
    int32_t main_member = -1;      // primary member of the largest part (first on ties)
    // The primary members' box relative to the box of all members: left and
    // bottom as distances from the overall minimum, right and top as
    // (negative) distances from the overall maximum.
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    bool grow_b = false;  // the main member's construction reaches beyond its unbuffered copy
};

// The member list of one variant of an instance shape: n member records,
// then two per construction whose part has complements, then one per
// unspaced construction whose part has a further part.
void build_member_list(const nesting_problem_t& problem, member_list_t& list, const shape_variants_t& shape,
                       const variant_record_t& variant);

// Appends a relation request and its part-data job unless the key pair is
// (0, 0) or already requested. Returns 1 when one was appended.
int request_relation_data(nesting_problem_t& problem, int32_t part, int32_t key, int32_t key2);

// Weight of a candidate from its percentage value p in the bands of `mode`.
int32_t band_weight(double p, int32_t mode);

// 0 on the boundary, 1 inside, 2 outside of the parallelogram bounded by the
// lines through P0 and P2 along P1 - P0 and through P1 and P3 along P2 - P1.
int quad_point_test(const point_t quad[4], point_t e);

void int_list_append_all(std::vector<int32_t>& target, const std::vector<int32_t>& source);
void int_list_copy(std::vector<int32_t>& target, const std::vector<int32_t>& source);

// Quicksort with a median of three and an explicit stack; ranges of at most
// 8 records are finished by repeated selection of the maximum. Equal
// records keep no particular order.
template <class T, class Less>
void sort_candidates(T* records, int32_t count, Less less) {
    std::vector<std::pair<int32_t, int32_t>> stack;
    if (count > 1)
        stack.emplace_back(0, count - 1);
    while (!stack.empty()) {
        auto [lo, hi] = stack.back();
        stack.pop_back();
        if (hi - lo + 1 <= 8) {
            for (int32_t end = hi; end > lo; --end) {
                int32_t best = lo;
                for (int32_t k = lo + 1; k <= end; ++k)
                    if (less(records[best], records[k]))
                        best = k;
                std::swap(records[best], records[end]);
            }
            continue;
        }
        const int32_t mid = lo + (hi - lo) / 2;
        if (less(records[mid], records[lo]))
            std::swap(records[mid], records[lo]);
        if (less(records[hi], records[lo]))
            std::swap(records[hi], records[lo]);
        if (less(records[hi], records[mid]))
            std::swap(records[hi], records[mid]);
        const T pivot = records[mid];
        int32_t i = lo, j = hi;
        while (i <= j) {
            while (less(records[i], pivot))
                ++i;
            while (less(pivot, records[j]))
                --j;
            if (i <= j) {
                std::swap(records[i], records[j]);
                ++i;
                --j;
            }
        }
        // The larger part waits on the stack, so it stays shallow.
        if (j - lo > hi - i) {
            if (lo < j)
                stack.emplace_back(lo, j);
            if (i < hi)
                stack.emplace_back(i, hi);
        } else {
            if (i < hi)
                stack.emplace_back(i, hi);
            if (lo < j)
                stack.emplace_back(lo, j);
        }
    }
}

}  // namespace qlk
