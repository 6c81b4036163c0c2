#include "appcore/units.h"

#include <gtest/gtest.h>

#include "appcore/marker_app_settings.h"
#include "temp_dir.h"

TEST(Units, LengthToInternal) {
    struct Row { const char* name; double value; int code; int32_t want; };
    for (const Row& r : {
             Row{"1 mm", 1.0, 0, 100},
             Row{"1 cm", 1.0, 1, 1000},
             Row{"1 m", 1.0, 2, 100000},
             Row{"1 inch", 1.0, 3, 2540},
             Row{"1 foot", 1.0, 4, 30480},
             Row{"1 yard", 1.0, 5, 91440},
             Row{"half rounds up", 0.125, 0, 13},
             Row{"negative half rounds up too", -0.125, 0, -12},
             Row{"code 6 is mm", 1.0, 6, 100},
             Row{"code -1 is mm", 2.5, -1, 250},
             Row{"beyond 5e75 gives 1", 1e80, 0, 1},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(appcore::length_to_units(r.value, r.code), r.want);
        EXPECT_EQ(CMarkerAppSettings::LengthInToUnits(r.value, r.code), r.want);
    }
}

TEST(Units, InternalToLengthRoundsToWholeHundredthsFirst) {
    struct Row { const char* name; double internal; int code; double want; };
    for (const Row& r : {
             Row{"mm", 12345.5, 0, 123.46},
             Row{"inch", 12345.5, 3, 12346 / 100.0 / 25.4},
             Row{"cm", 12345.4, 1, 123.45 * 0.1},
             Row{"m", 250000, 2, 2500 * 0.001},
             Row{"foot", 30480, 4, 304.8 / 304.79999999999995},
             Row{"yard", 91440, 5, 1.0},
             Row{"negative half", -2.5, 0, -0.02},
             Row{"code 9 is mm", 100, 9, 1.0},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(appcore::units_to_length(r.internal, r.code), r.want);
    }
}

TEST(Units, AreasUseTheRoundedImperialFactors) {
    struct Row { const char* name; int code; double round_trip; };
    for (const Row& r : {Row{"mm²", 0, 1.0}, Row{"cm²", 1, 1.0}, Row{"m²", 2, 1.0}, Row{"in²", 3, 0.999996},
                         Row{"ft²", 4, 0.999488}, Row{"yd²", 5, 0.993403}, Row{"code 7 is mm²", 7, 1.0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(appcore::units_to_area(appcore::area_to_units(1.0, r.code), r.code), r.round_trip, 5e-7);
    }
    EXPECT_DOUBLE_EQ(appcore::area_to_units(1.0, 2), 1e10);  // 1 m² in square hundredths of a mm
    EXPECT_DOUBLE_EQ(appcore::units_to_area(1e10, 1), 10000.0);
    EXPECT_DOUBLE_EQ(appcore::units_to_area(20000, 9), 2.0);
}

TEST(Units, Weights) {
    struct Row { const char* name; double grams; int code; double want; };
    for (const Row& r : {Row{"gram", 5, 0, 5}, Row{"kilogram", 1500, 1, 1.5}, Row{"liang", 50, 2, 1},
                         Row{"jin", 500, 3, 1}, Row{"pound is 454 g", 454, 4, 1}, Row{"ounce", 28.3495, 5, 1},
                         Row{"code 6 is grams", 7, 6, 7}, Row{"code -1 is grams", 7, -1, 7}}) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(appcore::grams_to_weight(r.grams, r.code), r.want);
    }
}

TEST(Units, WeightPerArea) {
    // 200 g/m² is 2e-8 g per square hundredth of a millimetre, and back.
    EXPECT_DOUBLE_EQ(appcore::weight_per_area_to_internal(200, 0, 2), 2e-8);
    EXPECT_DOUBLE_EQ(appcore::internal_to_weight_per_area(2e-8, 0, 2), 200);
    EXPECT_DOUBLE_EQ(appcore::weight_per_area_to_internal(1, 4, 4), 454.0 / 92903.04000000001 / 10000);
    EXPECT_DOUBLE_EQ(appcore::internal_to_weight_per_area(appcore::weight_per_area_to_internal(3.5, 5, 3), 5, 3),
                     3.5);
}

TEST(Units, MethodsUseTheCurrentUnits) {
    appcore_test::TempDir dir;
    CMarkerAppSettings s(appcore::SettingsFiles::in_folder(dir.path));
    s.Unit.Length = 3;
    s.Unit.Square = 2;
    s.Unit.Weight = 4;
    s.Unit.WpaWeight = 0;
    s.Unit.WpaArea = 2;
    EXPECT_EQ(s.LengthToUnits(1.0), 2540);
    EXPECT_DOUBLE_EQ(s.UnitsToLength(2540), 1.0);
    EXPECT_DOUBLE_EQ(s.UnitsToLengthIn(2540, 1), 2.54);
    EXPECT_DOUBLE_EQ(s.AreaToUnits(1.0), 1e10);
    EXPECT_DOUBLE_EQ(s.UnitsToArea(1e10), 1.0);
    EXPECT_DOUBLE_EQ(s.GramsToWeight(908), 2.0);
    EXPECT_DOUBLE_EQ(s.WeightPerAreaToInternal(200), 2e-8);
    EXPECT_DOUBLE_EQ(s.InternalToWeightPerArea(2e-8), 200);
}
