#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Codepage, GbkRoundTripIsByteExact) {
    // "款式A-衬衫" and a full-width comma, built from GBK bytes.
    const std::string gbk = "\xBF\xEE\xCA\xBD" "A-" "\xB3\xC4\xC9\xC0" "\xA3\xAC";
    const std::string utf8 = gbk_to_utf8(gbk);
    EXPECT_EQ(utf8, "款式A-衬衫，");
    EXPECT_EQ(utf8_to_gbk(utf8), gbk);
}

TEST(Codepage, UndecodableBytesSurviveAsLatin1) {
    const std::string bytes = "ab\xFF\x80z";
    const std::string utf8 = gbk_to_utf8(bytes);
    EXPECT_TRUE(is_valid_utf8(utf8));
    EXPECT_EQ(utf8_to_gbk(utf8), bytes);
}

TEST(Codepage, Utf8Validation) {
    struct Row { const char* name; std::string bytes; bool valid; };
    for (const Row& r : {Row{"ascii", "abc", true}, Row{"chinese", "毫米", true},
                         Row{"gbk bytes", "\xBA\xC1\xC3\xD7", false},
                         Row{"overlong", "\xC0\xAF", false}, Row{"truncated", "\xE6\xAF", false},
                         Row{"surrogate", "\xED\xA0\x80", false}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(is_valid_utf8(r.bytes), r.valid);
    }
    EXPECT_EQ(text_to_utf8("\xEF\xBB\xBFok"), "ok");
    EXPECT_EQ(text_to_utf8("\xBA\xC1\xC3\xD7"), "毫米");
}

TEST(Codepage, UnencodableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(utf8_to_gbk("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji has no GBK form
}

// Each code page of the plot text decodes its own bytes.
TEST(Codepage, CodePagesDecodeToUtf8) {
    struct Row {
        int code_page;
        std::string bytes;
        std::string utf8;
    } rows[] = {
        {936, "\xD6\xD0", "\u4e2d"},
        {950, "\xA4\xA4", "\u4e2d"},
        {874, "\xA1", "\u0e01"},
        {1252, "A\xE9", "A\u00e9"},
        {0, "\x80", "\u20ac"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(platform::code_page_to_utf8(r.bytes, r.code_page), r.utf8) << r.code_page;
}
