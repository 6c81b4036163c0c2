#include "controls/core/num_edit_rules.h"

#include <gtest/gtest.h>

using namespace controls;

namespace {

NumRange range(bool has_min, double min, bool has_max, double max, int decimals, double step = 0) {
    return NumRange{has_min, min, has_max, max, decimals, step};
}

}  // namespace

TEST(NumEditRules, ValuesShowWithoutTrailingZerosAndInRange) {
    EXPECT_EQ(format_value(12.50, 2), "12.5");
    EXPECT_EQ(format_value(3.0, 2), "3");
    EXPECT_EQ(format_value(-1.50, 2), "-1.5");
    const NumRange r = range(true, 1, true, 10, 2);
    EXPECT_EQ(clamp_to_range(r, -5), 1);
    EXPECT_EQ(clamp_to_range(r, 50), 10);
    // Minimum first: a range turned upside down ends at the maximum.
    EXPECT_EQ(clamp_to_range(range(true, 5, true, 2, 0), 0), 2);
}

TEST(NumEditRules, LeadingNumberIsLocaleFree) {
    struct Row { const char* text; double value; size_t parsed; };
    for (const Row& r : {Row{"", 0, 0}, Row{"12.5", 12.5, 4}, Row{"  -3.25x", -3.25, 7}, Row{"+7", 7, 2},
                         Row{"1e", 1, 1}, Row{"abc", 0, 0}, Row{"-", 0, 0}, Row{".5", 0.5, 2}, Row{"12.", 12, 3},
                         Row{"inf", 0, 0}, Row{"1,5", 1, 1}}) {
        SCOPED_TRACE(r.text);
        size_t parsed = 99;
        EXPECT_DOUBLE_EQ(leading_number(r.text, &parsed), r.value);
        EXPECT_EQ(parsed, r.parsed);
    }
}

TEST(NumEditRules, KeystrokeFilter) {
    struct Row { const char* name; EditKind kind; NumRange range; const char* inserted; const char* after;
                 KeyVerdict::Kind verdict; const char* text; };
    const NumRange two = range(false, 0, false, 0, 2);
    const NumRange zero = range(false, 0, false, 0, 0);
    const NumRange min0 = range(true, 0, false, 0, 2);
    const NumRange stripes = range(true, -89.99, true, 89.99, 2);
    for (const Row& r : {
             Row{"digit", EditKind::Num, two, "5", "15", KeyVerdict::Accept, ""},
             Row{"third decimal trimmed", EditKind::Num, two, "4", "1.234", KeyVerdict::Trim, "1.23"},
             Row{"letter e refused", EditKind::Num, two, "e", "1e", KeyVerdict::Refuse, ""},
             Row{"lone minus", EditKind::Num, two, "-", "-", KeyVerdict::Accept, ""},
             Row{"lone plus", EditKind::Num, two, "+", "+", KeyVerdict::Accept, ""},
             Row{"lone point", EditKind::Num, two, ".", ".", KeyVerdict::Accept, ""},
             Row{"point at 0 decimals", EditKind::Num, zero, ".", "12.", KeyVerdict::Refuse, ""},
             Row{"page keeps point at 0", EditKind::Page, zero, ".", "12.", KeyVerdict::Accept, ""},
             Row{"page removes next digit", EditKind::Page, zero, "4", "12.4", KeyVerdict::Trim, "12"},
             Row{"page refuses point at -1", EditKind::Page, range(false, 0, false, 0, -1), ".", "1.",
                 KeyVerdict::Refuse, ""},
             Row{"num at -1 drops the point", EditKind::Num, range(false, 0, false, 0, -1), ".", "1.",
                 KeyVerdict::Trim, "1"},
             Row{"minus refused at minimum 0", EditKind::Num, min0, "-", "-", KeyVerdict::Refuse, ""},
             Row{"minus at -89.99", EditKind::Num, stripes, "-", "-", KeyVerdict::Accept, ""},
             Row{"minus without minimum", EditKind::Num, two, "-", "-3", KeyVerdict::Accept, ""},
             Row{"pasted text", EditKind::Num, two, "1a", "11a", KeyVerdict::Refuse, ""},
             Row{"emptied", EditKind::Num, two, "", "", KeyVerdict::Accept, ""},
         }) {
        SCOPED_TRACE(r.name);
        const KeyVerdict v = filter_keystroke(r.kind, r.range, r.inserted, r.after);
        EXPECT_EQ(v.kind, r.verdict);
        if (r.verdict == KeyVerdict::Trim) {
            EXPECT_EQ(v.text, r.text);
        }
    }
}

TEST(NumEditRules, RangeCheckMessages) {
    const NumRange angle = range(true, 0, true, 360, 2);
    auto m = check_range(angle, "400");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, kMsgEnterDecimal);
    EXPECT_EQ(m->suffix, "(>=0)(<=360)");
    EXPECT_FALSE(check_range(angle, "360"));
    EXPECT_FALSE(check_range(angle, "0"));

    m = check_range(range(true, 1, false, 0, -1), "0");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, kMsgEnterInteger);
    EXPECT_EQ(m->suffix, "(>=1)");

    for (const char* lone : {"-", "+", "."}) {
        m = check_range(angle, lone);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->id, kMsgEnterData);
    }
    // An empty text reads 0: fine without a minimum, reported above one.
    EXPECT_FALSE(check_range(range(false, 0, false, 0, 2), ""));
    EXPECT_FALSE(check_range(range(true, 0, false, 0, 2), ""));
    EXPECT_TRUE(check_range(range(true, 0.5, false, 0, 2), ""));
}

TEST(NumEditRules, SpinAcceleratesAndClamps) {
    EXPECT_EQ(spin_steps(0), 1);
    EXPECT_EQ(spin_steps(1.5), 5);
    EXPECT_EQ(spin_steps(2.0), 25);
    EXPECT_EQ(spin_steps(3.9), 125);
    EXPECT_EQ(spin_steps(4.0), 625);
    EXPECT_EQ(spin_steps(60), 625);
    const NumRange r = range(true, 0, true, 1000, 1, 0.5);
    EXPECT_EQ(spin_text(r, "10", spin_steps(4)), "322.5");
    EXPECT_EQ(spin_text(r, "900", spin_steps(4)), "1000");
    EXPECT_EQ(spin_text(r, "10", -spin_steps(4)), "0");
}
