#pragma once
// The parameter records that steer the search and the evaluation, their
// defaults, how execute fills them from the marker, and the optional
// parameter file "qlk.ini" in the program folder through which every named
// field can be overridden (read at execute and at every run start, written
// as a stamped debug copy at a run start when asked for).
//
// Fields without a file key are tuning values of the search; they keep the
// order and defaults the search reads them in. The engine record's values
// are named after the run configuration fields that copy them.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/support/param_store.h"

namespace qlk {

struct marker_t;
struct overlap_parameters_t;

// 26 ints. The outline preparation reads the named ones; the parameter file
// names the five gp-> keys.
struct geom_params_t {
    int32_t g1 = 0;
    int32_t g2 = 40000;
    int32_t g3 = 1;
    int32_t g4 = 0;
    int32_t g5 = 1;
    int32_t g6 = 0;
    int32_t g7 = 1;
    int32_t simple_fig_simplif_concave_distance = 9000;
    int32_t simple_fig_simplif_convex_distance = 5000;
    int32_t g10 = 10000;
    int32_t g11 = 500;
    int32_t g12 = 100;
    int32_t analysis_limit = -1;
    int32_t section_base = -1;
    int32_t corner_mode = 0;
    int32_t corner_cross = 0;
    int32_t processing_mode = 1;  // 1 standard, 2 sections (falls back to 1), 3 spike reduction
    int32_t final_flag = 1;
    int32_t frame_clip = 0;
    int32_t nest_pt_red_spikes = 0;
    int32_t nest_spike_width = 10000;
    int32_t nest_spike_depth = 10000;
    int32_t slot_value = -1;  // s of the pairwise set-up; -1 from the marker settings
    int32_t g24 = 25000;
    int32_t section_factor = -1;  // -1 from the marker settings
    int32_t g26 = 12;
};

struct tilt_params_t {
    int32_t att = 0;  // the marker's search mode
    int32_t step = 10000;
    int32_t max = 5;
};

struct class_params_t {
    double diam_factor = 0.2;
    double hard_percent = 0.85;
    double medium_percent = 0.6;
};

struct qlk_debug_params_t {
    int32_t dump_ini_file = 0;
    int32_t dump_dat_file = 0;
};

// Five marker option flags copied for the search (not in the file).
struct search_option_flags_t {
    int32_t reserved_a1 = 0;  // 0/1
    int32_t reserved_a2 = 0;
    int32_t reserved_a3 = 0;
    int32_t gap_flag_a = 0;  // 0/1
    int32_t gap_flag_b = 0;  // 0/1
};

struct selection_params_t {
    int32_t s1 = 10;
    double s2 = 0.9;
    int32_t s3 = 0;
    double s4 = 0.7;
    int32_t s5 = 10;
    double right_percent = 0.5;
    int32_t use_right_percent = 1;
    double s6 = 5.0;
    int32_t s7 = 0;
    int32_t s8 = 0;
    double s9 = 0.0;
    double s10 = 0.0;  // the marker's rotation angle 2
    int32_t ignore_qz_x = 0;
    int32_t ignore_qz[10] = {};
    int32_t ignore_only_better = 0;
    int32_t boost_small_qz = 0;
    double boost_qz_inter_area_pr = 0.95;
    double boost_qz_factor = 2.0;
    int32_t use_q_score = 0;
    int32_t q_score_best_qz = 0;
    int32_t q_score_strategy = 0;
    double q_score_factor = 0.75;
    int32_t statistical_selection = 0;
    int32_t stat_score_log = 0;
    double difficulty_bias = 1.5;
    int32_t dist_update_strategy = 0;
    int32_t ignored_sol_count = 0;
    int32_t use_acceptable_score = 0;
    double acceptable_score = 1000.0;
    int32_t select_strategy = 0;
    int32_t max_groups_count = 5;
    int32_t use_raw_score_threshold = 1;
    int32_t use_raw_score = 1;
};

struct engine_params_t {
    int32_t tuning_0 = 0;
    int32_t tuning_1 = -1;
    int32_t enable_a = 1;
    int32_t enable_b = 1;
    int32_t enable_c = 1;
    int32_t enable_d = 1;
    int32_t enable_restart = 1;
    int32_t enable_adaptive = 1;
    int32_t a_tuning_int[2] = {10, 3};
    double a_tuning_double = 0.15;
    double calib_time1 = 5.0;  // seconds
    double calib_time2 = 15.0;
    int32_t sample_keep = 1000;
    int32_t calib_count1 = 250;
    int32_t calib_count2 = 100;
    int32_t top_samples = 5;
    double sample_floor = 0.5;
    double score_threshold[3] = {90.0, 75.0, 50.0};
    double band_base[3] = {0.5, 1.5, 2.0};
    double level_c[3] = {8.0, 2.0, 0.0};
    double level_top = 10.0;
    double level_step = 0.1;
    double phase_fraction[2] = {0.2, 0.15};
    int32_t phase_cap[2] = {120, 90};
    double subphase_fraction[3] = {0.35, 0.3, 0.2};
    double set_weight[3][3] = {{80.0, 60.0, 20.0}, {10.0, 20.0, 20.0}, {10.0, 20.0, 80.0}};
    double level_a[3] = {7.0, 3.0, 0.0};
    double level_b[3] = {9.0, 6.0, 0.0};
    double b_tuning_1[5] = {0.45, 0.6, 0.95, 0.98, 0.015};
    double b_tuning_2[3] = {1.2, 2.0, 4.0};
    double b_tuning_3[2] = {0.015, 0.05};
    double b_tuning_4[8] = {6.0, 8.0, 4.0, 6.0, 2.0, 3.0, 1.0, 2.0};
    int32_t b_tuning_5[2] = {5, 10};
    double b_tuning_6[3] = {0.1, 0.5, 1.0};
    int32_t b_tuning_7 = 5;
    double b_tuning_8[4] = {0.1, 1.0, 0.5, 0.79};
    double b_tuning_9 = 0.3;
    int32_t b_tuning_10 = 0;
    int32_t b_alt = 0;  // use_b_alt = (b_alt == 0)
    double c_tuning_1 = 0.2;
    double c_tuning_2[14] = {0.2, 1.0, 1.0, 4.0, 4.0, 6.0, 0.0, 1.0, 3.0, 4.0, 0.7, 0.7, 0.8, 0.9};
    double d_tuning_1 = 0.2;
    double d_tuning_2 = 0.5;
    int16_t d_tuning_3 = 3;
    double d_tuning_4 = 0.0;
    double d_tuning_5 = 0.05;
    int16_t d_tuning_6 = 3;
    double d_tuning_7 = 1.0;
    int32_t trigger_window[4] = {5, 4, 3, 2};
    int32_t trigger_max_gap[4] = {7, 6, 5, 4};
    int32_t trigger_min_gap[4] = {4, 3, 3, 2};
    int32_t engine_repair_init_time_pr[4] = {70, 80, 90, 100};  // repair_init_time
    int32_t probe_share[4] = {80, 70, 50, 30};
    int32_t repair_split[4][3] = {{70, 20, 10}, {50, 30, 20}, {20, 40, 40}, {10, 40, 50}};  // percent
    int32_t repair_tuning[3] = {0, 25, 2};
    int32_t engine_repair_rs_r_1_steps = 10;
    int32_t engine_repair_rs_steps = 0;
    int32_t grid_repair_active = 0;
    double grid_repair_time_percent = 0.2;
    int32_t grid_repair_max_markers = 32;
    int32_t grid_repair_min_steps = 25;
    int32_t grid_repair_repeat_active = 1;
    int32_t grid_repair_dim = 3;
};

struct value_record_t {
    int32_t v1 = 1;
    double v2 = 60.0;
    double v3 = 0.5;
};

// The nesting parameter block: the keys of the sections "marker_params_t"
// (mp->), "nester_params_t" (np->), "nfp_params_t" (nfpp->) and
// "nest_proc_params_t - ln cls" (npp->) live here.
struct nest_params_t {
    int32_t width = 0;
    int32_t outer_width = 0;
    double width_per_hundred = 0;
    int32_t run_length = 0;
    double area_measure = 0;
    int32_t length = 0;
    int32_t extent_a = 0;
    int32_t extent_b = 0;
    double m1 = -1.0;
    double eff_area_factor = 1.0;
    double eff_area_factor_max = -1.0;
    double m2 = -1.0;
    double score_factor = 1.0;
    double score_factor_max = -1.0;
    int32_t free_rotation_angle = 450000;
    int32_t m3 = 0;
    int32_t free_rotation_strategy = 0;
    int32_t sub_set_active = 0;
    double sub_set_full_factor = 1.5;
    double sub_set_suff_factor = 1.0;
    int32_t sub_set_randomize = 0;
    int32_t m4 = 0;
    double m5 = 120.0;
    int32_t m6_m10[5] = {};
    int32_t ln_cls_active = 0;
    double ln_cls_time_pr = 0.8;
    double ln_cls_hard_th_min = 0.07;
    double ln_cls_hard_th_max = 0.1;
    double ln_cls_hard_eff = 0.5;
    int32_t m11 = 1;
    int32_t build_nfp_holes = 1;
    int32_t m12 = 1;
    int32_t m13 = 1;
    int32_t used_cores = 0;
    int32_t m14 = 0;
    int32_t m15 = 1;
    int32_t m16 = 1;
    double m17 = 0.9;
    int32_t run_parameter_mark = 0;  // 1 once the run parameters were loaded
    selection_params_t* selection = nullptr;
    engine_params_t* engine = nullptr;
    value_record_t* values = nullptr;
    std::u16string text;  // up to 255 characters
    int32_t reserved_b[3] = {};
};

// The debug-name buffers of the run's debug files.
struct debug_names_t {
    std::u16string long_name;   // room for 4097
    std::u16string short_name;  // room for 257
    int32_t counters[3] = {};
};

// One per library. Points at the records that live elsewhere (the overlap
// record of the problem set-up, the marker); owns the others.
struct parameter_holder {
    overlap_parameters_t* overlap = nullptr;
    nest_params_t nest;
    debug_names_t debug_names;
    geom_params_t geom;
    tilt_params_t tilt;
    search_option_flags_t flags;
    class_params_t classes;
    const marker_t* marker = nullptr;
    qlk_debug_params_t debug;
    selection_params_t selection;
    engine_params_t engine;
    value_record_t values;
    // The parameter file; empty = none. Set to ini_path_in_program_dir("qlk")
    // by parameter_holder_init.
    std::filesystem::path file;
};

void parameter_holder_init(parameter_holder& h, overlap_parameters_t* overlap);

void geom_params_init(geom_params_t& g);
void selection_params_init(selection_params_t& s);
void engine_params_init(engine_params_t& e);

// dump_dat_file as execute sees it: the marker's dump flag, or 1 when the
// flag is 0 and the support library's data-dump log entry is active.
int32_t debug_dump_flag(const marker_t& m);

// Fills the records from the marker (execute, after the engine objects were
// reset), then load_run_parameters.
void apply_marker_settings(parameter_holder& h, const marker_t& m);
// At execute and at every run start: the defaults of the run-time fields,
// then the parameter file.
void load_run_parameters(parameter_holder& h);
// Execute's debug-only load: the debug record from the marker, then the
// debug section of the parameter file.
void load_debug_parameters(parameter_holder& h, const marker_t& m);

enum engine_params_mode : int { params_all = 0, params_debug_copy = 2, params_debug_only = 3 };
// Adds the sections and keys to a store; the caller loads or saves it.
void load_engine_params(parameter_holder& h, param_store_t& store, int mode);
// The stamped debug copy at a run start when dump_ini_file is set; the path
// written, empty when none was.
std::filesystem::path dump_parameters(parameter_holder& h);

}  // namespace qlk
