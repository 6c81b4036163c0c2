// Builds pair outlines from arbitrary small integer outlines (simple or not,
// clockwise or not, with their own non-right-turn vertices marked or with
// arbitrary marks) and runs the no-fit builder on them, with the normal
// index parameters or with tiny ones that force runs, chains and grids.
// Every input must end without a crash and within the tracer's vertex
// bound; loop 0 and every hole must be closed loops whenever they exist.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/geometry/nfp_builder.h"

namespace {

constexpr size_t max_points = 48;

struct Reader {
    const uint8_t* data;
    size_t size;
    int take() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
};

bool closed_loop(const qlk::pair_outline_t& loop) {
    return loop.count() >= 3 && loop.edges.back().end == loop.edges.front().start;
}

struct Part {
    std::vector<qlk::point_t> points;
    std::vector<int32_t> marked;
    std::vector<int32_t> hull;
    qlk::pair_outline_t outline;
};

bool make_part(Reader& in, Part& part, bool own_marks) {
    const size_t count = static_cast<size_t>(in.take()) % max_points;
    for (size_t i = 0; i < count && in.size >= 2; ++i) {
        const int32_t x = static_cast<int8_t>(in.take()) * 10;
        const int32_t y = static_cast<int8_t>(in.take()) * 10;
        part.points.push_back({x, y});
    }
    if (own_marks) {
        part.marked = qlk::outline_marked_vertices(part.points);
    } else {
        const int n = in.take() % 8;
        for (int k = 0; k < n; ++k)
            part.marked.push_back(in.take() - 8);
    }
    part.hull = qlk::outline_hull_indices(part.points);
    qlk::pair_setup_t s;
    s.target = &part.outline;
    s.points = part.points;
    s.area_points = part.points;
    s.marked = part.marked;
    s.hull = part.hull;
    s.reference_area = qlk::outline_area2(part.points) / 2;
    s.pocket_callback = [](void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; };
    return qlk::pair_setup(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const int flags = in.take();
    Part moving, fixed;
    const bool ok_m = make_part(in, moving, (flags & 1) == 0);
    const bool ok_f = make_part(in, fixed, (flags & 2) == 0);
    if (!ok_m || !ok_f)
        return 0;
    qlk::nfp_builder_t* b = qlk::nfp_builder_create();
    if (!b)
        return 0;
    if (flags & 4) {
        b->params.grid_min = 4;
        b->params.per_cell = 2;
    }
    b->margin = flags >> 4;
    const bool ok = qlk::pair_compute(*b, moving.outline, fixed.outline);
    if (b->tracer.output.count() > b->tracer.vertex_bound + 1)
        std::abort();
    qlk::nfp_loop_t loop;
    if (ok) {
        if (!b->loop0_valid || !closed_loop(b->loop0) || !qlk::nfp_get_loop(*b, 0, loop))
            std::abort();
        for (int i = 0; i < qlk::nfp_hole_count(*b); ++i)
            if (!closed_loop(b->holes.holes[static_cast<size_t>(i)]) || !qlk::nfp_get_loop(*b, i + 1, loop))
                std::abort();
    } else if (b->loop0_valid || b->loop0.count() != 0 || qlk::nfp_hole_count(*b) != 0 ||
               qlk::nfp_get_loop(*b, 0, loop)) {
        std::abort();
    }
    qlk::nfp_builder_destroy(b);
    return 0;
}
