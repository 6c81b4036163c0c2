#include "engine/search/search_backend.h"

#include "engine/search/execute_setup.h"

namespace qlk {

namespace {

// Execute builds the nesting problem; until the placement search exists no
// run starts and every pass reports failure.
class EngineSearch final : public SearchBackend {
public:
    explicit EngineSearch(int32_t workers) : m_max_workers(workers < 1 ? 1 : workers), m_in_use(m_max_workers) {
        execute_setup_init(m_setup, m_max_workers);
    }
    ~EngineSearch() override { run_context_reset(m_best); }
    bool build_problem(marker_t& marker) override { return execute_setup_run(m_setup, marker) == 1; }
    const nesting_problem_t* problem() const override { return m_setup.setup.problem.get(); }
    int setup_stage() const override { return m_setup.stage; }
    execute_setup_t* execute_state() override { return &m_setup; }
    parameter_holder* parameters() override { return &m_setup.params; }
    bool problem_size(problem_size_t&) const override { return false; }
    // A run start reloads the run parameters and writes the debug copy when
    // asked for; the search that would then run is not built yet.
    bool start_run(const run_settings&, const callback_table_t&) override {
        load_run_parameters(m_setup.params);
        dump_parameters(m_setup.params);
        return false;
    }
    void signal_stop() override {}
    void wait_for_run() override {}
    int run_pass(const pass_request& request, run_context_t&) override {
        return request.kind == pass_kind::moves ? 2 : 1;
    }
    int32_t max_workers() const override { return m_max_workers; }
    int32_t workers_in_use() const override { return m_in_use; }
    void set_workers_in_use(int32_t n) override { m_in_use = n; }
    run_context_t& best_result() override { return m_best; }

private:
    int32_t m_max_workers;
    int32_t m_in_use;
    run_context_t m_best;
    execute_setup_t m_setup;
};

}  // namespace

std::unique_ptr<SearchBackend> create_search_backend(int32_t worker_count) {
    return std::make_unique<EngineSearch>(worker_count);
}

}  // namespace qlk
