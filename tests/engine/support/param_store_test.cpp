#include "engine/support/param_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <limits>
#include <string>
#include <vector>

#include "engine/support/files.h"
#include "engine/support/text.h"
#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Every field type the store knows, with values at the edges of their range.
struct Record {
    uint8_t u8 = 200;
    uint16_t u16 = 65535;
    uint32_t u32 = 4294967295u;
    uint64_t u64 = std::numeric_limits<uint64_t>::max();
    int8_t i8 = -128;
    int16_t i16 = 32767;
    int32_t i32_max = 2147483647;
    int32_t i32_min = -2147483647 - 1;
    int64_t i64_max = std::numeric_limits<int64_t>::max();
    int64_t i64_min = std::numeric_limits<int64_t>::min();
    uint64_t u64_big = (uint64_t{1} << 53) + 1;  // not a double
    float f = 0.1f;
    double quarter = 0.25;
    double five = 5.0;
    double hundred = 100.0;
    double third = 1.0 / 3.0;
    double tiny = 1e-12;
    double huge = 1e300;
    std::string text = "\xE5\xB8\x83 cloth";
    std::string empty_text;
    std::u16string wide = u"wide";
    char buffer[16] = "buf";
    char16_t wide_buffer[8] = u"wb";
};

void add_record(qlk::param_store_t& store, Record& r) {
    qlk::param_section_t& ints = store_add_section(store, "int_fields");
    section_add_entry(ints, &r.u8, "u8");
    section_add_entry(ints, &r.u16, "u16");
    section_add_entry(ints, &r.u32, "u32");
    section_add_entry(ints, &r.u64, "u64");
    section_add_entry(ints, &r.i8, "i8");
    section_add_entry(ints, &r.i16, "i16");
    section_add_entry(ints, &r.i32_max, "r->i32_max");
    section_add_entry(ints, &r.i32_min, "r->i32_min");
    section_add_entry(ints, &r.i64_max, "i64_max");
    section_add_entry(ints, &r.i64_min, "i64_min");
    section_add_entry(ints, &r.u64_big, "u64_big");
    qlk::param_section_t& reals = store_add_section(store, "real_fields");
    section_add_entry(reals, &r.f, "f");
    section_add_entry(reals, &r.quarter, "quarter");
    section_add_entry(reals, &r.five, "five");
    section_add_entry(reals, &r.hundred, "hundred");
    section_add_entry(reals, &r.third, "third");
    section_add_entry(reals, &r.tiny, "tiny");
    section_add_entry(reals, &r.huge, "huge");
    qlk::param_section_t& texts = store_add_section(store, "text_fields");
    section_add_entry(texts, &r.text, "text", "the name");
    section_add_entry(texts, &r.empty_text, "empty_text");
    section_add_entry(texts, &r.wide, "wide");
    section_add_entry(texts, std::span<char>(r.buffer), "buffer");
    section_add_entry(texts, std::span<char16_t>(r.wide_buffer), "wide_buffer");
    store_add_section(store, "no_entries");
}

std::string decode_utf16le(const std::string& bytes) {
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return qlk::utf16_to_utf8(units);
}

class ParamStore : public qlk_test::TempHome {
protected:
    fs::path file() const { return m_root / "qlk.ini"; }

    bool save(Record& r) {
        qlk::param_store_t store;
        qlk::store_init(store);
        add_record(store, r);
        return qlk::store_save(store, file());
    }
    bool load(Record& r) {
        qlk::param_store_t store;
        qlk::store_init(store);
        add_record(store, r);
        return qlk::store_load(store, file());
    }
    void write_text(std::string_view text) { ASSERT_TRUE(qlk::write_file_atomically(file(), text)); }
};

