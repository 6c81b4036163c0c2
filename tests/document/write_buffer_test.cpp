#include "document/write_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using document::DateTime;
using document::MemoryFile;

namespace {

std::string bytes_of(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// Writes through a buffer of the given capacity and returns what the file got.
std::string written(const std::function<void(CWriteBuffer&)>& write, int32_t capacity = 100000) {
    MemoryFile file;
    CWriteBuffer out;
    EXPECT_TRUE(out.Open(&file, capacity));
    write(out);
    EXPECT_TRUE(out.Flush());
    return file.take();
}

}  // namespace

TEST(WriteBuffer, EncodesEachValueLittleEndian) {
    struct Row {
        const char* name;
        std::function<void(CWriteBuffer&)> write;
        std::string bytes;
    };
    const Row rows[] = {
        {"char", [](CWriteBuffer& b) { b.WriteChar('V'); }, "V"},
        {"short", [](CWriteBuffer& b) { b.WriteShort(-2); }, bytes_of({0xFE, 0xFF})},
        {"int", [](CWriteBuffer& b) { b.WriteInt(0x01020304); }, bytes_of({4, 3, 2, 1})},
        {"negative long", [](CWriteBuffer& b) { b.WriteLong(-1); }, bytes_of({0xFF, 0xFF, 0xFF, 0xFF})},
        {"dword", [](CWriteBuffer& b) { b.WriteDWord(0xAAAAAAAAu); }, bytes_of({0xAA, 0xAA, 0xAA, 0xAA})},
        {"double", [](CWriteBuffer& b) { b.WriteDouble(1.0); }, bytes_of({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"point", [](CWriteBuffer& b) { b.WritePoint(CPoint(1, -1)); },
         bytes_of({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"string abc", [](CWriteBuffer& b) { b.WriteString("abc"); }, bytes_of({3, 0, 0, 0, 'a', 'b', 'c'})},
        {"empty string", [](CWriteBuffer& b) { b.WriteString(""); }, bytes_of({0, 0, 0, 0})},
        {"string in GBK", [](CWriteBuffer& b) { b.WriteString("\xE5\x94\x9B"); },  // 唛
         bytes_of({2, 0, 0, 0, 0xDF, 0xE9})},
        {"bytes", [](CWriteBuffer& b) { b.WriteBytes("xyz", 3); }, "xyz"},
        {"date-time", [](CWriteBuffer& b) { b.WriteDateTime(DateTime{2009, 3, 2, 17, 8, 5, 9, 500}); },
         bytes_of({0xD9, 7, 0, 0, 3, 0, 0, 0, 17, 0, 0, 0, 8, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(written(r.write), r.bytes);
    }
}

TEST(WriteBuffer, ValuesRoundTrip) {
    const DateTime when{2009, 3, 2, 17, 8, 5, 9, 0};
    const std::string image = written([&](CWriteBuffer& b) {
        b.WriteChar('K');
        b.WriteShort(-32768);
        b.WriteInt(-123456789);
        b.WriteDWord(0xDEADBEEFu);
        b.WriteDouble(-0.1);
        b.WriteDouble(5e300);
        b.WritePoint(CPoint(-2147483647 - 1, 2147483647));
        b.WriteDateTime(when);
        b.WriteString("\xE5\x94\x9B\xE6\x9E\xB6 mkr");  // 唛架 mkr
    });
    CReadBuffer in(image);
    char c = 0;
    int16_t s = 0;
    int32_t i = 0;
    uint32_t u = 0;
    double d1 = 0, d2 = 0;
    CPoint p;
    DateTime t;
    t.day_of_week = 6;  // not stored, so left alone
    t.milliseconds = 321;
    std::string text;
    ASSERT_TRUE(in.ReadChar(c) && in.ReadShort(s) && in.ReadInt(i) && in.ReadUInt(u) && in.ReadDouble(d1) &&
                in.ReadDouble(d2) && in.ReadPoint(p) && in.ReadDateTime(t) && in.ReadString(text));
    EXPECT_EQ(c, 'K');
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(d1, -0.1);
    EXPECT_EQ(d2, 5e300);
    EXPECT_EQ(p.x, -2147483647 - 1);
    EXPECT_EQ(p.y, 2147483647);
    EXPECT_EQ((DateTime{2009, 3, 6, 17, 8, 5, 9, 321}), t);
    EXPECT_EQ(text, "\xE5\x94\x9B\xE6\x9E\xB6 mkr");
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());
}

TEST(WriteBuffer, StringLengthRules) {
    struct Row {
        const char* name;
        std::string image;
        std::string text;
        size_t consumed;
    };
    const Row rows[] = {
        {"zero length", bytes_of({0, 0, 0, 0, 'x'}), "", 4},
        {"negative length consumes only the length", bytes_of({0xFF, 0xFF, 0xFF, 0xFF, 'x'}), "", 4},
        {"zero byte ends the text but not the record", bytes_of({4, 0, 0, 0, 'a', 0, 'b', 'c', 'x'}), "a", 8},
        {"undecodable GBK kept as Latin-1", bytes_of({1, 0, 0, 0, 0xFF}), "\xC3\xBF", 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CReadBuffer in(r.image);
        std::string text = "old";
        EXPECT_TRUE(in.ReadString(text));
        EXPECT_EQ(text, r.text);
        EXPECT_EQ(in.position(), r.consumed);
    }
}

TEST(WriteBuffer, TruncatedImageFailsAtEveryValueType) {
    struct Row {
        const char* name;
        std::string image;
        std::function<bool(CReadBuffer&)> read;
    };
    const Row rows[] = {
        {"char", "", [](CReadBuffer& b) { char v = 'z'; return b.ReadChar(v) || v != 0; }},
        {"short", "x", [](CReadBuffer& b) { int16_t v = 7; return b.ReadShort(v) || v != 0; }},
        {"int", "xyz", [](CReadBuffer& b) { int32_t v = 7; return b.ReadInt(v) || v != 0; }},
        {"dword", "xyz", [](CReadBuffer& b) { uint32_t v = 7; return b.ReadDWord(v) || v != 0; }},
        {"double", "1234567", [](CReadBuffer& b) { double v = 7; return b.ReadDouble(v) || v != 0; }},
        {"point", "1234567", [](CReadBuffer& b) { CPoint v(7, 7); return b.ReadPoint(v) || v.x != 0 || v.y != 0; }},
        {"date-time", std::string(20, '\1'),
         [](CReadBuffer& b) { DateTime v{1, 1, 1, 1}; return b.ReadDateTime(v) || v.year != 1; }},
        {"string length", "ab", [](CReadBuffer& b) { std::string v; return b.ReadString(v); }},
        {"string longer than the image", bytes_of({9, 0, 0, 0, 'a', 'b'}),
         [](CReadBuffer& b) { std::string v = "x"; return b.ReadString(v) || !v.empty(); }},
        {"huge string length", bytes_of({0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         [](CReadBuffer& b) { std::string v; return b.ReadString(v); }},
        {"bytes", "ab", [](CReadBuffer& b) { char v[3]; return b.ReadBytes(v, 3); }},
        {"skip", "ab", [](CReadBuffer& b) { return b.Skip(3); }},
        {"count past the end", bytes_of({3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
         [](CReadBuffer& b) { int32_t n = 0; return b.ReadCount(n, 4) || n != 0; }},
        {"negative count", bytes_of({0xFE, 0xFF, 0xFF, 0xFF}),
         [](CReadBuffer& b) { int32_t n = 0; return b.ReadCount(n, 1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CReadBuffer in(r.image);
        EXPECT_FALSE(r.read(in));
        EXPECT_TRUE(in.failed());
        EXPECT_FALSE(in.status());
        // A failed buffer stays failed, even for a value that would fit.
        CReadBuffer again(r.image + std::string(64, '\0'));
        again.Fail();
        int32_t v = 5;
        EXPECT_FALSE(again.ReadInt(v));
        EXPECT_EQ(v, 0);
    }
    CReadBuffer fits(bytes_of({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    int32_t n = 0;
    EXPECT_TRUE(fits.ReadCount(n, 4));
    EXPECT_EQ(n, 2);
}

TEST(WriteBuffer, FlushesBeforeAValueThatWouldFillTheBuffer) {
    MemoryFile file;
    CWriteBuffer out;
    ASSERT_TRUE(out.Open(&file, 1000));
    // 996 collected + 4 is not below 1000: the 996 bytes go out first.
    out.WriteBytes(std::string(996, 'a').data(), 996);
    EXPECT_EQ(file.writes(), 0);
    out.WriteInt(1);
    EXPECT_EQ(file.writes(), 1);
    EXPECT_EQ(file.bytes().size(), 996u);
    // A string's length and text stay together in one hand-over.
    out.WriteBytes(std::string(990, 'b').data(), 990);  // 994 collected
    out.WriteString("abc");                             // 994 + 7 >= 1000
    EXPECT_EQ(file.writes(), 2);
    EXPECT_EQ(file.bytes().size(), 996u + 994u);
    // A value larger than the whole buffer goes to the file directly.
    const std::string big(5000, 'c');
    out.WriteBytes(big.data(), big.size());
    ASSERT_TRUE(out.Flush());
    EXPECT_EQ(file.bytes(), std::string(996, 'a') + bytes_of({1, 0, 0, 0}) + std::string(990, 'b') +
                                bytes_of({3, 0, 0, 0, 'a', 'b', 'c'}) + big);
    // A second flush hands over nothing more.
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(file.bytes().size(), 996u + 4 + 990 + 7 + 5000);
}

TEST(WriteBuffer, SmallCapacityIsUsedAsAsked) {
    // Capacity 8 with 4 bytes collected: an integer (4 + 4 is not below 8)
    // sends the 4 bytes out first.
    MemoryFile file;
    CWriteBuffer out;
    ASSERT_TRUE(out.Open(&file, 8));
    EXPECT_EQ(out.capacity(), 8);
    out.WriteInt(1);
    EXPECT_EQ(file.writes(), 0);
    out.WriteInt(2);
    EXPECT_EQ(file.writes(), 1);
    EXPECT_EQ(file.bytes(), bytes_of({1, 0, 0, 0}));
    ASSERT_TRUE(out.Flush());
    EXPECT_EQ(file.bytes(), bytes_of({1, 0, 0, 0, 2, 0, 0, 0}));
}

namespace {

std::vector<size_t> g_tried;
int g_refusals = 0;

void* refuse_some(size_t size) {
    g_tried.push_back(size);
    if (g_refusals > 0) {
        --g_refusals;
        return nullptr;
    }
    return std::calloc(size, 1);
}

}  // namespace

TEST(WriteBuffer, ShrinksTenfoldWhenMemoryIsShort) {
    struct Row {
        const char* name;
        int32_t capacity;
        int refusals;
        bool ok;
        int32_t reached;
        std::vector<size_t> tried;
    };
    const Row rows[] = {
        {"second try works", 10'000'000, 1, true, 1'000'000, {10'000'001, 1'000'001}},
        {"five tries", 100'000'000, 4, true, 10'000, {100'000'001, 10'000'001, 1'000'001, 100'001, 10'001}},
        {"gives up after five", 100'000'000, 5, false, 0,
         {100'000'001, 10'000'001, 1'000'001, 100'001, 10'001}},
        {"gives up below 1000", 10'000'000, 9, false, 0, {10'000'001, 1'000'001, 100'001, 10'001, 1'001}},
    };
    std::string reference;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g_tried.clear();
        g_refusals = r.refusals;
        MemoryFile file;
        CWriteBuffer out;
        const Status opened = out.Open(&file, r.capacity, refuse_some);
        EXPECT_EQ(opened.is_ok(), r.ok);
        EXPECT_EQ(out.capacity(), r.reached);
        EXPECT_EQ(g_tried, r.tried);
        for (int i = 0; i < 30000; ++i)
            out.WriteInt(i);
        EXPECT_EQ(out.Flush(), r.ok);
        if (!r.ok) {
            EXPECT_EQ(opened.detail(), "Can not calloc Memory!(-1)");
            EXPECT_TRUE(file.bytes().empty());
            continue;
        }
        // A smaller buffer only writes more often; the content is the same.
        if (reference.empty())
            reference = file.bytes();
        EXPECT_EQ(file.bytes(), reference);
        EXPECT_EQ(file.bytes().size(), 120000u);
    }
}

TEST(WriteBuffer, ReportsAFileThatRefusesBytes) {
    struct FullDisk : document::OutputFile {
        bool Write(const char*, size_t) override { return false; }
    } disk;
    CWriteBuffer out;
    ASSERT_TRUE(out.Open(&disk, 1000));
    out.WriteInt(1);
    EXPECT_FALSE(out.Flush());
    EXPECT_TRUE(out.write_failed());
}
