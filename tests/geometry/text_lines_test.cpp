#include "geometry/text_lines.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <string>
#include <vector>

using namespace geometry;

TEST(TextLines, BreaksAndPairs) {
    struct Row { const char* name; std::string text; std::vector<std::string> lines; };
    const Row rows[] = {
        {"empty", "", {}},
        {"one line", "abc", {"abc"}},
        {"CR LF counts once", "a\r\nb", {"a", "b"}},
        {"LF CR counts once", "a\n\rb", {"a", "b"}},
        {"two LFs make an empty line", "a\n\nb", {"a", "", "b"}},
        {"trailing break adds no line", "a\n", {"a"}},
        {"lone CR", "a\rb\rc", {"a", "b", "c"}},
        {"only a break", "\n", {""}},
        {"CR LF CR LF", "a\r\n\r\nb", {"a", "", "b"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(CountTextLines(r.text), static_cast<int>(r.lines.size()));
        for (std::size_t i = 0; i < r.lines.size(); ++i)
            EXPECT_EQ(GetTextLine(r.text, static_cast<int>(i)), r.lines[i]);
        EXPECT_EQ(GetTextLine(r.text, static_cast<int>(r.lines.size())), "");
        EXPECT_EQ(GetTextLine(r.text, -1), "");
    }
}
