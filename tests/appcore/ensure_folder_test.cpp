#include "appcore/ensure_folder.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace fs = std::filesystem;
using platform::Answer;

TEST(EnsureFolder, AsksBeforeCreatingAndReportsWhatCannotBe) {
    appcore_test::TempDir dir;
    const fs::path file = dir.write("file", "x");
    struct Row {
        const char* name;
        fs::path path;
        Answer answer;
        int result;
        std::vector<int> messages;
        bool exists_after;
    };
    for (const Row& r : {
             Row{"exists", dir.path, Answer::Yes, 0, {}, true},
             Row{"created on yes", dir.path / "a" / "b", Answer::Yes, 0, {20343}, true},
             Row{"declined", dir.path / "c", Answer::No, 3, {20343}, false},
             Row{"relative", fs::path("out/plots"), Answer::Yes, 1, {20344}, false},
             Row{"empty", fs::path(), Answer::Yes, 1, {20344}, false},
             Row{"a file is in the way", file, Answer::Yes, 2, {20345}, false},
             Row{"below a file", file / "sub", Answer::Yes, 2, {20343, 20345}, false},
         }) {
        SCOPED_TRACE(r.name);
        platform::ScriptedPrompt prompt;
        prompt.answer(r.answer);
        EXPECT_EQ(appcore::EnsureFolderExists(r.path, prompt), r.result);
        EXPECT_EQ(prompt.message_ids(), r.messages);
        std::error_code ec;
        EXPECT_EQ(fs::is_directory(r.path, ec), r.exists_after);
    }
}
