// The outline analyses of execute and of the problem set-up, over the
// ESICUP outlines at x100 and dense synthetic outlines: free rotation
// ranges (width limit 0.8 of each outline's diameter, without and with a
// length limit of 0.9), corner detection with the section processing's
// window and bend (the instance outlines resampled to about 400 points),
// and outline pockets against each outline's hull.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine/geometry/line_fit.h"
#include "engine/geometry/pair_outline.h"
#include "engine/geometry/outline_request.h"
#include "engine/search/free_rotation.h"
#include "engine/search/outline_pockets.h"

namespace {

struct Shape {
    qlk::point_list_t outline;
    qlk::outline_measures_t measures;
    std::vector<int32_t> hull;
};

std::vector<Shape> shapes(bool dense) {
    std::vector<std::vector<qlk::point_t>> raw;
    if (dense) {
        // Stretched, so that some angles fit and some do not.
        for (uint32_t seed = 0; seed < 20; ++seed) {
            std::vector<qlk::point_t> star = esicup::star(200, seed, 0, 0, 60000, 100000);
            for (qlk::point_t& p : star)
                p.y = p.y * 2 / 5;
            raw.push_back(std::move(star));
        }
    } else {
        raw = esicup::load_all(100.0);
    }
    std::vector<Shape> out;
    for (auto& pts : raw) {
        Shape s;
        s.outline.points = std::move(pts);
        qlk::compute_bounds(s.outline);
        qlk::outline_measures(s.outline, s.measures);
        s.hull = qlk::outline_hull_indices(s.outline.points);
        out.push_back(std::move(s));
    }
    return out;
}

void free_rotation_ranges(benchmark::State& state) {
    const std::vector<Shape> all = shapes(state.range(0) != 0);
    const bool with_length = state.range(1) != 0;
    qlk::rotation_work_t work;
    std::vector<qlk::interval_t> out;
    int64_t intervals = 0;
    for (auto _ : state) {
        for (const Shape& s : all) {
            work.width_limit = static_cast<int32_t>(0.8 * s.measures.diameter);
            work.length_limit = with_length ? static_cast<int32_t>(0.9 * s.measures.diameter) : 0;
            qlk::free_rotation_ranges(work, s.outline.points, out);
            intervals += static_cast<int64_t>(out.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
    state.counters["intervals/shape"] =
        static_cast<double>(intervals) / static_cast<double>(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(free_rotation_ranges)->ArgNames({"dense", "length"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// Each edge cut into pieces of at most a four-hundredth of the perimeter,
// so that the coarse instance outlines have corners to find.
std::vector<Shape> resampled(std::vector<Shape> all) {
    for (Shape& s : all) {
        const std::vector<qlk::point_t> pts = s.outline.points;
        const double step = qlk::outline_perimeter(pts) / 400;
        s.outline.points.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const qlk::point_t a = pts[i], b = pts[(i + 1) % pts.size()];
            const double len = std::sqrt(static_cast<double>(qlk::distance2(a, b)));
            const int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
            for (int k = 0; k < pieces; ++k)
                s.outline.points.push_back({a.x + static_cast<int32_t>(std::lround((b.x - a.x) * double(k) / pieces)),
                                            a.y + static_cast<int32_t>(std::lround((b.y - a.y) * double(k) / pieces))});
        }
        qlk::compute_bounds(s.outline);
    }
    return all;
}

void detect_corners(benchmark::State& state) {
    const std::vector<Shape> all = state.range(0) != 0 ? shapes(true) : resampled(shapes(false));
    qlk::corner_detector_t d;
    d.window = qlk::section_corner_window;
    d.threshold = qlk::section_corner_bend;
    int64_t corners = 0;
    for (auto _ : state) {
        for (const Shape& s : all) {
            d.outline = s.outline.points;
            qlk::detect_corners(d);
            for (int32_t c : d.corner)
                corners += c;
            benchmark::DoNotOptimize(d.bend.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
    state.counters["corners/shape"] =
        static_cast<double>(corners) / static_cast<double>(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(detect_corners)->ArgName("dense")->Arg(0)->Arg(1);

void outline_pockets(benchmark::State& state) {
    const std::vector<Shape> all = shapes(state.range(0) != 0);
    std::vector<qlk::outline_pocket_t> out;
    int64_t kept = 0;
    for (auto _ : state) {
        for (const Shape& s : all) {
            if (s.hull.size() >= s.outline.points.size())
                continue;
            qlk::outline_pocket_input_t in;
            in.outline = &s.outline;
            in.hull = s.hull;
            in.depth_scale = s.measures.diameter;
            in.area_scale = static_cast<double>(s.measures.area);
            qlk::outline_pockets(out, in);
            kept += static_cast<int64_t>(out.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
    state.counters["pockets/shape"] =
        static_cast<double>(kept) / static_cast<double>(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(outline_pockets)->ArgName("dense")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
