#include "engine/search/prep_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/pair_outline.h"
#include "engine/search/nesting_problem.h"

namespace qlk {

namespace {

const geom_params_t default_geom{};

// The straightening of a stencil outline by the tilt ranges is not built
// yet; it reports no success, so the entry's own outline is prepared.
void straighten_outline(straightening_t& s) {
    s.success = 0;
    s.result.points.clear();
}

void store_outline(point_list_t& target, outline_measures_t& metrics, const point_list_t& result) {
    target.points.reserve(result.points.size() + 2);
    target.points.assign(result.points.begin(), result.points.end());
    target.min_x = result.min_x;
    target.min_y = result.min_y;
    target.max_x = result.max_x;
    target.max_y = result.max_y;
    if (target.points.empty())
        metrics = outline_measures_t{};
    else
        outline_measures(target, metrics);
}

// The closed outline a processing step produced is usable: at least three
// points, clockwise, not crossing itself.
bool usable_closed(const point_list_t& l) {
    return l.count() >= 3 && outline_is_clockwise(l.points) && !outline_self_intersects(l.points, 1);
}

}  // namespace

void prep_context_init(prep_context_t& c, nesting_problem_t* problem) {
    c.id = c.thread = -1;
    c.problem = problem;
    c.jobs.clear();
    c.jobs.reserve(32);
    c.jobs_run = 0;
    c.kind = job_outline;
    c.scratch.points.reserve(128);
    scanner_init(c.scanner);
    loop_remover_init(c.remover);
    c.scanner.repair = &c.remover;
    tracer_init(c.tracer, c.scanner);
    offsetter_init(c.offsetter, c.scanner, c.tracer, c.remover);
    c.resampler.scanner = &c.scanner;
    outline_processor_init(c.processor, c.scanner, c.remover, c.offsetter, c.resampler);
    c.sections.processor = &c.processor;
    clipper_init(c.clipper, c.scanner, c.remover);
    c.frame.clipper = &c.clipper;
    c.frame.scanner = &c.scanner;
    c.frame.margin = 10;
    c.repair.remover = &c.remover;
    c.repair.scanner = &c.scanner;
    c.min_area_percent = 10;
    c.important_area_percent = 33;
    c.part_data = part_data_worker_t{};
}

void prep_context_free(prep_context_t& c) {
    c.jobs.clear();
    c.jobs.shrink_to_fit();
    c.loop_set.clear();
    c.loop_set.shrink_to_fit();
    c.straightening = straightening_t{};
    c.source = shape_entry_t{};
}

void convert_tilt_ranges(nesting_problem_t& p) {
    auto convert = [&](prep_context_t& c) {
        c.straightening.ranges.clear();
        if (!p.marker)
            return;
        for (int32_t k = 0; k < p.marker->tilt_ranges.count; ++k) {
            const tilt_range_t& r = p.marker->tilt_ranges.items[k];
            c.straightening.ranges.push_back({r.from / 10000.0 * std::numbers::pi / 180.0,
                                              r.to / 10000.0 * std::numbers::pi / 180.0, r.steps});
        }
    };
    convert(p.main_context);
    for (auto& w : p.worker_contexts)
        convert(*w);
}

void prepare_part_outline(prep_context_t& c, int32_t part_index) {
    nesting_problem_t& p = *c.problem;
    problem_part_t& part = p.parts[static_cast<size_t>(part_index)];
    const shape_entry_t& e = p.shape_entries[static_cast<size_t>(part.entry)];
    const shape_entry_t* source = &e;
    straightening_t& s = c.straightening;
    if (e.variant == variant_stencil && !s.ranges.empty() && e.kind == shape_kind_closed && e.outline.count() >= 3) {
        copy_outline(s.source, e.outline);
        const int64_t w = e.outline.max_x - int64_t{e.outline.min_x}, h = e.outline.max_y - int64_t{e.outline.min_y};
        const double diagonal = std::sqrt(static_cast<double>(w * w + h * h));
        s.diagonal = static_cast<int32_t>(std::min(diagonal, 2147483646.0)) + (diagonal >= 0 ? 1 : 0);
        build_segments(s.source, 1, s.edges);
        s.marked_vertices = e.marked_vertices;
        straighten_outline(s);
        if (s.success) {
            c.source.variant = e.variant;
            c.source.kind = e.kind;
            copy_outline(c.source.outline, s.result);
            source = &c.source;
        }
    }
    prepare_outline_variant(c, part, *source, 1);
    prepare_outline_variant(c, part, *source, 0);
    if (part.kind == shape_kind_closed)
        compute_part_hulls(part);
}

void prepare_outline_variant(prep_context_t& c, problem_part_t& part, const shape_entry_t& source, int which) {
    nesting_problem_t& p = *c.problem;
    const geom_params_t& g = p.geom ? *p.geom : default_geom;
    point_list_t& target = which == 1 ? part.search_outline : part.fine_outline;
    outline_measures_t& metrics = which == 1 ? part.search_metrics : part.fine_metrics;
    if (source.kind == shape_kind_closed && source.outline.count() >= 3) {
        outline_request_t r;
        r.source = &source.outline;
        r.closed_flag = 1;
        r.section_base = g.section_base;
        r.final_flag = g.final_flag;
        if (which == 1) {
            const int v = std::clamp(source.variant, 0, 2);
            r.convex_tol = p.overlap ? p.overlap->simplif_convex[v] : 85;
            r.concave_tol = p.overlap ? p.overlap->simplif_concave[v] : 1000;
            r.mode = g.processing_mode;
            r.analysis_limit = g.analysis_limit;
            r.section_factor = g.section_factor;
            r.corner_mode = g.corner_mode;
            r.corner_cross = g.corner_cross;
        } else {
            r.convex_tol = r.concave_tol = 3000;
            r.mode = request_mode_standard;
            r.analysis_limit = -1;
            r.section_factor = 0;
            r.corner_mode = r.corner_cross = 0;
        }
        if (g.nest_pt_red_spikes == 1) {
            outline_request_t spikes = r;
            spikes.mode = request_mode_spikes;
            spikes.convex_tol = g.nest_spike_width;
            spikes.concave_tol = g.nest_spike_depth;
            point_list_t copy = source.outline;
            if (process_outline_entry(c.processor, outline_entry_of(spikes, copy)) && c.processor.result.count() >= 3) {
                copy_outline(c.scratch, c.processor.result);
                r.source = &c.scratch;
            }
        }
        process_outline_request(c.sections, r);
        point_list_t result = c.processor.result;
        if (result.count() >= 3)
            scan_outline_with_tolerance(1, 10000, 1, request_angle_tolerance, c.scanner, result);
        if (result.count() < 3)
            copy_outline(result, source.outline);
        compute_bounds(result);
        if (g.frame_clip) {
            clip_outline_to_frame(c.frame, result, source.outline);
            if (c.frame.outline.count() >= 3)
                result = c.frame.outline;
        }
        if (analyse_defects(c.repair, result) > 0) {
            while (c.repair.defects > 0 && repair_step(c.repair)) {
            }
            if (c.repair.defects == 0) {
                result = c.repair.outline;
                scan_outline(c.scanner, result, 1);
                if (result.count() >= 3)
                    compute_bounds(result);
            }
        }
        // The processing keeps outlines clockwise and simple; should a step
        // leave it otherwise, the source outline stands in.
        if (!usable_closed(result) && usable_closed(source.outline))
            copy_outline(result, source.outline);
        store_outline(target, metrics, result);
    } else {
        copy_outline(target, source.outline);
        if (!target.points.empty())
            compute_bounds(target);
        store_outline(target, metrics, point_list_t(target));
        metrics.area = 0;
    }
    if (which == 1) {
        part.kind = source.kind;
        part.ref_x = target.min_x;
        part.ref_y = target.min_y;
        part.variant = source.variant;
    } else {
        part.fine_kind = source.kind;
    }
}

void compute_part_hulls(problem_part_t& part) {
    const std::span<const point_t> pts = part.search_outline.points;
    part.hull_b = outline_hull_indices(pts);
    part.hull_a = outline_marked_vertices(pts);
    part.reference_area = static_cast<int64_t>(outline_area2(pts));
}

}  // namespace qlk
