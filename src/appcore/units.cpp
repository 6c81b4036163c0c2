#include "appcore/units.h"

#include <charconv>

#include "geometry/rounding.h"

namespace appcore {
namespace {

// Grams per weight unit; an unknown code counts as grams.
double grams_per_unit(int weight_code) {
    switch (weight_code) {
    case 1: return 1000.0;
    case 2: return 50.0;
    case 3: return 500.0;
    case 4: return 454.0;
    case 5: return 28.3495;
    default: return 1.0;
    }
}

// Square millimetres per area unit; an unknown code counts as mm².
double square_mm_per_unit(int area_code) {
    switch (area_code) {
    case 1: return 100.0;
    case 2: return 1000000.0;
    case 3: return 645.16;
    case 4: return 304.8 * 304.8;
    case 5: return 836127.36;
    default: return 1.0;
    }
}

}  // namespace

double units_to_length(double internal, int length_code) {
    const double mm = geometry::RoundToInt(internal) / 100.0;
    switch (length_code) {
    case 1: return mm * 0.1;
    case 2: return mm * 0.001;
    case 3: return mm / 25.4;
    case 4: return mm / (25.4 * 12);
    case 5: return mm / 914.4;
    default: return mm;
    }
}

int32_t length_to_units(double value, int length_code) {
    const double b = value * 100.0;
    switch (length_code) {
    case 1: return geometry::RoundToInt(b * 10);
    case 2: return geometry::RoundToInt(b * 1000);
    case 3: return geometry::RoundToInt(b * 25.4);
    case 4: return geometry::RoundToInt((b * 25.4) * 12);
    case 5: return geometry::RoundToInt((b * 25.4) * 36);
    default: return geometry::RoundToInt(b);
    }
}

// The imperial factors are rounded reciprocals (0.03937, not 1 / 25.4), so an
// imperial area does not come back exactly; stored figures depend on that.
double units_to_area(double internal, int area_code) {
    switch (area_code) {
    case 1: return internal * 0.1 * 0.1 / 10000;
    case 2: return internal * 0.001 * 0.001 / 10000;
    case 3: return internal * 0.03937 * 0.03937 / 10000;
    case 4: return internal * 0.00328 * 0.00328 / 10000;
    case 5: return internal * 0.00109 * 0.00109 / 10000;
    default: return internal / 10000;
    }
}

double area_to_units(double value, int area_code) {
    const double b = value * 10000;
    switch (area_code) {
    case 1: return b * 10 * 10;
    case 2: return b * 1000 * 1000;
    case 3: return b * 25.4 * 25.4;
    case 4: return b * 304.8 * 304.8;
    case 5: return b * 914.4 * 914.4;
    default: return b;
    }
}

double grams_to_weight(double grams, int weight_code) {
    if (weight_code < 1 || weight_code > 5)
        return grams;
    return grams / grams_per_unit(weight_code);
}

double weight_per_area_to_internal(double value, int weight_code, int area_code) {
    return value * grams_per_unit(weight_code) / square_mm_per_unit(area_code) / 10000;
}

double internal_to_weight_per_area(double internal, int weight_code, int area_code) {
    return internal * square_mm_per_unit(area_code) * 10000 / grams_per_unit(weight_code);
}

}  // namespace appcore

std::string FormatDouble(double value, int decimals, bool keep_zeros) {
    char buffer[400];  // the widest double in fixed notation with a short fraction
    const int precision = decimals < 0 ? 0 : (decimals > 30 ? 30 : decimals);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::fixed, precision);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (!keep_zeros && text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

bool IsMarkElementType(int type) { return type == 2 || type == 3 || type == 4 || type == 13; }

bool IsPairedFlipType(int type) { return type == 2 || type == 3 || type == 4; }
