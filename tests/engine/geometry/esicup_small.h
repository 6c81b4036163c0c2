#pragma once
// A few outlines of the public nesting instances (albano, jakobs1, shirts,
// trousers), scaled to small integers and made clockwise, and synthetic
// star-shaped outlines: small enough to live with the tests.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/geometry/primitives.h"

namespace esicup_small {

inline std::vector<std::vector<qlk::point_t>> shapes() {
    return {
        // albano item 0
        {{0, 217}, {97, 212}, {198, 226}, {218, 202}, {273, 204}, {300, 149}, {282, 136}, {282, 90}, {300, 77}, {273, 22}, {218, 24}, {198, 0}, {97, 14}, {0, 9}},
        // albano item 3
        {{0, 12}, {87, 30}, {174, 12}, {167, 0}, {87, 12}, {7, 0}},
        // albano item 5
        {{0, 66}, {94, 66}, {94, 0}, {0, 0}},
        // jakobs1 item 3
        {{0, 50}, {50, 50}, {50, 0}},
        // jakobs1 item 7
        {{0, 40}, {20, 40}, {20, 10}, {40, 10}, {40, 0}, {0, 0}},
        // jakobs1 item 12
        {{0, 60}, {60, 60}, {60, 0}, {0, 0}},
        // jakobs1 item 20
        {{0, 40}, {10, 40}, {10, 0}, {0, 0}},
        // shirts item 0
        {{-10, 20}, {-20, 30}, {-10, 40}, {-10, 50}, {0, 70}, {70, 50}, {70, 10}, {0, 0}},
        // shirts item 2
        {{0, 70}, {70, 70}, {110, 80}, {120, 40}, {110, -10}, {80, 0}, {50, 0}, {30, -10}, {30, 0}, {0, 0}},
        // shirts item 5
        {{0, 10}, {40, 10}, {40, 0}, {0, 0}},
        // trousers item 0
        {{0, 25}, {10, 25}, {20, 40}, {20, 65}, {295, 65}, {295, 10}, {165, 5}, {120, 0}, {70, -15}, {60, -5}, {0, 0}},
        // trousers item 4
        {{0, 25}, {220, 25}, {220, 0}, {0, 0}},
        // trousers item 9
        {{0, 25}, {70, 25}, {70, 0}, {0, 0}},
    };
}

// Clockwise star-shaped outline around (cx, cy) with radii in [r_min, r_max].
inline std::vector<qlk::point_t> star(int n, uint32_t seed, int32_t cx, int32_t cy, double r_min, double r_max) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(r_min, r_max);
    std::vector<qlk::point_t> pts;
    for (int i = 0; i < n; ++i) {
        const double t = -2 * 3.14159265358979323846 * i / n;
        const double r = radius(rng);
        pts.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(t))),
                       cy + static_cast<int32_t>(std::lround(r * std::sin(t)))});
    }
    return pts;
}

}  // namespace esicup_small
