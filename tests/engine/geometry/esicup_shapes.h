#pragma once
// Test and benchmark fixtures: the outlines of the public nesting instances
// (JSON files with "data": [[x, y], ...] polygons) and synthetic star-shaped
// outlines, all as clockwise engine outlines without a repeated end point.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/geometry/point_list.h"

namespace esicup {

inline std::vector<std::vector<qlk::point_t>> load_shapes(const std::filesystem::path& path, double scale) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::vector<qlk::point_t>> shapes;
    const std::string key = "\"data\":[";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos)) {
        pos += key.size();
        std::vector<qlk::point_t> pts;
        const char* p = text.data() + pos;
        const char* end = text.data() + text.size();
        while (p < end && *p != ']') {
            double xy[2];
            for (double& v : xy) {
                while (p < end && (*p == '[' || *p == ',' || *p == ' '))
                    ++p;
                const auto r = std::from_chars(p, end, v);
                if (r.ec != std::errc())
                    return shapes;
                p = r.ptr;
            }
            pts.push_back({static_cast<int32_t>(std::lround(xy[0] * scale)), static_cast<int32_t>(std::lround(xy[1] * scale))});
            if (p < end && *p == ']')
                ++p;  // closes the pair
            if (p < end && *p == ',')
                ++p;
        }
        if (pts.size() > 1 && pts.front() == pts.back())
            pts.pop_back();
        if (pts.size() >= 3) {
            qlk::engine_normalize_polygon_start(pts);
            shapes.push_back(std::move(pts));
        }
        pos = static_cast<size_t>(p - text.data());
    }
    return shapes;
}

// The tests read the copy kept in the repository; the benchmarks, which see
// no test data folder, read the shared benchmark data.
inline std::filesystem::path data_dir() {
#ifdef VX_TEST_DATA_DIR
    return std::filesystem::path(VX_TEST_DATA_DIR) / "esicup";
#else
    return std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup";
#endif
}

// Every outline of every instance. Missing data throws: a caller that quietly
// went on with its synthetic outlines alone would check less than it claims.
inline std::vector<std::vector<qlk::point_t>> load_all(double scale) {
    std::vector<std::vector<qlk::point_t>> all;
    const std::filesystem::path dir = data_dir();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        for (auto& s : load_shapes(f, scale))
            all.push_back(std::move(s));
    if (all.empty())
        throw std::runtime_error("no instance outlines found in " + dir.string());
    return all;
}

// Clockwise star-shaped outline around (cx, cy) with radii in [r_min, r_max].
inline std::vector<qlk::point_t> star(int n, uint32_t seed, int32_t cx, int32_t cy, double r_min, double r_max) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(r_min, r_max);
    std::vector<qlk::point_t> pts;
    for (int i = 0; i < n; ++i) {
        const double t = -2 * 3.14159265358979323846 * i / n;
        const double r = radius(rng);
        pts.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(t))), cy + static_cast<int32_t>(std::lround(r * std::sin(t)))});
    }
    return pts;
}

}  // namespace esicup
