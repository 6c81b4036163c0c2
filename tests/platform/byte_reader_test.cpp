#include "platform/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

TEST(ByteReader, ReadsLittleEndianAndFailsForGoodAtTheFirstShortRead) {
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07", 7);
    platform::ByteReader in(bytes);
    uint16_t s = 0;
    uint32_t u = 0;
    ASSERT_TRUE(in.u16(s));
    EXPECT_EQ(s, 0x0201);
    ASSERT_TRUE(in.u32(u));
    EXPECT_EQ(u, 0x06050403u);
    // One byte left: a 32-bit read fails, yields zero and does not move.
    EXPECT_FALSE(in.u32(u));
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(in.position(), 6u);
    EXPECT_TRUE(in.failed());
    uint8_t b = 9;
    EXPECT_FALSE(in.u8(b));  // the byte is there, but the record already failed
    EXPECT_EQ(b, 0);
    double d = 1.0;
    EXPECT_FALSE(in.f64(d));
    EXPECT_EQ(d, 0.0);
}

TEST(ByteReader, CountsAreBoundedByDivisionNotByAProductThatWraps) {
    const std::string bytes(64, '\0');
    const platform::ByteReader in(bytes);
    struct Row { int64_t count; size_t record; bool fits; };
    for (const Row& r : {Row{8, 8, true}, Row{9, 8, false}, Row{0, 1u << 30, true}, Row{-1, 1, false},
                         Row{int64_t{1} << 31, size_t{1} << 33, false},  // 2^64 as a product: wraps to 0
                         Row{std::numeric_limits<int32_t>::max(), 0, true}}) {
        SCOPED_TRACE(r.count);
        EXPECT_EQ(in.fits(r.count, r.record), r.fits);
    }
}

TEST(ByteReader, AllocationsBeyondTheBytesComeOutOfABudget) {
    const std::string bytes(16, '\0');
    platform::ByteReader in(bytes, 1000);
    EXPECT_TRUE(in.charge(10, 50));
    EXPECT_EQ(in.budget_left(), 500u);
    EXPECT_TRUE(in.charge(500));
    EXPECT_FALSE(in.charge(1));
    EXPECT_TRUE(in.failed());

    platform::ByteReader wrap(bytes, 1000);
    EXPECT_FALSE(wrap.charge(uint64_t{1} << 33, uint64_t{1} << 31));  // the product wraps to 0
    EXPECT_TRUE(wrap.failed());
    // The default budget grows with the file but starts well above nothing.
    EXPECT_GE(platform::ByteReader::default_budget(0), uint64_t{1} << 20);
    EXPECT_GT(platform::ByteReader::default_budget(1000), platform::ByteReader::default_budget(0));
}
