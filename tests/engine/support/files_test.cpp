#include "engine/support/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

using SupportFiles = qlk_test::TempHome;

TEST_F(SupportFiles, LinesReadAlikeFromEitherEncoding) {
    const std::vector<std::string> want = {"[A]", "", "k=\xE5\xB8\x83", "last"};
    struct Row { const char* name; std::string bytes; };
    for (const Row& r : {Row{"utf-16 with crlf", qlk::encode_utf16le_text("[A]\n\nk=\xE5\xB8\x83\nlast")},
                         Row{"utf-8 with lf", "[A]\n\nk=\xE5\xB8\x83\nlast"},
                         Row{"utf-8 with bom and crlf", "\xEF\xBB\xBF[A]\r\n\r\nk=\xE5\xB8\x83\r\nlast\r\n"}}) {
        SCOPED_TRACE(r.name);
        const fs::path file = m_root / "lines.txt";
        ASSERT_TRUE(qlk::write_file_atomically(file, r.bytes));
        std::vector<std::string> lines;
        EXPECT_TRUE(qlk::read_text_lines(file, lines));
        EXPECT_EQ(lines, want);
    }
    std::vector<std::string> lines = {"stale"};
    EXPECT_FALSE(qlk::read_text_lines(m_root / "missing.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(SupportFiles, Utf16TextHasMarkAndCrLf) {
    EXPECT_EQ(qlk::encode_utf16le_text("a\n"), std::string("\xFF\xFE" "a\0\r\0\n\0", 8));
}

mode_t mode_of(const fs::path& file) {
    struct stat st{};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 0777;
}

TEST_F(SupportFiles, AtomicWriteKeepsTheModeAFileWouldHave) {
    const fs::path file = m_root / "target.ini";
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(qlk::write_file_atomically(file, "old"));
    EXPECT_EQ(mode_of(file), 0644u);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(qlk::write_file_atomically(file, "new"));
    ::umask(mask);
    EXPECT_EQ(qlk_test::read_bytes(file), "new");
    EXPECT_EQ(mode_of(file), 0640u);
    EXPECT_FALSE(qlk::write_file_atomically(m_root / "no" / "such" / "dir.ini", "x"));
}

TEST_F(SupportFiles, StateFolderAndProgramIni) {
    EXPECT_EQ(qlk::user_state_dir(), state_dir());
    EXPECT_EQ(qlk::ini_path_in_program_dir("qlk"), qlk::get_program_dir() / "qlk.ini");
    EXPECT_TRUE(qlk::dir_is_writable(m_root));
    EXPECT_FALSE(qlk::dir_is_writable(m_root / "missing"));
}

}  // namespace
