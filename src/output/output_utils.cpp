#include "output/output_utils.h"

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
    indices.clear();
    std::vector<bool> taken(static_cast<size_t>(count), false);
    for (int round = 0; round < count; ++round) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            if (!taken[i] && (best < 0 || values[i] < values[best]))
                best = i;
        }
        taken[best] = true;
        indices.push_back(best);
    }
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
