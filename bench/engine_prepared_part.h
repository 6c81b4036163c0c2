#pragma once
// An outline with its pairwise set-up, as the no-fit builders read a part,
// for the engine geometry benchmarks.
#include <memory>
#include <utility>
#include <vector>

#include "../tests/engine/geometry/nfp_fixtures.h"

namespace engine_bench {

struct PreparedPart : nfp_test::Prepared {
    qlk::nfp_part_t view;
};

// Null when the pairwise set-up refuses the outline.
inline std::unique_ptr<PreparedPart> prepare_part(std::vector<qlk::point_t> pts) {
    auto p = std::make_unique<PreparedPart>();
    if (!nfp_test::prepare(*p, std::move(pts)))
        return nullptr;
    p->view.pairwise = &p->outline;
    return p;
}

}  // namespace engine_bench
