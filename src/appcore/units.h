#pragma once
// Conversions between the program's internal values and the user's units.
// Internal: lengths in hundredths of a millimetre, areas in square hundredths,
// weights in grams. Codes: lengths 0 mm, 1 cm, 2 m, 3 inch, 4 foot, 5 yard
// (areas alike); weights 0 g, 1 kg, 2 liang, 3 jin, 4 pound (454 g), 5 ounce.
// A code outside 1..5 counts as mm, mm² or g. The arithmetic order is fixed:
// it decides the last digit shown, so keep it as written.
#include <cstdint>
#include <string>

namespace appcore {

double units_to_length(double internal, int length_code);
int32_t length_to_units(double value, int length_code);
double units_to_area(double internal, int area_code);
double area_to_units(double value, int area_code);
double grams_to_weight(double grams, int weight_code);
// Grams per square hundredth of a millimetre from a value in weight/area units.
double weight_per_area_to_internal(double value, int weight_code, int area_code);
double internal_to_weight_per_area(double internal, int weight_code, int area_code);

}  // namespace appcore

// Fixed-point text with `decimals` decimals (0 when negative); unless
// keep_zeros, trailing zeros after the point and then a bare point go.
std::string FormatDouble(double value, int decimals, bool keep_zeros);

// Drill hole, buttonhole, button position and notch elements (codes 2, 3, 4, 13).
bool IsMarkElementType(int type);
// Drill hole, buttonhole and button position (codes 2, 3, 4): the stripe-mark
// elements a paired copy takes over from its source piece. Not the same rule
// as IsMarkElementType.
bool IsPairedFlipType(int type);
