#include "platform/natural_order.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;

TEST(NaturalOrder, PairsCompareBothWays) {
    struct Row { const char* first; const char* second; };
    // Each row: first < second, so second > first.
    for (const Row& r : {Row{"a2.mkr", "a10.mkr"}, Row{"a10.mkr", "a010.mkr"}, Row{"Marker", "Apple.mkr"},
                         Row{"_x", "1x"}, Row{"1x", "ax"}, Row{"_x", "ax"}, Row{"ab", "abc"},
                         Row{"ab.mkr1", "ab.mkr"}, Row{"a.mkr", "b.mkr"}, Row{"x9y", "x10a"},
                         Row{"ab", "ａｂ"}, Row{"a_b", "aab"}, Row{"a{b", "aab"}, Row{"款a", "款b"},
                         Row{"啊.mkr", "吧.mkr"}}) {
        SCOPED_TRACE(std::string(r.first) + " < " + r.second);
        EXPECT_EQ(natural_compare(r.first, r.second), -1);
        EXPECT_EQ(natural_compare(r.second, r.first), 1);
    }
}

TEST(NaturalOrder, CaseAndFullWidthDigitsCompareEqual) {
    EXPECT_EQ(natural_compare("abc.mkr", "ABC.mkr"), 0);
    // A full-width digit inside a run counts as its digit.
    EXPECT_EQ(natural_compare("a1２.mkr", "a12.mkr"), 0);
    EXPECT_EQ(natural_compare("a1２.mkr", "a9.mkr"), 1);
    // A full-width letter sorts as its letter; where it meets that same
    // ordinary letter, its name goes after at once.
    EXPECT_EQ(natural_compare("ｃ.mkr", "b.mkr"), 1);
    EXPECT_EQ(natural_compare("ａ.mkr", "b.mkr"), -1);
    EXPECT_EQ(natural_compare("ａa.mkr", "ab.mkr"), 1);
}

TEST(NaturalOrder, ExtensionCountsGbkBytes) {
    // "款" is three UTF-8 bytes but two GBK bytes: ".款x" is a dot and three bytes.
    EXPECT_TRUE(NaturalName("a.款x").has_extension());
    EXPECT_FALSE(NaturalName("a.款xy").has_extension());
    EXPECT_TRUE(NaturalName("a.mkr").has_extension());
    EXPECT_FALSE(NaturalName("a.mk").has_extension());
    EXPECT_FALSE(NaturalName("").has_extension());
}

TEST(NaturalOrder, DashKeepsVariantsBesideTheirBase) {
    EXPECT_EQ(natural_compare("ab-c.mkr", "ab.mkr"), 1);
    EXPECT_EQ(natural_compare("ab.mkr", "ab-c.mkr"), -1);
    EXPECT_EQ(natural_compare("ab-1.mkr", "ab-2.mkr"), -1);
}

TEST(NaturalOrder, SortPutsNamesInBrowserOrder) {
    std::vector<std::string> names{"b.mkr", "a10.mkr", "Marker", "A2.mkr", "a010.mkr", "_z.mkr", "1.mkr"};
    natural_sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Marker", "_z.mkr", "1.mkr", "A2.mkr", "a10.mkr", "a010.mkr",
                                               "b.mkr"}));
}

TEST(NaturalOrder, RandomNamesCompareAntisymmetrically) {
    const std::vector<std::string> pieces{"a", "B", "z", "0", "1", "9", "-", ".", "_", "~", "{", "ａ", "１", "款",
                                          ".mkr", "-1", "-x"};
    std::mt19937 rng(40);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 6);
    std::vector<NaturalName> names;
    for (int n = 0; n < 300; ++n) {
        std::string s;
        for (int k = count(rng); k > 0; --k)
            s += pieces[pick(rng)];
        names.emplace_back(s);
    }
    for (const NaturalName& x : names) {
        EXPECT_EQ(natural_compare(x, x), 0) << x.text();
        for (const NaturalName& y : names)
            ASSERT_EQ(natural_compare(x, y), -natural_compare(y, x)) << x.text() << " | " << y.text();
    }
}
