#include "engine/support/marker_dump.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

#include "engine/support/files.h"
#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The 13 groups every marker starts with.
std::vector<qlk::dump_group_t> predefined_groups() {
    std::vector<qlk::dump_group_t> groups;
    for (int s = 0; s <= 4; ++s)
        groups.push_back({0, 0, s, 0, {}, {}});
    for (auto [type, flag] : {std::pair{2, 1}, std::pair{2, 0}, std::pair{3, 1}, std::pair{3, 0}, std::pair{6, 0},
                                  std::pair{6, 1}, std::pair{7, 0}, std::pair{7, 1}})
        groups.push_back({type, 0, flag, 0, {}, {}});
    return groups;
}

qlk::marker_dump_t empty_marker() {
    qlk::marker_dump_t m;
    m.groups = predefined_groups();
    m.settings.overlap_base = 30;
    m.settings.overlap[0] = m.settings.overlap[1] = m.settings.overlap[2] = 85;
    m.settings.buffer[0] = m.settings.buffer[1] = m.settings.buffer[2] = 1000;
    m.settings.buffer_adjust = 1;
    return m;
}

const char* const empty_marker_text =
    "26\n101\n0\n0\n0\n\n0\n\n13\n"
    "0 0 0\n0 0 1\n0 0 2\n0 0 3\n0 0 4\n0 1 1\n0 1 0\n0 2 1\n0 2 0\n0 6 0\n0 6 1\n0 7 0\n0 7 1\n\n"
    "0\n-1\n0\n0 0\n0\n\n"
    "0\n"
    "200\n1000 200\n1000 200\n1000 1\n0\n0\n0\n0\n0\n0 0.000000 0.000000\n0 0 0\n0 0 0\n0\n";

std::string text_of(const qlk::marker_dump_t& m, const fs::path& file) {
    {
        qlk::dump_stream_t stream;
        EXPECT_TRUE(stream.open(file));
        qlk::write_marker_dump(stream, m);
    }
    return qlk_test::read_bytes(file);
}

// Entry names and contents of an archive, read back through libzip.
std::vector<std::pair<std::string, std::string>> archive_entries(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> out;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.emplace_back(st.name, data);
    }
    zip_close(archive);
    return out;
}

using MarkerDump = qlk_test::TempHome;

TEST_F(MarkerDump, EmptyMarkerLineByLine) {
    EXPECT_EQ(text_of(empty_marker(), m_root / "empty.txt"), empty_marker_text);
}

TEST_F(MarkerDump, EverySectionOfAFilledMarker) {
    qlk::marker_dump_t m;
    m.name = "AB";
    m.shapes.push_back({0, {{0, 0}, {10, -5}}, {7, 8}});
    const qlk::dump_construction_t c = {0, 100, 200, 900000, 0, 1, 0, 0, 0, 0, 0, 1000, 1000, 0, 0, 0, 0, 0, 0, 1, -1};
    qlk::dump_instance_shape_t shape;
    shape.flags_a = 0x101;
    shape.spacing[0] = 20, shape.spacing[1] = 30;
    shape.params[0] = 1, shape.params[1] = 2, shape.params[2] = 3, shape.params[3] = 4;
    shape.angle = -90.5;
    shape.mirror_x = 1;
    shape.constructions = {c};
    m.stencils.push_back({0, 0, 0, 10000000, {{1, 0, 1.5f, 0.1f, {13}, {shape}}}});
    m.groups = {{1, 1, 200000, 100000, {}, {}},
                {4, 0, 0, 0, {{3, -1, 1, 0}}, {}},
                {5, 1, 0, 0, {}, {2, 4}}};
    m.width = 150000;
    m.extent_a = 5, m.extent_b = 6;
    qlk::dump_construction_t lane{};
    lane[19] = 1, lane[20] = -1;
    m.fabrics.push_back({6, 0, {lane}});
    m.binds.push_back({{0, 0, 0, 10, 20, 45.0, 0.5, 1, 0}});
    qlk::dump_settings_t& s = m.settings;
    s.overlap_base = 30;
    s.overlap[0] = 85, s.overlap[1] = 10, s.overlap[2] = 20;
    s.buffer[0] = 1, s.buffer[1] = 2, s.buffer[2] = 3;
    s.gap_flag_a = 1, s.gap_value = 7, s.search_mode = 2, s.search_level = 3;
    s.rotation_flag = 1, s.rotation_angle_1 = 90.0, s.rotation_angle_2 = 2.5;
    s.reserved_a[0] = 1, s.reserved_a[1] = 2, s.reserved_a[2] = 3;
    s.reserved_b[0] = 4, s.reserved_b[1] = 5, s.reserved_b[2] = 6;
    s.tilt_ranges.push_back({-50000, 50000, 3});

    EXPECT_EQ(text_of(m, m_root / "filled.txt"),
              "26\n101\n0\n"
              "2\n65 66 1\n0\n2\n0 0\n10 -5\n2\n7 8\n\n"
              "1\n0 0 0\n10000000\n1\n1 0\n15000 1000\n1\n13\n1\n257 0\n20 30 1 2 3 4\n-905000 1 0 1\n"
              "0 100 200 900000 0 1 0 0 0 0 0 1000 1000 0 0 0 0 0 0\n1\n-1\n\n"
              "3\n1 5\n100000 200000\n0 3\n1\n1 3 1 \n1 4\n2 2 4 \n\n"
              "150000\n-1\n0\n5 6\n1\n6\n0\n1\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n1\n-1\n\n"
              "1\n1\n0 0 0 10 20 450000 5000 1 0\n"
              "200\n1 125\n2 135\n3 0\n1\n0\n7\n2\n3\n1 90.000000 2.500000\n1 2 3\n4 5 6\n1\n"
              "-5.000000 5.000000 3\n");
}

