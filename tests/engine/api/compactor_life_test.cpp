// The library's compaction object: made by init, freed by deinit, and
// stopped through stop_nesting while a solve runs on another thread.
#include <gtest/gtest.h>

#include "../compact/lp_fixture.h"
#include "engine/compact/placement_state.h"
#include "linked_engine.h"

namespace {

using linked::call;

qlk::compactor_t* library_compactor() {
    qlk::engine_t* e = qlk::library().engine.get();
    return e ? e->compactor.get() : nullptr;
}

const int no_flags[3] = {0, 0, 0};

// One stencil with one square instance, executed: stop_nesting answers only
// on an executed marker.
void execute_one_square() {
    ASSERT_EQ(call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 1000000), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, 0.0, 0, 0), 0);
    const int points[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};
    int shape = -1;
    ASSERT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, points, 4, 0, &shape), 0);
    ASSERT_EQ(call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, 0.0, 0, 0, 0,
                                            0, 0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
}

bool any_stop_set(const qlk::compactor_t& c) {
    if (c.main->stop.load() != 0)
        return true;
    for (const auto& w : c.workers)
        if (w->stop.load() != 0)
            return true;
    return false;
}

}  // namespace

TEST(CompactorLife, InitMakesOneCompactorAndDeinitFreesIt) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
        qlk::compactor_t* c = library_compactor();
        ASSERT_NE(c, nullptr);
        const int32_t workers = qlk::library().engine->search->max_workers();
        EXPECT_EQ(c->worker_count, std::max(workers - 1, 0));
        EXPECT_EQ(static_cast<int32_t>(c->workers.size()), c->worker_count);
        EXPECT_EQ(c->main->capacity, qlk::state_capacity_step);
        EXPECT_EQ(call<qlk_void_fn>(QLK_DEINIT), 0);
        EXPECT_EQ(library_compactor(), nullptr);
        EXPECT_EQ(call<qlk_void_fn>(QLK_DEINIT), 0);  // a second deinit finds nothing to free
    }
    // Init on an initialised library replaces the engine and its compactor.
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    EXPECT_NE(library_compactor(), nullptr);
    EXPECT_EQ(call<qlk_void_fn>(QLK_DEINIT), 0);
}

TEST(CompactorLife, StopWithoutExecutedMarkerIsRefusedAndSetsNothing) {
    linked::Engine e;
    EXPECT_EQ(call<qlk_void_fn>(QLK_STOP_NESTING), 1);
    ASSERT_NE(library_compactor(), nullptr);
    EXPECT_FALSE(any_stop_set(*library_compactor()));
}

// stop_nesting from another thread ends a long solve on the main state at
// its next iteration (the solver's own stop status 5).
TEST(CompactorLife, StopNestingEndsLongSolveStress) {
    linked::Engine e;
    execute_one_square();
    qlk::compactor_t* c = library_compactor();
    ASSERT_NE(c, nullptr);
    const qlk::test::StoppedSolve r =
        qlk::test::solve_stopped_from_thread(*c->main, [] { EXPECT_EQ(call<qlk_void_fn>(QLK_STOP_NESTING), 0); });
    ASSERT_EQ(r.ok, 0) << "the solve finished before the stop";
    EXPECT_EQ(r.status, qlk::lp_solver_stopped);
    EXPECT_LT(r.latency_ms, qlk::test::stop_latency_bound_ms);
    // Every worker state saw the stop too.
    for (const auto& w : c->workers)
        EXPECT_NE(w->stop.load(), 0);
}

TEST(CompactorLife, PassAfterStopIsNotStopped) {
    linked::Engine e;
    execute_one_square();
    qlk::compactor_t* c = library_compactor();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(call<qlk_void_fn>(QLK_STOP_NESTING), 0);
    ASSERT_TRUE(any_stop_set(*c));

    // A pass that starts on the main state clears only its own stop.
    qlk::placement_state_t& s = *c->main;
    qlk::compactor_begin_pass(s);
    EXPECT_EQ(s.stop.load(), 0);
    for (const auto& w : c->workers)
        EXPECT_NE(w->stop.load(), 0);
    s.status = 0;
    qlk::test::fill_buffer(s.lp, qlk::test::large_lp(60, 3));
    ASSERT_TRUE(qlk::lp_create(s));
    qlk::lp_set_deadline(s);
    const double* x = nullptr;
    EXPECT_EQ(qlk::lp_solve(s, x), 1);
    EXPECT_EQ(s.status, 0);
    qlk::lp_holder_release(s.lp);

    // A nesting run's start clears every state's stop, whatever the run's
    // own answer.
    ASSERT_EQ(call<qlk_void_fn>(QLK_STOP_NESTING), 0);
    call<qlk_int_fn>(QLK_START_NESTING, 0);
    EXPECT_FALSE(any_stop_set(*c));
}
