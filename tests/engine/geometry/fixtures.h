#pragma once
// Shared test fixtures: point lists with bounds, and one thread context's
// set of geometry workspaces linked the way the engine links them.
#include <vector>

#include "engine/geometry/corner_cutter.h"
#include "engine/geometry/outline_processor.h"

namespace geometry_test {

inline qlk::point_list_t make_list(std::vector<qlk::point_t> pts) {
    qlk::point_list_t l;
    l.points = std::move(pts);
    if (!l.points.empty())
        qlk::compute_bounds(l);
    return l;
}

struct Workspaces {
    Workspaces() {
        qlk::scanner_init(scanner);
        qlk::loop_remover_init(remover);
        scanner.repair = &remover;
        qlk::tracer_init(tracer, scanner);
        qlk::offsetter_init(offsetter, scanner, tracer, remover);
        resampler.scanner = &scanner;
        qlk::outline_processor_init(processor, scanner, remover, offsetter, resampler);
        qlk::clipper_init(clipper, scanner, remover);
        cutter.clipper = &clipper;
    }
    Workspaces(const Workspaces&) = delete;
    Workspaces& operator=(const Workspaces&) = delete;

    qlk::outline_scanner_t scanner;
    qlk::loop_remover_t remover;
    qlk::boundary_tracer_t tracer;
    qlk::outline_offsetter_t offsetter;
    qlk::outline_resampler_t resampler;
    qlk::outline_processor_t processor;
    qlk::polygon_clipper_t clipper;
    qlk::corner_cutter_t cutter;
};

}  // namespace geometry_test
