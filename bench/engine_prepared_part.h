#pragma once
// An outline with its pairwise set-up, as the no-fit builders read a part,
// for the engine geometry benchmarks.
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_outline.h"

namespace engine_bench {

struct PreparedPart {
    std::vector<qlk::point_t> points;
    qlk::pair_outline_t outline;
    qlk::nfp_part_t view;
};

// Null when the pairwise set-up refuses the outline.
inline std::unique_ptr<PreparedPart> prepare_part(std::vector<qlk::point_t> pts) {
    auto p = std::make_unique<PreparedPart>();
    p->points = std::move(pts);
    const auto marked = qlk::outline_marked_vertices(p->points);
    const auto hull = qlk::outline_hull_indices(p->points);
    qlk::pair_setup_t s;
    s.target = &p->outline;
    s.points = p->points;
    s.area_points = p->points;
    s.marked = marked;
    s.hull = hull;
    s.reference_area = qlk::outline_area2(p->points) / 2;
    if (!qlk::pair_setup(s))
        return nullptr;
    p->view.pairwise = &p->outline;
    return p;
}

}  // namespace engine_bench
