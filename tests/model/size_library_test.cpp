#include "model/size_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(SizeLibrary, SavesAndLoadsBack) {
    const auto dir = std::filesystem::temp_directory_path() / "model_size_library_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / SizeLibrary::kFileName;

    SizeLibrary library;
    ASSERT_TRUE(library.Put({"男装", {"S", "M", "L", "XL"}}));
    ASSERT_TRUE(library.Put({"kids", {"110", "120"}}));
    ASSERT_TRUE(library.Put({"kids", {"100", "110", "120"}}));  // replaces
    ASSERT_TRUE(library.Save(path));

    auto loaded = SizeLibrary::Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_series, library.m_series);
    ASSERT_NE(loaded->Find("kids"), nullptr);
    EXPECT_EQ(loaded->Find("kids")->sizes.size(), 3u);
    EXPECT_TRUE(loaded->Remove("男装"));
    EXPECT_FALSE(loaded->Remove("男装"));
    EXPECT_EQ(loaded->Find("男装"), nullptr);

    std::filesystem::remove(path);
    auto missing = SizeLibrary::Load(path);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->m_series.empty());
    std::filesystem::remove_all(dir);
}

TEST(SizeLibrary, ParsesTextAndRejectsBadSeries) {
    struct Row {
        const char* name;
        std::string text;
        bool ok;
        size_t series;
    };
    for (const Row& r : {Row{"windows line ends and comments", "# sizes\r\nA\tS\tM\r\n\r\nB\t1\n", true, 2},
                         Row{"empty size cells skipped", "A\tS\t\tM\t\n", true, 1},
                         Row{"no sizes", "A\n", true, 1},
                         Row{"nameless series", "\tS\tM\n", false, 0},
                         Row{"empty file", "", true, 0}}) {
        SCOPED_TRACE(r.name);
        auto parsed = SizeLibrary::Parse(r.text);
        EXPECT_EQ(static_cast<bool>(parsed), r.ok);
        if (parsed) {
            EXPECT_EQ(parsed->m_series.size(), r.series);
        }
    }
    SizeLibrary library;
    EXPECT_FALSE(library.Put({"A", {"S\tM"}}));
    EXPECT_FALSE(library.Put({"A\nB", {}}));
    EXPECT_FALSE(library.Put({"#A", {"S"}}));  // would read back as a comment
    EXPECT_TRUE(library.m_series.empty());
}
