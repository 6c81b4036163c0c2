#include "controls/core/history_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using controls::HistoryList;

namespace {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("vx_history_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(HistoryList, RecordsNewTextsOnly) {
    TempFolder folder;
    const auto file = controls::history_file_path(folder.path, "col3.txt");
    ASSERT_TRUE(file);

    HistoryList list(file);
    list.Load();
    EXPECT_TRUE(list.items().empty());
    EXPECT_EQ(list.EndEdit("  Cotton \t"), "Cotton");
    EXPECT_EQ(read_all(*file), "Cotton\n") << "the first text creates the file";

    list.Load();
    EXPECT_EQ(list.EndEdit("Cotton"), "Cotton");
    EXPECT_EQ(list.EndEdit("   "), "") << "blanks end with an empty text";
    EXPECT_EQ(list.EndEdit("cotton"), "cotton");
    EXPECT_EQ(read_all(*file), "Cotton\ncotton\n") << "only the case-differing text is added";

    list.Load();
    EXPECT_EQ(list.items(), (std::vector<std::string>{"Cotton", "cotton"}));
}

TEST(HistoryList, ReadsLongAndWindowsLines) {
    TempFolder folder;
    const auto file = folder.path / "h.txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << "wool\r\n\r\nBeta\n" << std::string(1000, 'x') << "\n";
    }
    HistoryList list(file);
    list.Load();
    EXPECT_EQ(list.items(),
              (std::vector<std::string>{"Beta", "wool", "x", std::string(999, 'x')}));
}

TEST(HistoryList, RefusesNamesLeavingTheFolder) {
    const std::filesystem::path folder = "/data";
    for (const char* name : {"", "../h.txt", "a/b.txt", "a\\b.txt", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(controls::history_file_path(folder, name));
    }
    EXPECT_EQ(*controls::history_file_path(folder, "size.his"), folder / "size.his");

    HistoryList none(std::nullopt);
    none.Load();
    EXPECT_EQ(none.EndEdit(" x "), "x") << "no file: the text still ends the edit";
}