TEST_F(MarkerDump, ArchiveHoldsTheTextUnderItsOwnName) {
    qlk::set_time_source(qlk_test::fixed_time);
    const fs::path path = qlk::marker_dump_path("");
    EXPECT_EQ(path, debug_info_dir() / (qlk::get_program_file_name() + "__2024_05_17__12.30.45.123__qlk_dump.dat"));
    qlk::dump_marker(empty_marker(), path);
    const auto entries = archive_entries(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, path.filename().string() + "x");
    EXPECT_EQ(entries[0].second, empty_marker_text);
    EXPECT_FALSE(fs::exists(path.string() + "x"));
}

TEST_F(MarkerDump, ClimbingMarkerNameStaysInTheDumpFolder) {
    qlk::set_time_source(qlk_test::fixed_time);
    qlk::marker_dump_t m = empty_marker();
    m.name = "../../x";
    const fs::path path = qlk::marker_dump_path(m.name);
    ASSERT_FALSE(path.empty());
    qlk::dump_marker(m, path);
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(m_root))
        if (e.is_regular_file())
            files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), debug_info_dir());
    EXPECT_EQ(archive_entries(files[0]).size(), 1u);
}

TEST_F(MarkerDump, UnwritableDumpPathLeavesNothing) {
    qlk::dump_marker(empty_marker(), m_root / "missing" / "a.dat");
    EXPECT_FALSE(fs::exists(m_root / "missing"));
    qlk::dump_marker(empty_marker(), fs::path());
}

TEST(ResultRows, UnselectedRowsHideTheirPositions) {
    qlk::dump_placement_t placed{1, 1, 100, -200, 90.0, 1, 0, 0.5, 1, 2, -1};
    qlk::dump_placement_t waiting{1, 0, 2147483647, 2147483647, 45.0, 1, 1, 0, 1, 0, -1};
    const std::vector<qlk::dump_result_row_t> rows = {{0, 5, 0, {placed}}, {1, 0, -1, {waiting}}};
    std::string out;
    qlk::write_result_rows(out, rows);
    EXPECT_EQ(out,
              "1\n2\n0 5 0 1\n100 -200 900000 1 0 5000 2 1 1 1 -1\n"
              "1 0 -1 1\n0 0 0 0 0 0 0 0 1 1 -1\n");
}

TEST(DumpStream, BuffersSmallTextsAndWritesLargeOnesThrough) {
    const fs::path file = fs::temp_directory_path() / ("qlk_stream_" + std::to_string(::getpid()));
    qlk::dump_stream_t stream;
    ASSERT_TRUE(stream.open(file));
    stream.write("head\n");
    EXPECT_EQ(stream.file_writes(), 0u);
    const std::string big(5u << 20, 'b');
    stream.write(big);
    EXPECT_EQ(stream.file_writes(), 2u);  // the buffer, then the text itself
    stream.write("tail\n");
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(stream.file_writes(), 3u);
    EXPECT_EQ(qlk_test::read_bytes(file), "head\n" + big + "tail\n");
    fs::remove(file);
}

TEST_F(MarkerDump, AppendingStreamMakesItsFolderAndCanReachTheDiskAtOnce) {
    const fs::path file = m_root / "new" / "folder" / "run.com";
    qlk::dump_stream_t stream;
    ASSERT_TRUE(stream.open_append(file));
    stream.set_reopen_after_write(true);
    stream.write("1\n");
    EXPECT_EQ(qlk_test::read_bytes(file), "1\n");
    stream.write("2");
    EXPECT_TRUE(stream.close());
    ASSERT_TRUE(stream.open_append(file));
    stream.write("3");
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(qlk_test::read_bytes(file), "1\n23");
    EXPECT_FALSE(stream.open_append(fs::path()));
}

}  // namespace
