#include "engine/support/time_stamp.h"

#include <gtest/gtest.h>

#include "engine/support/files.h"
#include "engine/support/text.h"
#include "engine/support/temp_home.h"

namespace {

TEST(TimeStamp, TextsOfAStamp) {
    qlk::time_stamp_t t;
    qlk_test::fixed_time(t);
    EXPECT_EQ(qlk::stamp_name_text(t), "2024_05_17__12.30.45.123");
    t = {};
    t.year = 2025, t.month = 1, t.day = 2, t.hour = 9, t.minute = 5, t.second = 3, t.millisecond = 7;
    EXPECT_EQ(qlk::time_stamp_text(t), "20250102090503007");
}

TEST(TimeStamp, LocalClockGivesACalendarDate) {
    qlk::time_stamp_t t;
    ASSERT_TRUE(qlk::get_time_stamp(t));
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.millisecond, 999);
}

TEST(StampedName, JoinsProgramStampNameAndExtension) {
    qlk::time_stamp_t t;
    qlk_test::fixed_time(t);
    const std::string program = qlk::get_program_file_name();
    ASSERT_FALSE(program.empty());
    const std::string stamp = program + "__2024_05_17__12.30.45.123";
    struct Row { const char* name; const char* in; const char* ext; std::string out; };
    for (const Row& r : {
             Row{"call log", "qlkicall", "log", stamp + "__qlkicall.log"},
             Row{"no name", "", "log", stamp + ".log"},
             Row{"no extension", "lib", "", stamp + "__lib"},
             Row{"climbing marker name", "../../x", "dat", stamp + "__.._.._x.dat"},
             Row{"reserved characters", "a:b*c?\"<>|\\d", "dat", stamp + "__a_b_c______d.dat"},
             Row{"control characters", "a\nb\tc", "dat", stamp + "__a_b_c.dat"},
             Row{"chinese name", "\xE5\xB8\x83\xE6\x96\x99", "dat", stamp + "__\xE5\xB8\x83\xE6\x96\x99.dat"},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qlk::make_stamped_name(t, r.in, r.ext), r.out);
    }
}

TEST(SafeFileName, KeepsWholeCharactersWithinTheLimit) {
    struct Row { const char* name; std::string in; size_t max; std::string out; };
    for (const Row& r : {
             Row{"dots only", "..", 96, "__"},
             Row{"cut before a three-byte character", "ab\xE5\xB8\x83", 4, "ab"},
             Row{"invalid byte", std::string("a\xFF") + "b", 96, "a_b"},
             Row{"long name", std::string(300, 'x'), 96, std::string(96, 'x')},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qlk::safe_file_name_part(r.in, r.max), r.out);
    }
}

}  // namespace
