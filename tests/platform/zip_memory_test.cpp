#include <gtest/gtest.h>

#include <string>

#include "platform/zip_memory.h"

using namespace platform;

TEST(ZipMemory, RoundTrip) {
    struct Row { const char* name; std::string data; };
    std::string raster(4096, '\0');
    for (size_t i = 0; i < raster.size(); ++i)
        raster[i] = static_cast<char>(i * 7 % 251);
    for (const Row& r : {Row{"empty", ""}, Row{"text", "PU0,0;PD100,100;"}, Row{"exactly two chunks", raster},
                         Row{"binary with zeros", std::string("\0\1\2\0", 4)}}) {
        SCOPED_TRACE(r.name);
        const auto packed = zip_buffer_to_memory(r.data);
        ASSERT_TRUE(packed) << packed.status().detail();
        EXPECT_EQ(packed->substr(0, 4), std::string("PK\3\4"));
        EXPECT_NE(packed->find("-"), std::string::npos);
        // The plot-file driver gives the packer 512 bytes more than the data.
        EXPECT_LE(packed->size(), r.data.size() + 512);
        const auto unpacked = unzip_first_entry_from_memory(*packed);
        ASSERT_TRUE(unpacked) << unpacked.status().detail();
        EXPECT_EQ(*unpacked, r.data);
    }
}

TEST(ZipMemory, RejectsBrokenArchives) {
    const std::string data(10000, 'x');
    const std::string packed = *zip_buffer_to_memory(data);
    struct Row { const char* name; std::string archive; uint64_t limit; };
    std::string flipped = packed;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x55);  // inside the deflated bytes
    for (const Row& r : {Row{"not an archive", "hello", 1 << 20}, Row{"cut short", packed.substr(0, packed.size() / 2), 1 << 20},
                         Row{"damaged data", flipped, 1 << 20}, Row{"larger than allowed", packed, 100}}) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(unzip_first_entry_from_memory(r.archive, r.limit));
    }
}
