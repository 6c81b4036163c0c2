#include "engine/model/overlap_parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/support/files.h"
#include <unistd.h>

namespace {

TEST(OverlapParameters, DerivedValues) {
    struct Row {
        const char* name;
        int32_t v;
        int32_t plus_1, minus, minus_1, square, twice, half, eighth;
    };
    for (const Row& r : {Row{"default", 30, 31, -30, -31, 900, 60, 21, 11},
                         Row{"zero", 0, 1, 0, -1, 0, 0, 0, 0},
                         Row{"one", 1, 2, -1, -2, 1, 2, 1, 0}}) {
        SCOPED_TRACE(r.name);
        qlk::overlap_parameters_t op;
        op.v = r.v;
        qlk::overlap_parameters_derive(op);
        EXPECT_EQ(op.v_plus_1, r.plus_1);
        EXPECT_EQ(op.minus_v, r.minus);
        EXPECT_EQ(op.minus_v_minus_1, r.minus_1);
        EXPECT_EQ(op.v_squared, r.square);
        EXPECT_EQ(op.two_v, r.twice);
        EXPECT_EQ(op.diag_half, r.half);
        EXPECT_EQ(op.diag_eighth, r.eighth);
    }
}

TEST(OverlapParameters, Defaults) {
    qlk::overlap_parameters_t op;
    qlk::overlap_parameters_defaults(op);
    EXPECT_EQ(op.v, 30);
    EXPECT_EQ(op.diag_half, 21);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(op.simplif_convex[k], 85);
        EXPECT_EQ(op.simplif_concave[k], 1000);
    }
}

TEST(OverlapParameters, FromMarkerClamps) {
    struct Row {
        const char* name;
        int32_t overlap, buffer;
        int32_t convex, concave;
    };
    for (const Row& r : {Row{"below both", 4, 49, 5, 50}, Row{"at the floors", 5, 50, 5, 50},
                         Row{"above both", 20000, 20000, 10000, 10000}, Row{"inside", 85, 1000, 85, 1000}}) {
        SCOPED_TRACE(r.name);
        qlk::marker_t m;
        m.overlap_base = 40;
        m.overlap_0 = m.overlap_1 = m.overlap_2 = r.overlap;
        m.buffer_0 = m.buffer_1 = m.buffer_2 = r.buffer;
        qlk::overlap_parameters_t op;
        qlk::overlap_parameters_from_marker(op, m);
        EXPECT_EQ(op.v, 40);
        EXPECT_EQ(op.v_plus_1, 41);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(op.simplif_convex[k], r.convex);
            EXPECT_EQ(op.simplif_concave[k], r.concave);
        }
        qlk::marker_release(m);
    }
}

TEST(OverlapParameters, FileKeysRoundTrip) {
    const auto dir = std::filesystem::temp_directory_path() / ("qlk_op_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "params.ini";
    qlk::overlap_parameters_t written;
    qlk::overlap_parameters_defaults(written);
    for (int k = 0; k < 3; ++k) {
        written.simplif_convex[k] = 100 + k;
        written.simplif_concave[k] = 2000 + k;
    }
    {
        qlk::param_store_t store;
        qlk::store_init(store);
        qlk::overlap_parameters_io(written, store);
        ASSERT_TRUE(qlk::store_save(store, path));
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(qlk::read_text_lines(path, lines));
    std::vector<std::string> keys;
    for (const std::string& l : lines)
        if (l.rfind("op->", 0) == 0)
            keys.push_back(l.substr(0, l.find('=')));
    EXPECT_EQ(keys, (std::vector<std::string>{"op->simplif_convex[0]", "op->simplif_concave[0]",
                                              "op->simplif_convex[1]", "op->simplif_concave[1]",
                                              "op->simplif_convex[2]", "op->simplif_concave[2]"}));
    qlk::overlap_parameters_t read;
    qlk::overlap_parameters_defaults(read);
    read.v = 12;
    {
        qlk::param_store_t store;
        qlk::store_init(store);
        qlk::overlap_parameters_io(read, store);
        EXPECT_TRUE(qlk::store_load(store, path));
    }
    EXPECT_EQ(read.v, 12);  // not a key of the file
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(read.simplif_convex[k], 100 + k);
        EXPECT_EQ(read.simplif_concave[k], 2000 + k);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
