#pragma once
#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <vector>

namespace geometry {

// Indices 0 .. n-1 in ascending order of their values, equal values in
// ascending index order. A NaN sorts after every number, so the order stays
// well defined whatever the caller passes.
inline std::vector<int> SortIndicesAscending(std::span<const double> values) {
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double va = values[a];
        const double vb = values[b];
        if (std::isnan(va))
            return false;
        return std::isnan(vb) || va < vb;
    });
    return order;
}

}  // namespace geometry
