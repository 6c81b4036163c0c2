#pragma once
// Small helpers other subsystems call through the output engine.
#include <cstdint>
#include <string>
#include <vector>

namespace output {

// Appends to `indices` the indices 0 .. count-1 in order of increasing value,
// the first of equal values first. A count of 2 appends to what `indices`
// holds; any other count above 1 replaces it; a count below 1 leaves it.
void SortIndicesByValue(const double* values, int count, std::vector<int32_t>& indices);

// "1.500" -> "1.5", "2.000" -> "2", ".0" -> ""; a text without "." is kept.
void TrimTrailingZeros(std::string& text);

}  // namespace output
