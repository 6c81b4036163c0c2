#include "engine/search/problem_setup.h"

#include <new>

namespace qlk {

void problem_setup_init(problem_setup_t& s, int32_t worker_count) {
    s.problem = problem_create(worker_count);
    overlap_parameters_defaults(s.overlap);
    s.geom = geom_params_t{};
    search_state_clear(s.search_state);
}

void build_part_table(problem_setup_t& s, const marker_t& m) {
    part_table_t& t = s.part_table;
    t.marker = &m;
    t.problem = s.problem.get();
    t.builder = s.row_builder;
    part_table_build(t);
    search_state_from_part_table(s.search_state, t);
}

void problem_setup_build(problem_setup_t& s, const marker_t& m) {
    nesting_problem_t& p = *s.problem;
    overlap_parameters_from_marker(s.overlap, m);
    p.marker = &m;
    p.overlap = &s.overlap;
    p.geom = &s.geom;
    p.search_state = &s.search_state;
    p.marker_width = m.fabrics.width;
    try {
        problem_clear(p);
        search_state_clear(s.search_state);
        problem_build_shapes(p);
        build_part_table(s, m);
        set_stage_callbacks(p);
        problem_build_parts(p);
        set_part_rows(p);
    } catch (const std::bad_alloc&) {
        problem_clear(p);
        search_state_clear(s.search_state);
        part_table_clear(s.part_table);
        throw;
    }
}

}  // namespace qlk
