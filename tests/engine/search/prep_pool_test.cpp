#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/api/linked_engine.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/problem_setup.h"

namespace {

const auto call = []<class Fn>(int slot, auto... args) { return linked::call<Fn>(slot, args...); };

// Execute prepares the parts on the worker pool; the same marker prepared
// on one thread must give the same parts.
TEST(PrepPool, PoolBuildMatchesTheSequentialOne) {
    qlk::library_t& lib = qlk::library();
    const int32_t saved = lib.processor_count;
    lib.processor_count = 4;  // three workers, whatever the machine
    int worker_jobs = 0, seen = 0;
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VX_TEST_DATA_DIR) + "/esicup/" + name + ".json";
        if (!std::filesystem::exists(path))
            continue;
        ++seen;
        const EsicupInstance inst = read_esicup(path);
        linked::Engine engine;
        ASSERT_EQ(import_instance(inst, call), 0);
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
        const qlk::nesting_problem_t& pooled = *lib.engine->search->problem();
        ASSERT_EQ(pooled.worker_contexts.size(), 3u);
        for (const auto& c : pooled.worker_contexts)
            worker_jobs += c->jobs_run;

        qlk::problem_setup_t alone;
        qlk::problem_setup_init(alone, 0);
        qlk::problem_setup_build(alone, engine.marker());
        const qlk::nesting_problem_t& single = *alone.problem;
        ASSERT_EQ(pooled.parts.size(), single.parts.size());
        for (size_t i = 0; i < single.parts.size(); ++i) {
            EXPECT_EQ(pooled.parts[i].search_outline.points, single.parts[i].search_outline.points) << "part " << i;
            EXPECT_EQ(pooled.parts[i].fine_outline.points, single.parts[i].fine_outline.points) << "part " << i;
            EXPECT_EQ(pooled.parts[i].hull_a, single.parts[i].hull_a) << "part " << i;
        }
        qlk::problem_destroy(alone.problem);
    }
    lib.processor_count = saved;
    if (seen == 0)
        FAIL() << "benchmark instances not found under " << VX_TEST_DATA_DIR;
    EXPECT_GT(worker_jobs, 0) << "no job ran on a worker";
}

}  // namespace
