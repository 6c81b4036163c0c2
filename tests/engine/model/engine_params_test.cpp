#include "engine/model/engine_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/marker.h"
#include "engine/model/overlap_parameters.h"
#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/temp_home.h"
#include "engine/support/text.h"

using namespace qlk;

namespace {

class EngineParams : public qlk_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        parameter_holder_init(h, &overlap);
        h.file = m_root / "qlk.ini";
        m.begun = 1;
        m.search_mode = 1;
        m.search_level = 0;
    }
    void TearDown() override {
        marker_release(m);
        TempHome::TearDown();
    }
    void write_file(const std::string& text) { ASSERT_TRUE(write_file_atomically(h.file, text)); }

    overlap_parameters_t overlap;
    parameter_holder h;
    marker_t m;
};

bool same_geom(const geom_params_t& a, const geom_params_t& b) {
    static_assert(sizeof(geom_params_t) == 26 * sizeof(int32_t));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(EngineParams, DefaultsWithoutAFile) {
    apply_marker_settings(h, m);
    EXPECT_EQ(h.nest.free_rotation_angle, 450000);
    EXPECT_EQ(h.tilt.att, 1);
    EXPECT_EQ(h.tilt.step, 10000);
    EXPECT_EQ(h.tilt.max, 5);
    EXPECT_EQ(h.selection.max_groups_count, 5);
    EXPECT_EQ(h.engine.grid_repair_dim, 3);
    EXPECT_EQ(h.nest.run_parameter_mark, 1);
    EXPECT_EQ(h.geom.slot_value, -1);
    EXPECT_EQ(h.geom.section_factor, -1);
    EXPECT_EQ(h.geom.g24, 25000);
    EXPECT_EQ(h.geom.g26, 12);
    EXPECT_EQ(h.engine.phase_cap[1], 90);
    EXPECT_DOUBLE_EQ(h.engine.score_threshold[2], 50.0);
    EXPECT_EQ(h.engine.repair_split[3][2], 50);
    EXPECT_EQ(h.engine.d_tuning_6, 3);
    EXPECT_EQ(h.debug.dump_dat_file, 0);
    EXPECT_EQ(overlap.v, 30);

    m.search_level = 3;
    m.dump_flag = 2;
    m.reserved_a[0] = 7;
    m.gap_flag_b = 4;
    apply_marker_settings(h, m);
    EXPECT_EQ(h.nest.free_rotation_angle, 100000);
    EXPECT_EQ(h.debug.dump_dat_file, 2);
    EXPECT_EQ(h.flags.reserved_a1, 1);
    EXPECT_EQ(h.flags.gap_flag_b, 1);
}

// A file value replaces only its field, also after a run start's defaults;
// a value that does not parse keeps the field.
TEST_F(EngineParams, FileOverridesNamedFields) {
    write_file("[GEOM_PARAMS_T]\r\ngp->nest_spike_width = 20000\r\n"
               "[marker_params_t]\r\nmp->free_rotation_angle=123\r\n"
               "[SELECTION_PARAMS_T]\r\nsp->max_groups_count=many\r\nsp->ignore_qz[9]=4\r\n");
    apply_marker_settings(h, m);
    geom_params_t want;
    want.nest_spike_width = 20000;
    EXPECT_TRUE(same_geom(h.geom, want));
    EXPECT_EQ(h.nest.free_rotation_angle, 123);
    EXPECT_EQ(h.selection.max_groups_count, 5);
    EXPECT_EQ(h.selection.ignore_qz[9], 4);

    h.geom.nest_spike_width = 1;
    h.selection.ignore_qz[9] = 0;
    load_run_parameters(h);
    EXPECT_TRUE(same_geom(h.geom, want));
    EXPECT_EQ(h.selection.ignore_qz[9], 4);
    EXPECT_EQ(h.nest.free_rotation_angle, 123);

    // Fields outside the defaults routine keep what the last load gave them.
    std::filesystem::remove(h.file);
    load_run_parameters(h);
    EXPECT_EQ(h.nest.free_rotation_angle, 123);
    EXPECT_EQ(h.geom.nest_spike_width, 10000);
    EXPECT_EQ(h.selection.ignore_qz[9], 0);
}

TEST_F(EngineParams, DebugSectionAlone) {
    load_debug_parameters(h, m);
    EXPECT_EQ(h.debug.dump_dat_file, 0);
    write_file("[QLK_DEBUG_PARAMS_T]\ndbg_params->dump_dat_file=1\n"
               "[GEOM_PARAMS_T]\ngp->nest_spike_width=20000\n");
    h.debug.dump_ini_file = 1;
    load_debug_parameters(h, m);
    EXPECT_EQ(h.debug.dump_dat_file, 1);
    EXPECT_EQ(h.debug.dump_ini_file, 0);
    EXPECT_EQ(h.geom.nest_spike_width, 10000);
}

// The debug copy is one stamped ".ini" per call in the debug folder, with
// upper-case section headers, and loads back to the same values.
TEST_F(EngineParams, DebugCopyLoadsBack) {
    apply_marker_settings(h, m);
    EXPECT_TRUE(dump_parameters(h).empty());
    h.debug.dump_ini_file = 1;
    h.geom.nest_spike_depth = 777;
    h.selection.q_score_factor = 0.125;
    h.engine.engine_repair_init_time_pr[2] = 11;
    h.classes.hard_percent = 0.5;
    overlap.simplif_concave[2] = 4321;
    h.nest.used_cores = 3;

    const std::filesystem::path first = dump_parameters(h);
    const std::filesystem::path second = dump_parameters(h);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.extension(), ".ini");
    EXPECT_EQ(first.parent_path().filename(), "debug_info");

    std::vector<std::string> lines;
    ASSERT_TRUE(read_text_lines(first, lines));
    std::vector<std::string> headers;
    for (const std::string& l : lines)
        if (!l.empty() && l.front() == '[')
            headers.push_back(l);
    EXPECT_EQ(headers.size(), 13u);
    for (const char* name : {"[GEOM_PARAMS_T]", "[ENGINE_PARAMS_T - GRID REPAIR PROCEDURE]",
                                    "[NEST_PROC_PARAMS_T - LN CLS]", "[QLK_DEBUG_PARAMS_T]",
                                    "[OVERLAP_PARAMETERS_T]"})
        EXPECT_NE(std::find(headers.begin(), headers.end(), name), headers.end()) << name;

    overlap_parameters_t overlap2;
    parameter_holder other;
    parameter_holder_init(other, &overlap2);
    other.file = first;
    param_store_t store;
    load_engine_params(other, store, params_all);
    EXPECT_TRUE(store_load(store, first));
    EXPECT_EQ(other.geom.nest_spike_depth, 777);
    EXPECT_DOUBLE_EQ(other.selection.q_score_factor, 0.125);
    EXPECT_EQ(other.engine.engine_repair_init_time_pr[2], 11);
    EXPECT_DOUBLE_EQ(other.classes.hard_percent, 0.5);
    EXPECT_EQ(overlap2.simplif_concave[2], 4321);
    EXPECT_EQ(other.nest.used_cores, 3);
    EXPECT_EQ(other.debug.dump_ini_file, 1);
    EXPECT_EQ(other.tilt.att, 1);
}

}  // namespace
