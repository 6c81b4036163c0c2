#include "engine/model/engine_params.h"

#include <string>

#include "engine/model/marker.h"
#include "engine/model/marker_settings.h"
#include "engine/model/overlap_parameters.h"
#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/time_stamp.h"

namespace qlk {

namespace {

std::string indexed(const char* key, int i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

// The defaults routine of a run start: the fields a run begins afresh,
// before the parameter file is applied.
void run_defaults(parameter_holder& h) {
    nest_params_t& n = h.nest;
    n.eff_area_factor = 1.0;
    n.eff_area_factor_max = -1.0;
    n.score_factor = 1.0;
    n.score_factor_max = -1.0;
    n.free_rotation_strategy = 0;
    n.sub_set_active = 0;
    n.sub_set_full_factor = 1.5;
    n.sub_set_suff_factor = 1.0;
    n.sub_set_randomize = 0;
    n.m11 = n.build_nfp_holes = n.m12 = n.m13 = 1;
    selection_params_init(h.selection);
    engine_params_init(h.engine);
    h.values = value_record_t{};
    n.text.clear();
    h.tilt.step = 10000;
    h.tilt.max = 5;
    geom_params_init(h.geom);
    h.debug.dump_ini_file = 0;
    n.m14 = 0;
    n.m15 = n.m16 = 1;
    n.m17 = 0.9;
    h.selection.s8 = 0;
    h.selection.s9 = 0.0;
}

void load_file(parameter_holder& h, int mode) {
    if (h.file.empty() || !file_exists(h.file))
        return;
    param_store_t store;
    load_engine_params(h, store, mode);
    // A missing key or a bad value keeps its field; nothing is reported.
    store_load(store, h.file);
}

}  // namespace

void parameter_holder_init(parameter_holder& h, overlap_parameters_t* overlap) {
    h = parameter_holder{};
    h.overlap = overlap;
    h.nest.selection = &h.selection;
    h.nest.engine = &h.engine;
    h.nest.values = &h.values;
    h.file = ini_path_in_program_dir("qlk");
}

void geom_params_init(geom_params_t& g) {
    // Fields 23 and 25 belong to the marker settings and keep their values.
    const int32_t slot = g.slot_value;
    const int32_t section_factor = g.section_factor;
    g = geom_params_t{};
    g.slot_value = slot;
    g.section_factor = section_factor;
}

void selection_params_init(selection_params_t& s) {
    const double s10 = s.s10;
    s = selection_params_t{};
    s.s10 = s10;
}

void engine_params_init(engine_params_t& e) {
    e = engine_params_t{};
}

int32_t debug_dump_flag(const marker_t& m) {
    if (m.dump_flag != 0)
        return m.dump_flag;
    return engine_support_state().log.data_dump.level > 0 ? 1 : 0;
}

void apply_marker_settings(parameter_holder& h, const marker_t& m) {
    h.marker = &m;
    nest_params_t& n = h.nest;
    n.used_cores = 0;
    n.width = m.fabrics.width;
    n.outer_width = m.fabrics.width + m.overlap_base;
    n.width_per_hundred = m.fabrics.width / 100.0;
    n.length = m.fabrics.length;
    n.area_measure = static_cast<double>(m.fabrics.length) * m.fabrics.width / 100.0;
    n.extent_a = m.fabrics.extent_a;
    n.extent_b = m.fabrics.extent_b;
    n.free_rotation_angle = free_rotation_angle(m.search_level);
    n.m1 = -1.0;
    n.eff_area_factor = 1.0;
    n.eff_area_factor_max = -1.0;
    n.m2 = -1.0;
    n.score_factor = 1.0;
    n.score_factor_max = -1.0;
    n.m3 = n.free_rotation_strategy = n.sub_set_active = 0;
    n.sub_set_full_factor = 1.5;
    n.sub_set_suff_factor = 1.0;
    n.sub_set_randomize = 0;
    n.m11 = n.build_nfp_holes = n.m12 = n.m13 = 1;

    selection_params_init(h.selection);
    h.selection.s10 = m.rotation_angle_2;
    h.selection.s7 = 0;

    n.m5 = 120.0;
    n.ln_cls_time_pr = 0.8;
    n.ln_cls_hard_th_min = 0.07;
    n.ln_cls_hard_th_max = 0.1;
    n.ln_cls_hard_eff = 0.5;
    n.m4 = 0;
    for (int32_t& v : n.m6_m10)
        v = 0;
    n.ln_cls_active = 0;

    h.values = value_record_t{};
    engine_params_init(h.engine);
    n.text.clear();
    for (int i = 0; i < 3; ++i)
        n.reserved_b[i] = m.reserved_b[i];
    n.m14 = 0;
    n.m15 = n.m16 = 1;
    n.m17 = 0.9;

    geom_params_init(h.geom);
    h.geom.slot_value = -1;
    h.geom.section_factor = -1;

    h.tilt = tilt_params_t{m.search_mode, 10000, 5};
    h.flags = search_option_flags_t{m.reserved_a[0] != 0 ? 1 : 0, m.reserved_a[1], m.reserved_a[2],
                                    m.gap_flag_a != 0 ? 1 : 0, m.gap_flag_b != 0 ? 1 : 0};
    h.classes = class_params_t{};
    if (h.overlap)
        overlap_parameters_from_marker(*h.overlap, m);
    h.debug = qlk_debug_params_t{0, debug_dump_flag(m)};
    h.debug_names = debug_names_t{};
    h.debug_names.long_name.reserve(4097);
    h.debug_names.short_name.reserve(257);
    load_run_parameters(h);
}

void load_run_parameters(parameter_holder& h) {
    h.nest.run_parameter_mark = 1;
    h.nest.run_length = h.nest.length;
    run_defaults(h);
    load_file(h, params_all);
}

void load_debug_parameters(parameter_holder& h, const marker_t& m) {
    h.debug.dump_ini_file = 0;
    h.debug.dump_dat_file = debug_dump_flag(m);
    load_file(h, params_debug_only);
}

void load_engine_params(parameter_holder& h, param_store_t& store, int mode) {
    store_init(store);
    store.name = "qlk";
    if (mode == params_all || mode == params_debug_copy) {
        nest_params_t& n = h.nest;
        param_section_t& np = store_add_section(store, "nester_params_t");
        section_add_entry(np, &n.used_cores, "np->used_cores");

        param_section_t& mp = store_add_section(store, "marker_params_t");
        section_add_entry(mp, &n.eff_area_factor, "mp->eff_area_factor");
        section_add_entry(mp, &n.eff_area_factor_max, "mp->eff_area_factor_max");
        section_add_entry(mp, &n.score_factor, "mp->score_factor");
        section_add_entry(mp, &n.score_factor_max, "mp->score_factor_max");
        section_add_entry(mp, &n.free_rotation_angle, "mp->free_rotation_angle");
        section_add_entry(mp, &n.free_rotation_strategy, "mp->free_rotation_strategy");
        section_add_entry(mp, &n.sub_set_active, "mp->sub_set_active");
        section_add_entry(mp, &n.sub_set_full_factor, "mp->sub_set_full_factor");
        section_add_entry(mp, &n.sub_set_suff_factor, "mp->sub_set_suff_factor");
        section_add_entry(mp, &n.sub_set_randomize, "mp->sub_set_randomize");

        param_section_t& nfp = store_add_section(store, "nfp_params_t");
        section_add_entry(nfp, &n.build_nfp_holes, "nfpp->build_nfp_holes");

        selection_params_t& s = h.selection;
        param_section_t& sp = store_add_section(store, "selection_params_t");
        section_add_entry(sp, &s.use_right_percent, "sp->use_right_percent");
        section_add_entry(sp, &s.right_percent, "sp->right_percent");
        section_add_entry(sp, &s.ignore_qz_x, "sp->ignore_qz_x");
        for (int i = 0; i < 10; ++i)
            section_add_entry(sp, &s.ignore_qz[i], indexed("sp->ignore_qz", i));
        section_add_entry(sp, &s.ignore_only_better, "sp->ignore_only_better");
        section_add_entry(sp, &s.boost_small_qz, "sp->boost_small_qz");
        section_add_entry(sp, &s.boost_qz_inter_area_pr, "sp->boost_qz_inter_area_pr");
        section_add_entry(sp, &s.boost_qz_factor, "sp->boost_qz_factor");
        section_add_entry(sp, &s.use_q_score, "sp->use_q_score");
        section_add_entry(sp, &s.q_score_best_qz, "sp->q_score_best_qz");
        section_add_entry(sp, &s.q_score_strategy, "sp->q_score_strategy");
        section_add_entry(sp, &s.q_score_factor, "sp->q_score_factor");
        section_add_entry(sp, &s.statistical_selection, "sp->statistical_selection");
        section_add_entry(sp, &s.stat_score_log, "sp->stat_score_log");
        section_add_entry(sp, &s.difficulty_bias, "sp->difficulty_bias");
        section_add_entry(sp, &s.dist_update_strategy, "sp->dist_update_strategy");
        section_add_entry(sp, &s.ignored_sol_count, "sp->ignored_sol_count");
        section_add_entry(sp, &s.use_acceptable_score, "sp->use_acceptable_score");
        section_add_entry(sp, &s.acceptable_score, "sp->acceptable_score");
        section_add_entry(sp, &s.select_strategy, "sp->select_strategy");
        section_add_entry(sp, &s.max_groups_count, "sp->max_groups_count");
        section_add_entry(sp, &s.use_raw_score_threshold, "sp->use_raw_score_threshold");
        section_add_entry(sp, &s.use_raw_score, "sp->use_raw_score");

        engine_params_t& e = h.engine;
        param_section_t& rp = store_add_section(store, "engine_params_t - repair procedure");
        for (int i = 0; i < 4; ++i)
            section_add_entry(rp, &e.engine_repair_init_time_pr[i], indexed("ep->engine_repair_init_time_pr", i));
        section_add_entry(rp, &e.engine_repair_rs_r_1_steps, "ep->engine_repair_rs_r_1_steps");
        section_add_entry(rp, &e.engine_repair_rs_steps, "ep->engine_repair_rs_steps");
        param_section_t& gr = store_add_section(store, "engine_params_t - grid repair procedure");
        section_add_entry(gr, &e.grid_repair_active, "ep->grid_repair_active");
        section_add_entry(gr, &e.grid_repair_time_percent, "ep->grid_repair_time_percent");
        section_add_entry(gr, &e.grid_repair_max_markers, "ep->grid_repair_max_markers");
        section_add_entry(gr, &e.grid_repair_min_steps, "ep->grid_repair_min_steps");
        section_add_entry(gr, &e.grid_repair_repeat_active, "ep->grid_repair_repeat_active");
        section_add_entry(gr, &e.grid_repair_dim, "ep->grid_repair_dim");

        param_section_t& ln = store_add_section(store, "nest_proc_params_t - ln cls");
        section_add_entry(ln, &n.ln_cls_active, "npp->ln_cls_active");
        section_add_entry(ln, &n.ln_cls_time_pr, "npp->ln_cls_time_pr");
        section_add_entry(ln, &n.ln_cls_hard_th_min, "npp->ln_cls_hard_th_min");
        section_add_entry(ln, &n.ln_cls_hard_th_max, "npp->ln_cls_hard_th_max");
        section_add_entry(ln, &n.ln_cls_hard_eff, "npp->ln_cls_hard_eff");

        geom_params_t& g = h.geom;
        param_section_t& gp = store_add_section(store, "geom_params_t");
        section_add_entry(gp, &g.simple_fig_simplif_concave_distance, "gp->simple_fig_simplif_concave_distance");
        section_add_entry(gp, &g.simple_fig_simplif_convex_distance, "gp->simple_fig_simplif_convex_distance");
        section_add_entry(gp, &g.nest_pt_red_spikes, "gp->nest_pt_red_spikes");
        section_add_entry(gp, &g.nest_spike_width, "gp->nest_spike_width");
        section_add_entry(gp, &g.nest_spike_depth, "gp->nest_spike_depth");

        param_section_t& tp = store_add_section(store, "tilt_params_t");
        section_add_entry(tp, &h.tilt.att, "tp->att");
        section_add_entry(tp, &h.tilt.step, "tp->step");
        section_add_entry(tp, &h.tilt.max, "tp->max");

        param_section_t& cp = store_add_section(store, "class_params_t");
        section_add_entry(cp, &h.classes.diam_factor, "cp->diam_factor");
        section_add_entry(cp, &h.classes.hard_percent, "cp->hard_percent");
        section_add_entry(cp, &h.classes.medium_percent, "cp->medium_percent");

        if (h.overlap)
            overlap_parameters_io(*h.overlap, store);
    }
    param_section_t& dp = store_add_section(store, "qlk_debug_params_t");
    section_add_entry(dp, &h.debug.dump_ini_file, "dbg_params->dump_ini_file");
    section_add_entry(dp, &h.debug.dump_dat_file, "dbg_params->dump_dat_file");
    sort_sections(store.sections);
}

std::filesystem::path dump_parameters(parameter_holder& h) {
    if (h.debug.dump_ini_file == 0)
        return {};
    const std::string name = make_stamped_name("ini", "ini");
    if (name.empty())
        return {};
    const std::filesystem::path path = debug_file_path(name);
    if (path.empty())
        return {};
    param_store_t store;
    load_engine_params(h, store, params_debug_copy);
    if (!store_save(store, path))
        return {};
    store_reformat_file(path);
    return path;
}

}  // namespace qlk
