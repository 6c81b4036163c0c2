#include "engine/compact/lp_wrapper.h"

#include <coin/ClpEventHandler.hpp>
#include <coin/ClpPresolve.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>
#include <coin/CoinTime.hpp>

#include <cmath>
#include <new>

#include "engine/compact/placement_state.h"

namespace qlk {

// The solver keeps its own clone of a registered handler, so the stopper
// carries a pointer to the flag rather than the flag itself.
class ClpStopper : public ClpEventHandler {
public:
    ClpStopper(ClpSimplex* model, const std::atomic<int32_t>* stop) : ClpEventHandler(model), m_stop(stop) {}
    // -1 lets the solver go on; 0 ends the solve with status 5.
    int event(Event) override {
        return m_stop && m_stop->load(std::memory_order_relaxed) != 0 ? 0 : -1;
    }
    ClpEventHandler* clone() const override { return new ClpStopper(*this); }

private:
    const std::atomic<int32_t>* m_stop;
};

lp_holder_t::lp_holder_t() = default;
lp_holder_t::~lp_holder_t() { lp_holder_release(*this); }

bool lp_buffer_create(lp_holder_t& holder, int32_t max_rows, int32_t columns, int32_t max_elements) {
    holder.buffer.reset();
    if (max_rows < 0 || columns < 0 || max_elements < 0)
        return false;
    try {
        auto b = std::make_unique<lp_buffer_t>();
        b->column_count = columns;
        b->elements.assign(static_cast<size_t>(max_elements), 0.0);
        b->columns.assign(static_cast<size_t>(max_elements), 0);
        b->row_starts.assign(static_cast<size_t>(max_rows) + 1, 0);
        b->row_lower.assign(static_cast<size_t>(max_rows), 0.0);
        b->row_upper.assign(static_cast<size_t>(max_rows), 0.0);
        b->column_lower.assign(static_cast<size_t>(columns), 0.0);
        b->column_upper.assign(static_cast<size_t>(columns), 0.0);
        b->objective.assign(static_cast<size_t>(columns), 0.0);
        holder.buffer = std::move(b);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool lp_begin_row(lp_buffer_t& buffer) {
    if (buffer.full || static_cast<size_t>(buffer.row_count) >= buffer.row_lower.size()) {
        buffer.full = true;
        return false;
    }
    buffer.row_starts[static_cast<size_t>(buffer.row_count)] = buffer.element_count;
    ++buffer.row_count;
    return true;
}

bool lp_add_coef(lp_buffer_t& buffer, int32_t column, double coefficient) {
    if (!(std::fabs(coefficient) >= lp_smallest_coef))
        return true;
    if (buffer.full || buffer.row_count == 0 || column < 0 || column >= buffer.column_count ||
        static_cast<size_t>(buffer.element_count) >= buffer.elements.size()) {
        buffer.full = true;
        return false;
    }
    buffer.elements[static_cast<size_t>(buffer.element_count)] = coefficient;
    buffer.columns[static_cast<size_t>(buffer.element_count)] = column;
    ++buffer.element_count;
    return true;
}

void lp_set_row_bounds(lp_buffer_t& buffer, double lower, double upper) {
    if (buffer.row_count == 0)
        return;
    buffer.row_lower[static_cast<size_t>(buffer.row_count - 1)] = lower;
    buffer.row_upper[static_cast<size_t>(buffer.row_count - 1)] = upper;
}

bool lp_add_row(lp_buffer_t& buffer, std::initializer_list<lp_term_t> terms, double lower, double upper) {
    if (!lp_begin_row(buffer))
        return false;
    bool ok = true;
    for (const lp_term_t& t : terms)
        ok = lp_add_coef(buffer, t.column, t.coefficient) && ok;
    lp_set_row_bounds(buffer, lower, upper);
    return ok;
}

bool lp_model_create(lp_holder_t& holder) {
    try {
        holder.model = std::make_unique<ClpSimplex>();
        holder.model->messageHandler()->setLogLevel(0);
        holder.stopper = std::make_unique<ClpStopper>(holder.model.get(), holder.stop);
        holder.model->passInEventHandler(holder.stopper.get());
    } catch (const std::bad_alloc&) {
        lp_model_release(holder);
        return false;
    }
    return true;
}

void lp_load(lp_holder_t& holder) {
    lp_buffer_t& b = *holder.buffer;
    // Row-ordered: major dimension rows, minor dimension columns.
    CoinPackedMatrix matrix(false, b.column_count, b.row_count, b.element_count, b.elements.data(), b.columns.data(),
                            b.row_starts.data(), nullptr);
    holder.model->loadProblem(matrix, b.column_lower.data(), b.column_upper.data(), b.objective.data(),
                              b.row_lower.data(), b.row_upper.data());
    holder.model->createStatus();
}

bool lp_create(placement_state_t& state) {
    lp_holder_t& h = state.lp;
    bool ok = h.buffer && !h.buffer->full;
    if (ok) {
        h.buffer->row_starts[static_cast<size_t>(h.buffer->row_count)] = h.buffer->element_count;
        ok = lp_model_create(h);
    }
    if (ok) {
        try {
            lp_load(h);
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) {
        lp_holder_release(h);
        state.status = lp_status_no_memory;
    }
    return ok;
}

void lp_set_deadline(placement_state_t& state) {
    compactor_t* c = state.compactor;
    if (c && c->cpu_check) {
        if (c->refresh_cpu)
            c->refresh_cpu(*c);
        int64_t used;
        {
            std::lock_guard<std::mutex> guard(c->lock);
            used = c->cpu_used;
        }
        const int64_t remaining = c->cpu_limit - used;
        // The solver reads a negative limit as none: a spent budget must not
        // turn into an unlimited solve.
        if (remaining <= 0) {
            lp_holder_release(state.lp);
            state.status = lp_status_limit;
            return;
        }
        if (state.lp.model) {
            const double seconds = static_cast<double>(remaining) / 1e7;
            state.lp.limit_end = CoinCpuTime() + seconds;
            state.lp.model->setMaximumSeconds(seconds);
        }
    }
    lp_run_solver(state.lp, 0, 1);
}

void lp_run_solver(lp_holder_t& holder, int presolve, int retry) {
    if (!holder.model)
        return;
    ClpSimplex& model = *holder.model;
    ++holder.solver_runs;
    try {
        if (presolve) {
            ClpPresolve pre;
            std::unique_ptr<ClpSimplex> reduced(pre.presolvedModel(model, 0.0));
            if (reduced) {
                reduced->dual();
                pre.postsolve(true);
            }
            model.primal(1);
        } else {
            model.dual();
        }
    } catch (...) {
        model.setProblemStatus(lp_solver_error);
    }
    const int status = model.problemStatus();
    // A stopped solve is not retried: the stop still holds.
    if (status == lp_solver_optimal || status == lp_solver_stopped || retry != 1 || !holder.buffer)
        return;
    double rest = -1;
    if (holder.limit_end >= 0) {
        rest = holder.limit_end - CoinCpuTime();
        if (rest <= 0)
            return;
    }
    lp_model_release(holder);
    if (!lp_model_create(holder))
        return;
    try {
        lp_load(holder);
    } catch (...) {
        holder.model->setProblemStatus(lp_solver_error);
        return;
    }
    if (rest >= 0)
        holder.model->setMaximumSeconds(rest);
    lp_run_solver(holder, 1 - presolve, 0);
}

int lp_solve(placement_state_t& state, const double*& solution) {
    solution = nullptr;
    lp_holder_t& h = state.lp;
    if (!h.model) {
        // Nothing was solved (no budget, no memory): the status says why.
        if (state.status == 0)
            state.status = lp_status_no_memory;
        lp_holder_release(h);
        return 0;
    }
    const int s = h.model->problemStatus();
    if (s == lp_solver_optimal) {
        const double value = h.model->objectiveValue();
        state.last_objective = value;
        if (state.iteration >= 0 && static_cast<size_t>(state.iteration) < state.history.size())
            state.history[static_cast<size_t>(state.iteration)] = value;
        solution = h.model->primalColumnSolution();
        return 1;
    }
    lp_holder_release(h);
    state.status = s == lp_solver_limit ? lp_status_limit : static_cast<uint16_t>(s);
    return 0;
}

void lp_model_release(lp_holder_t& holder) {
    holder.stopper.reset();
    holder.model.reset();
}

void lp_holder_release(lp_holder_t& holder) {
    holder.buffer.reset();
    holder.limit_end = -1;
    holder.solver_runs = 0;
    lp_model_release(holder);
}

}  // namespace qlk
