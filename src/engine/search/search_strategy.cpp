#include "engine/search/search_strategy.h"

#include <algorithm>

namespace qlk {

void late_deadline_mark_t::set() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_set.store(true, std::memory_order_release);
}

void late_deadline_mark_t::clear() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_set.store(false, std::memory_order_release);
    }
    m_changed.notify_all();
}

void late_deadline_mark_t::wake() {
    { std::lock_guard<std::mutex> hold(m_lock); }
    m_changed.notify_all();
}

void late_deadline_mark_t::wait_cleared(steady_time until, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait_until(hold, until, [&] {
        return !m_set.load(std::memory_order_acquire) || stop.load(std::memory_order_acquire);
    });
}

void search_strategy_t::propose_nothing() {
    for (strategy_choice_t* c : choices) {
        if (c) {
            c->target = -1;
            c->budget = 0;
        }
    }
}

double run_budget_for_score(const score_bands_t& bands, const run_time_settings_t& times, double e) {
    if (!(e > bands.limit[2]))
        return 0.5 * times.min_run_time;
    const int g = e > bands.limit[0] ? 0 : (e > bands.limit[1] ? 1 : 2);
    const double upper = g == 0 ? times.max_run_time : times.band_run_time[g - 1];
    const double d = times.band_run_time[g];
    const double w = bands.width[g];
    const double budget = w > 0 ? d + (e - bands.limit[g]) / w * (upper - d) : d;
    return std::max(times.min_run_time, budget);
}

}  // namespace qlk