TEST_F(ParamStore, SavedFileHoldsTheWrittenForms) {
    Record r;
    ASSERT_TRUE(save(r));
    const std::string bytes = qlk_test::read_bytes(file());
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = decode_utf16le(bytes);
    EXPECT_EQ(text.rfind("[APP_PARAMS_VER]\r\napp_params->ver=3\r\n[INT_FIELDS]\r\nu8=200\r\n", 0), 0u);
    for (const char* line : {"u32=4294967295\r\n", "r->i32_max=2147483647\r\n", "r->i32_min=-2147483648\r\n",
                             "u64=18446744073709551615\r\n", "i64_min=-9223372036854775808\r\n",
                             "u64_big=9007199254740993\r\n", "f=0.100000001\r\n", "quarter=0.25\r\n",
                             "five=5.0\r\n", "hundred=100.0\r\n", "third=0.3333333333333333\r\n",
                             "tiny=1e-12\r\n", "huge=1e+300\r\n", "text=\xE5\xB8\x83 cloth; the name\r\n",
                             "empty_text=#\r\n", "[TEXT_FIELDS]\r\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos);
    }
    EXPECT_EQ(text.find("NO_ENTRIES"), std::string::npos);
}

TEST_F(ParamStore, EveryValueReadsBack) {
    Record written;
    ASSERT_TRUE(save(written));
    ASSERT_TRUE(qlk::store_reformat_file(file()));
    Record read;
    read.u8 = 1, read.u16 = 1, read.u32 = 1, read.u64 = 1, read.i8 = 1, read.i16 = 1;
    read.i32_max = 1, read.i32_min = 1, read.i64_max = 1, read.i64_min = 1, read.u64_big = 1;
    read.f = 1, read.quarter = 1, read.five = 1, read.hundred = 1, read.third = 1, read.tiny = 1, read.huge = 1;
    read.text = "x", read.empty_text = "x", read.wide.assign(1, u'x');
    read.buffer[0] = 'x', read.wide_buffer[0] = u'x';
    ASSERT_TRUE(load(read));
    EXPECT_EQ(read.u8, written.u8);
    EXPECT_EQ(read.u16, written.u16);
    EXPECT_EQ(read.u32, written.u32);
    EXPECT_EQ(read.u64, written.u64);
    EXPECT_EQ(read.i8, written.i8);
    EXPECT_EQ(read.i16, written.i16);
    EXPECT_EQ(read.i32_max, written.i32_max);
    EXPECT_EQ(read.i32_min, written.i32_min);
    EXPECT_EQ(read.i64_max, written.i64_max);
    EXPECT_EQ(read.i64_min, written.i64_min);
    EXPECT_EQ(read.u64_big, written.u64_big);
    EXPECT_EQ(read.f, written.f);
    EXPECT_EQ(read.quarter, written.quarter);
    EXPECT_EQ(read.five, written.five);
    EXPECT_EQ(read.hundred, written.hundred);
    EXPECT_EQ(read.third, written.third);
    EXPECT_EQ(read.tiny, written.tiny);
    EXPECT_EQ(read.huge, written.huge);
    EXPECT_EQ(read.text, written.text);
    EXPECT_EQ(read.empty_text, "");
    EXPECT_EQ(read.wide, written.wide);
    EXPECT_STREQ(read.buffer, "buf");
    EXPECT_EQ(std::u16string(read.wide_buffer), u"wb");
}

TEST_F(ParamStore, ReformattedLayout) {
    Record r;
    ASSERT_TRUE(save(r));
    ASSERT_TRUE(qlk::store_reformat_file(file()));
    const std::string text = decode_utf16le(qlk_test::read_bytes(file()));
    EXPECT_EQ(text.rfind("[APP_PARAMS_VER]\r\n\r\napp_params->ver = 3\r\n\r\n[INT_FIELDS]\r\n\r\nu8 = 200\r\n\r\n", 0),
              0u);
    EXPECT_NE(text.find("\r\n; the name\r\ntext = \xE5\xB8\x83 cloth\r\n\r\n"), std::string::npos);
}

TEST_F(ParamStore, ReadingTrimsCommentsAndRefusesOutOfRange) {
    write_text(
        "[app_params_ver]\napp_params->VER = 3\n[INT_FIELDS]\nu8 = 256\ni8=  -12 ; why\ni16=12abc\n"
        "u32=-1\nr->i32_max=+7\n[real_fields]\nf=1e39\nquarter=inf\nfive=\t2.5e1\t\n[TEXT_FIELDS]\ntext=#\n"
        "wide=\"quoted\"\n");
    Record r;
    qlk::param_store_t store;
    qlk::store_init(store);
    add_record(store, r);
    EXPECT_FALSE(qlk::store_load(store, file()));
    struct Row { const char* name; int64_t got; int64_t want; };
    for (const Row& row : {Row{"u8 past 255 keeps its value", r.u8, 200}, Row{"comment cut", r.i8, -12},
                           Row{"trailing letters", r.i16, 32767}, Row{"negative unsigned", r.u32, 4294967295},
                           Row{"plus sign", r.i32_max, 7}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.want);
    }
    EXPECT_EQ(r.f, 0.1f);         // too large for a float
    EXPECT_EQ(r.quarter, 0.25);   // infinity refused
    EXPECT_EQ(r.five, 25.0);
    EXPECT_EQ(r.text, "");        // "#" stands for empty
    EXPECT_EQ(r.wide, u"quoted");
}

TEST(ParamEntry, ParsesTrimmedTextAndRefusesEmpty) {
    int32_t value = 0;
    qlk::param_entry_t entry;
    entry.value = &value;
    entry.type = qlk::param_i32;
    EXPECT_TRUE(qlk::entry_parse_text(entry, "  12  "));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(qlk::entry_parse_text(entry, ""));
    EXPECT_EQ(value, 12);
}

TEST_F(ParamStore, OldVersionStillFillsFields) {
    write_text("\xEF\xBB\xBF[APP_PARAMS_VER]\r\napp_params->ver=2\r\n[INT_FIELDS]\r\nu8=7\r\n");
    Record r;
    EXPECT_FALSE(load(r));
    EXPECT_EQ(r.u8, 7);
}

TEST_F(ParamStore, MissingFileReadsNothing) {
    Record r;
    EXPECT_FALSE(load(r));
    EXPECT_EQ(r.u8, 200);
    fs::create_directory(file());
    EXPECT_FALSE(load(r));
}

TEST_F(ParamStore, SaveLeavesNoTemporaryFileBehind) {
    Record r;
    ASSERT_TRUE(save(r));
    ASSERT_TRUE(qlk::store_reformat_file(file()));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_root))
        if (e.is_regular_file())
            names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"qlk.ini"});
    qlk::param_store_t empty;
    qlk::store_init(empty);
    EXPECT_FALSE(qlk::store_save(empty, m_root / "missing" / "qlk.ini"));
}

