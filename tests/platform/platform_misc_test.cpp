#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dynamic_library.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/string_table.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vx_test_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(Paths, WindowsPathsBecomeLocal) {
    struct Row { const char* in; const char* out; };
    for (const Row& r : {Row{"D:\\m\\a.mkr", "/m/a.mkr"}, Row{"d:a.mkr", "/a.mkr"},
                         Row{"\\\\server\\share\\x.dat", "/share/x.dat"},
                         Row{"styles\\s1.dat", "styles/s1.dat"}, Row{"/already/unix", "/already/unix"}}) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(from_windows_path(r.in), fs::path(r.out));
    }
}

TEST(Paths, FindsFilesIgnoringCase) {
    TempDir dir;
    fs::create_directories(dir.path / "Styles");
    std::ofstream(dir.path / "Styles" / "Shirt.DAT") << "x";
    EXPECT_EQ(find_in_folder_ci(dir.path / "Styles", "shirt.dat"), dir.path / "Styles" / "Shirt.DAT");
    EXPECT_EQ(resolve_path_ci(dir.path / "styles" / "SHIRT.dat"), dir.path / "Styles" / "Shirt.DAT");
    EXPECT_EQ(resolve_path_ci(dir.path / "styles" / "none.dat"), std::nullopt);
    // A stored Windows path whose folders do not exist here falls back to the search folders.
    EXPECT_EQ(locate_stored_file("E:\\old\\place\\shirt.dat", {dir.path, dir.path / "Styles"}),
              dir.path / "Styles" / "Shirt.DAT");
}

TEST(Files, AtomicWriteReplacesAndKeepsOldOnFailure) {
    TempDir dir;
    const auto target = dir.path / "a.bin";
    ASSERT_TRUE(write_file_atomically(target, "one"));
    ASSERT_TRUE(write_file_atomically(target, std::string("two\0three", 9)));
    EXPECT_EQ(*read_file(target), std::string("two\0three", 9));
    EXPECT_FALSE(write_file_atomically(dir.path / "missing" / "b.bin", "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    EXPECT_FALSE(read_file(dir.path / "none"));
    EXPECT_FALSE(read_file(target, 4));  // larger than allowed
}

TEST(StringTable, LoadsEntriesAndEscapes) {
    StringTable t;
    ASSERT_TRUE(t.load_text("# comment\n20099\t文件已修改\\n是否保存?\r\n\n7\ta\\tb\\\\\n", "t"));
    EXPECT_EQ(t.get(20099), "文件已修改\n是否保存?");
    EXPECT_EQ(t.get(7), "a\tb\\");
    EXPECT_EQ(t.get(8), "");
    EXPECT_FALSE(t.load_text("x\tbad id\n", "t"));
    EXPECT_FALSE(t.load_text("12 no tab\n", "t"));
}

TEST(StringTable, BuiltInTableHasChineseUnitNames) {
    EXPECT_EQ(strings().get(20265), "毫米");
    EXPECT_EQ(strings().get(20393), "盎司");
}

TEST(ScriptedPrompt, AnswersInOrderThenDeclines) {
    ScriptedPrompt p;
    p.answer(Answer::Yes);
    p.answer_path("/tmp/x.mkr");
    EXPECT_EQ(p.message(20099, "save?", Buttons::YesNoCancel, Icon::Question), Answer::Yes);
    EXPECT_EQ(p.message(20099, "save?", Buttons::YesNoCancel, Icon::Question), Answer::Cancel);
    EXPECT_EQ(p.message(1, "yes or no", Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_EQ(p.open_file_name({"Open", "*.mkr", {}}), fs::path("/tmp/x.mkr"));
    EXPECT_EQ(p.save_file_name({"Save", "*.mkr", {}}), std::nullopt);
    EXPECT_EQ(p.message_ids(), (std::vector<int>{20099, 20099, 1}));
    EXPECT_EQ(p.asked().size(), 5u);
}

TEST(DynamicLibrary, ReportsClearErrors) {
    DynamicLibrary lib;
    const Status st = lib.open("libdoes_not_exist_vx.so");
    EXPECT_FALSE(st);
    EXPECT_NE(st.detail().find("libdoes_not_exist_vx.so"), std::string::npos);
    EXPECT_EQ(lib.symbol("x"), nullptr);

    ASSERT_TRUE(lib.open("libc.so.6"));
    EXPECT_NE(lib.symbol("strlen"), nullptr);
    EXPECT_EQ(lib.symbol("no_such_function_vx"), nullptr);
    EXPECT_NE(lib.error().find("no_such_function_vx"), std::string::npos);
}
