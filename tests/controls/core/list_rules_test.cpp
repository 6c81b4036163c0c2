#include "controls/core/list_rules.h"

#include <gtest/gtest.h>

using controls::DragListLine;

namespace {

std::vector<DragListLine> lines(int count) {
    std::vector<DragListLine> out;
    for (int i = 0; i < count; ++i)
        out.push_back({"line" + std::to_string(i), static_cast<uint32_t>(i)});
    return out;
}

std::vector<std::string> texts(const std::vector<DragListLine>& l) {
    std::vector<std::string> out;
    for (const auto& line : l)
        out.push_back(line.text);
    return out;
}

}  // namespace

TEST(ColorList, ItemShowsEntryOfItsVisualCell) {
    EXPECT_EQ(controls::color_list_entry(0), 0);
    EXPECT_EQ(controls::color_list_entry(1), 8);
    EXPECT_EQ(controls::color_list_entry(8), 1);
    EXPECT_EQ(controls::color_list_entry(63), 63);
    EXPECT_EQ(controls::color_list_entry(9), 9);
}

TEST(DragList, InverseColour) {
    const uint32_t rgb = 0 | (255u << 8) | (128u << 16);
    EXPECT_EQ(controls::inverse_color(rgb), 255u | (0u << 8) | (127u << 16));
}

TEST(DragList, DropRules) {
    struct Row {
        const char* name;
        int drag, drop, locked;
        std::vector<std::string> order;
        bool moved;
        int selected;
    };
    for (const Row& r : {
             Row{"line 3 onto 1", 3, 1, 0, {"line0", "line3", "line1", "line2", "line4"}, true, 1},
             Row{"line 1 onto 4", 1, 4, 0, {"line0", "line2", "line3", "line1", "line4"}, true, 3},
             Row{"locked first line stays", 0, 3, 0, {"line0", "line1", "line2", "line3", "line4"}, false, -1},
             Row{"nothing above the line after the locked", 3, 0, 0, {"line0", "line1", "line2", "line3", "line4"},
                 false, -1},
             Row{"below the last line", 2, -1, 0, {"line0", "line1", "line2", "line3", "line4"}, false, -1},
             Row{"onto itself", 2, 2, 0, {"line0", "line1", "line2", "line3", "line4"}, false, -1},
             Row{"at the end after scrolling", 1, 5, 0, {"line0", "line2", "line3", "line4", "line1"}, true, 4},
             Row{"past the end refused", 1, 9, 0, {"line0", "line1", "line2", "line3", "line4"}, false, -1},
         }) {
        SCOPED_TRACE(r.name);
        auto l = lines(5);
        const auto outcome = controls::drop_line(l, r.drag, r.drop, r.locked);
        EXPECT_EQ(texts(l), r.order);
        EXPECT_EQ(outcome.moved, r.moved);
        EXPECT_EQ(outcome.selected, r.selected);
    }
    auto l = lines(5);
    controls::drop_line(l, 3, 1, 0);
    EXPECT_EQ(l[1].color, 3u) << "the colour moves with its line";
}

TEST(DragList, AutoScroll) {
    EXPECT_EQ(controls::auto_scroll_period(40, 16), 83);
    EXPECT_EQ(controls::auto_scroll_period(5, 16), 250);
    EXPECT_EQ(controls::auto_scroll_period(20, 16), 125);
    EXPECT_EQ(controls::auto_scroll_period(20, 0), 250 / 21);

    // Scrolling down stops at the end; up stops at the first line.
    int drop = 3;
    for (int tick = 0; tick < 5; ++tick)
        drop = controls::scroll_drop_index(drop, 5, true);
    EXPECT_EQ(drop, 5);
    EXPECT_EQ(controls::scroll_drop_index(-1, 5, true), 5);
    EXPECT_EQ(controls::scroll_drop_index(-1, 5, false), 4);
    EXPECT_EQ(controls::scroll_drop_index(0, 5, false), 0);
}
