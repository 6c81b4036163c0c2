#include "output/output_utils.h"

#include "geometry/sort_indices.h"

namespace output {

void SortIndicesByValue(const double* values, int count, std::vector<int32_t>& indices) {
    if (count == 2) {
        const bool in_order = values[0] <= values[1];
        indices.push_back(in_order ? 0 : 1);
        indices.push_back(in_order ? 1 : 0);
        return;
    }
    if (count < 1)
        return;
    const std::vector<int> order = geometry::SortIndicesAscending({values, static_cast<size_t>(count)});
    indices.assign(order.begin(), order.end());
}

void TrimTrailingZeros(std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (text.size() == point + 1) {
        while (!text.empty() && text.back() == '.')
            text.pop_back();
    }
}

}  // namespace output
