#include "engine/search/search_backend.h"

#include "engine/search/problem_setup.h"

namespace qlk {

namespace {

// Stands in until the placement search exists: execute builds the nesting
// problem, but no run starts and every pass reports failure.
class NoSearch final : public SearchBackend {
public:
    explicit NoSearch(int32_t workers) : m_max_workers(workers < 1 ? 1 : workers), m_in_use(m_max_workers) {
        // No worker pool yet: the preparation runs on the calling thread.
        problem_setup_init(m_setup, 0);
    }
    ~NoSearch() override { run_context_reset(m_best); }
    bool build_problem(marker_t& marker) override {
        problem_setup_build(m_setup, marker);
        return true;
    }
    const nesting_problem_t* problem() const override { return m_setup.problem.get(); }
    bool problem_size(problem_size_t&) const override { return false; }
    bool start_run(const run_settings&, const callback_table_t&) override { return false; }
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
    problem_setup_t m_setup;
};

}  // namespace

std::unique_ptr<SearchBackend> create_search_backend(int32_t worker_count) {
    return std::make_unique<NoSearch>(worker_count);
}

}  // namespace qlk
