#include "controls/core/font_list.h"

#include <gtest/gtest.h>

using controls::FontKind;
using controls::FontList;

namespace {

FontList families(int count) {
    FontList list;
    for (int i = 0; i < count; ++i)
        list.AddFont("Font" + std::string(1, static_cast<char>('A' + i)), FontKind::Scalable);
    list.Fill();
    return list;
}

int index_of(const FontList& list, const std::string& name, bool recent) {
    for (size_t i = 0; i < list.entries().size(); ++i)
        if (list.entries()[i].name == name && list.entries()[i].recent == recent)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> recent_names(const FontList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries())
        if (e.recent)
            out.push_back(e.name);
    return out;
}

}  // namespace

TEST(FontList, FirstKindWinsAndOrderIgnoresCase) {
    FontList list;
    list.AddFont("beta", FontKind::Scalable);
    list.AddFont("Alpha", FontKind::Other);
    list.AddFont("beta", FontKind::Device);
    list.Fill();
    EXPECT_EQ(list.KindOf("beta"), FontKind::Scalable);
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].name, "Alpha");
}

TEST(FontList, KeepsTheSixNewestChoices) {
    FontList list = families(8);
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Font" + std::string(1, static_cast<char>('A' + i));
        const int chosen = index_of(list, name, false);
        const int selected = list.AddRecent(name, chosen);
        EXPECT_EQ(list.entries()[static_cast<size_t>(selected)].name, name);
        EXPECT_FALSE(list.entries()[static_cast<size_t>(selected)].recent) << "the chosen entry stays selected";
    }
    EXPECT_EQ(recent_names(list), (std::vector<std::string>{"FontG", "FontF", "FontE", "FontD", "FontC", "FontB"}));
    EXPECT_FALSE(list.IsRecent("FontA"));
    EXPECT_TRUE(list.IsLastRecent(5));
    EXPECT_FALSE(list.IsLastRecent(4));
    EXPECT_EQ(list.entries().size(), 14u);
}

TEST(FontList, RechosenFontMovesUp) {
    FontList list = families(4);
    list.AddRecent("FontA", index_of(list, "FontA", false));
    list.AddRecent("FontB", index_of(list, "FontB", false));
    EXPECT_EQ(list.AddRecent("FontA", index_of(list, "FontA", false)), 0);
    EXPECT_EQ(recent_names(list), (std::vector<std::string>{"FontA", "FontB"}));
    EXPECT_EQ(list.entries().size(), 6u);
    EXPECT_EQ(list.AddRecent("Nope", 3), 3);
    EXPECT_FALSE(families(3).IsLastRecent(0)) << "no recent entries, no line";
}

TEST(FontList, UnknownTypedTextIsRestored) {
    FontList list = families(2);
    EXPECT_TRUE(list.MustRestoreText("Garbage", -1));
    EXPECT_FALSE(list.MustRestoreText("FontA", -1));
    EXPECT_FALSE(list.MustRestoreText("Garbage", 0));
}