// Any finite bit pattern, subnormals included, survives text and back.
TEST(ParamEntry, RealsSurviveTheirText) {
    std::mt19937_64 random(15);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double d = std::bit_cast<double>(bits);
        float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (!std::isfinite(d) || !std::isfinite(f))
            continue;
        const double d_in = d;
        const float f_in = f;
        qlk::param_entry_t de{&d, qlk::param_double, "d", "", ""};
        qlk::param_entry_t fe{&f, qlk::param_float, "f", "", ""};
        const std::string d_text = qlk::entry_to_text(de);
        const std::string f_text = qlk::entry_to_text(fe);
        d = 0, f = 0;
        ASSERT_TRUE(qlk::entry_parse_text(de, d_text)) << d_text;
        ASSERT_TRUE(qlk::entry_parse_text(fe, f_text)) << f_text;
        ASSERT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(d_in)) << d_text;
        ASSERT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(f_in)) << f_text;
    }
}

TEST(ParamSections, SortByOrderKeyThenName) {
    std::deque<qlk::param_section_t> sections(4);
    sections[0].name = "B", sections[1].name = "A", sections[2].name = "C", sections[2].order_key = -1;
    sections[3].name = "AA";
    qlk::sort_sections(sections);
    std::vector<std::string> names;
    for (const auto& s : sections)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "AA", "B"}));
}

}  // namespace
