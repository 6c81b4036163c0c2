#pragma once
// Plots written into a real "HPGL_VX" job and compared byte for byte with a
// reference file under the tests' data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "output/plot_job.h"
#include "platform/files.h"

namespace view_test {

// A "HPGL_VX" job of extent_x x extent_y mm on paper `paper_width` mm wide
// in pages `page_length` mm long, writing `name` into the folder.
inline std::unique_ptr<CPlotJob> make_hpgl_job(const std::filesystem::path& folder, const std::string& name,
                                               int extent_x, int extent_y, int paper_width, int page_length) {
    output::PlotSettings s;
    s.type_name = "HPGL_VX";
    s.paper_width = paper_width;
    s.page_length = page_length;
    s.join_gap = 0;
    s.output_folder = folder;
    output::PlotJobArgs a;
    a.extent_x = extent_x;
    a.extent_y = extent_y;
    a.path = name;
    a.bridge_length = 0;
    auto job = CPlotJob::Create(s, a);
    EXPECT_TRUE(job);
    return job ? std::move(*job) : nullptr;
}

// What the finished job wrote; empty (and a failure) when it failed.
inline std::string job_bytes(CPlotJob& job) {
    EXPECT_TRUE(job.status());
    const auto bytes = platform::read_file(job.GetOutPath());
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::string();
}

// Set VX_UPDATE_GOLDEN=1 to write the reference anew after a deliberate
// change, then review the difference.
inline void expect_golden_plot(const std::string& bytes, const std::filesystem::path& reference) {
    ASSERT_FALSE(bytes.empty());
    const std::filesystem::path golden = std::filesystem::path(VX_TEST_DATA_DIR) / reference;
    if (std::getenv("VX_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(platform::write_file_atomically(golden, bytes));
        return;
    }
    const auto expected = platform::read_file(golden);
    ASSERT_TRUE(expected) << "no reference plot";
    EXPECT_EQ(bytes, *expected);
}

}  // namespace view_test
