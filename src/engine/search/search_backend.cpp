#include "engine/search/search_backend.h"

#include <mutex>
#include <new>

#include "engine/search/execute_setup.h"
#include "engine/search/nesting_context.h"

namespace qlk {

namespace {

// Execute builds the nesting problem; until the placement search exists no
// run starts and every pass reports failure.
class EngineSearch final : public SearchBackend {
public:
    explicit EngineSearch(int32_t workers) : m_context(nesting_context_create(workers)) {
        if (!m_context)
            throw std::bad_alloc();
        execute_setup_init(m_setup, m_context->worker_count);
        m_setup.context = m_context.get();
        // The nester reads the library's parameter records, which every run
        // start reloads.
        nester_record_t& n = m_context->nester;
        n.selection = &m_setup.params.selection;
        n.engine = &m_setup.params.engine;
        n.lp_step = &m_setup.params.values;
    }
    // Execute clears the context's tasks first and sets them up last, once
    // the tables they read are built; slot 117 meanwhile only stores its
    // value, which the set-up then applies.
    bool build_problem(marker_t& marker) override {
        {
            std::lock_guard lock(m_state_lock);
            m_executing = true;
        }
        struct done_guard {
            EngineSearch& self;
            ~done_guard() {
                std::lock_guard lock(self.m_state_lock);
                self.m_executing = false;
            }
        } done{*this};
        return execute_setup_run(m_setup, marker) == 1;
    }
    const nesting_problem_t* problem() const override { return m_setup.setup.problem.get(); }
    int setup_stage() const override { return m_setup.stage; }
    execute_setup_t* execute_state() override { return &m_setup; }
    parameter_holder* parameters() override { return &m_setup.params; }
    bool problem_size(problem_size_t&) const override { return false; }
    // A run start reloads the run parameters and writes the debug copy when
    // asked for; the search that would then run is not built yet.
    bool start_run(const run_settings&, const callback_table_t& callbacks) override {
        m_context->callbacks = &callbacks;
        load_run_parameters(m_setup.params);
        dump_parameters(m_setup.params);
        return false;
    }
    void signal_stop() override {}
    void wait_for_run() override {}
    int run_pass(const pass_request& request, run_context_t&) override {
        return request.kind == pass_kind::moves ? 2 : 1;
    }
    int32_t max_workers() const override { return m_context->worker_count; }
    int32_t workers_in_use() const override { return m_context->active_evaluators.load(); }
    // Answered at once; the entries follow now when no run is going, else
    // at the next run's preparation, since the run's workers read them.
    void set_workers_in_use(int32_t n) override {
        set_active_evaluators(*m_context, n);
        std::lock_guard lock(m_state_lock);
        if (!m_run_going && !m_executing)
            apply_active_evaluators(*m_context);
    }
    run_context_t& best_result() override { return m_context->rows; }
    const nesting_context_t* nesting_context() const override { return m_context.get(); }

private:
    std::unique_ptr<nesting_context_t> m_context;
    execute_setup_t m_setup;
    std::mutex m_state_lock;
    bool m_run_going = false;  // set by a run start, cleared when its thread ends
    bool m_executing = false;  // while execute rebuilds the tasks
};

}  // namespace

std::unique_ptr<SearchBackend> create_search_backend(int32_t worker_count) {
    return std::make_unique<EngineSearch>(worker_count);
}

}  // namespace qlk
