#include "engine/search/search_routines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "engine/search/nesting_context.h"
#include "engine/support/engine_clock.h"

namespace qlk {

namespace {

constexpr double score_tie = 0.001;

int64_t engine_ms(void*) {
    return engine_steady_ms();
}

int64_t engine_cpu(void*) {
    return engine_current_thread_cpu_time();
}

// /proc/meminfo is a few kilobytes; anything longer than this is not it.
constexpr size_t meminfo_capacity = 16384;

long read_proc_meminfo(char* buffer, size_t capacity) {
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t got = 0;
    while (got < capacity) {
        const ssize_t r = ::read(fd, buffer + got, capacity - got);
        if (r < 0) {
            ::close(fd);
            return -1;
        }
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    return static_cast<long>(got);
}

std::atomic<meminfo_reader_fn> g_meminfo_reader{read_proc_meminfo};

// Grows a byte buffer by doubling until `extra` more bytes fit.
bool buffer_make_room(byte_buffer_t& b, int32_t extra) {
    const int64_t need = int64_t{b.bytes.count} + extra;
    if (b.bytes.items && need <= b.bytes.capacity)
        return true;
    int64_t c = b.bytes.items && b.bytes.capacity > 0 ? b.bytes.capacity : 16;
    while (c < need)
        c *= 2;
    return array_set_capacity(b.bytes, c);
}

bool buffer_append_bytes(byte_buffer_t& b, const void* data, int32_t n) {
    if (!buffer_make_room(b, n))
        return false;
    std::memcpy(b.bytes.items + b.bytes.count, data, static_cast<size_t>(n));
    b.bytes.count += n;
    return true;
}

}  // namespace

int placement_ranks_before(int by_score, const placement_list_t& other, const placement_list_t& list) {
    if (by_score && std::fabs(other.score - list.score) >= score_tie)
        return other.score > list.score ? 1 : 0;
    return other.length_key < list.length_key ? 1 : 0;
}

int is_worse_than(const nesting_context_t& context, const placement_list_t& list, const placement_list_t& other) {
    const int by_score = context.nester.score_mode != 0 || context.nester.fixed_length > 0;
    return placement_ranks_before(by_score, other, list);
}

double band_width_for_score(const band_settings_t& c, double s) {
    const double* t = c.threshold;
    const double* w = c.width;
    if (s <= t[2])
        return t[2];
    if (s <= t[1])
        return w[2] - (s - t[2]) / (t[1] - t[2]) * (w[2] - w[1]);
    if (s <= t[0])
        return w[1] - (s - t[1]) / (t[0] - t[1]) * (w[1] - w[0]);
    return w[0] - (s - t[0]) / (100.0 - t[0]) * w[0];
}

void update_best_and_bands(score_bands_t& bands, const band_settings_t& settings, double s) {
    if (!(s > bands.best))
        return;
    bands.best = s;
    const double w = band_width_for_score(settings, s);
    bands.band_width = w;
    bands.limit[0] = s - 0.3 * w;
    bands.limit[1] = s - 0.6 * w;
    bands.limit[2] = s - w;
    bands.width[0] = s - bands.limit[0];
    bands.width[1] = bands.limit[0] - bands.limit[1];
    bands.width[2] = bands.limit[1] - bands.limit[2];
}

void apply_item_weights(std::span<weighted_item_t> items, const std::vector<double>& base,
                        std::vector<double>& working, const weight_link_t* chain) {
    if (!chain) {
        for (weighted_item_t& it : items) {
            it.factor = 1.0;
            it.weight = it.base_weight;
        }
        return;
    }
    working = base;
    const auto n = static_cast<int64_t>(working.size());
    for (const weight_link_t* l = chain; l && l->next; l = l->next)
        if (l->factor >= 0 && l->factor < n)
            working[static_cast<size_t>(l->factor)] *= l->value / 1000000.0;
    for (weighted_item_t& it : items) {
        it.factor = it.factor_index >= 0 && it.factor_index < n ? working[static_cast<size_t>(it.factor_index)] : 1.0;
        it.weight = it.base_weight * it.factor;
    }
}

const search_clock_t& engine_search_clock() {
    static const search_clock_t clock{engine_ms, engine_cpu, nullptr};
    return clock;
}

int search_may_continue(search_limits_t& limits) {
    const search_clock_t& clock = limits.clock ? *limits.clock : engine_search_clock();
    if (limits.stop && limits.stop->load(std::memory_order_relaxed) != 0)
        return 0;
    if (limits.step_count >= limits.step_limit)
        return 0;
    const int64_t now = clock.steady_ms(clock.user);
    if (now >= limits.deadline || !memory_available(limits.memory_limit))
        return 0;
    if (limits.min_duration && now < limits.min_end)
        return 1;
    if (limits.cpu_limit < 0)
        return 1;
    limits.cpu_used = clock.thread_cpu(clock.user) - limits.cpu_start;
    return limits.cpu_used < limits.cpu_limit ? 1 : 0;
}

bool parse_meminfo_available(const char* text, size_t length, uint64_t* bytes) {
    static constexpr char key[] = "MemAvailable:";
    const size_t key_len = sizeof key - 1;
    size_t line = 0;
    while (line < length) {
        size_t end = line;
        while (end < length && text[end] != '\n')
            ++end;
        if (end - line > key_len && std::memcmp(text + line, key, key_len) == 0) {
            size_t i = line + key_len;
            while (i < end && text[i] == ' ')
                ++i;
            uint64_t v = 0;
            size_t digits = 0;
            for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
                if (v > (UINT64_MAX / 1024 - 9) / 10)
                    return false;
                v = v * 10 + static_cast<uint64_t>(text[i] - '0');
            }
            while (i < end && text[i] == ' ')
                ++i;
            if (digits == 0 || end - i != 2 || std::memcmp(text + i, "kB", 2) != 0)
                return false;
            *bytes = v * 1024;
            return true;
        }
        line = end + 1;
    }
    return false;
}

void set_meminfo_reader(meminfo_reader_fn reader) {
    g_meminfo_reader.store(reader ? reader : read_proc_meminfo);
}

bool read_available_memory(uint64_t* bytes) {
    char buffer[meminfo_capacity];
    const long got = g_meminfo_reader.load()(buffer, sizeof buffer);
    return got > 0 && static_cast<size_t>(got) <= sizeof buffer &&
           parse_meminfo_available(buffer, static_cast<size_t>(got), bytes);
}

int memory_available(uint64_t limit) {
    if (limit == 0)
        return 1;
    uint64_t avail = 0;
    if (!read_available_memory(&avail))
        return 1;
    return avail < limit ? 0 : 1;
}

int memory_available(const nesting_context_t& context) {
    return memory_available(context.nester.memory_limit);
}

bool int_queue_push(int_queue_t& q, int32_t v) {
    if (q.head > q.tail) {
        q.head = q.tail = 0;
        if (!q.items.items && !array_set_capacity(q.items, 16))
            return false;
        q.items.items[0] = v;
        q.items.count = 1;
        return true;
    }
    if (q.head > q.threshold) {
        const int32_t n = q.tail - q.head + 1;
        std::memmove(q.items.items, q.items.items + q.head, sizeof(int32_t) * static_cast<size_t>(n));
        q.tail -= q.head;
        q.head = 0;
    }
    q.tail += 1;
    if (q.tail >= q.items.capacity && !array_set_capacity(q.items, int64_t{q.items.capacity} * 2)) {
        q.head = 0;
        q.tail = -1;
        return false;
    }
    q.items.items[q.tail] = v;
    q.items.count = q.tail + 1;
    return true;
}

bool int_queue_pop(int_queue_t& q, int32_t* out) {
    if (q.head > q.tail)
        return false;
    *out = q.items.items[q.head++];
    return true;
}

void int_queue_free(int_queue_t& q) {
    array_make_empty(q.items);
    q.head = 0;
    q.tail = -1;
}

int items_equal(const matrix_item_t& item, const matrix_item_t& other) {
    if (item.n != other.n)
        return 0;
    const size_t bytes = static_cast<size_t>(item.n) * static_cast<size_t>(item.n);
    return bytes == 0 || std::memcmp(item.cells, other.cells, bytes) == 0 ? 1 : 0;
}

int32_t group_equal_items(item_grouping_t& grouping, matrix_item_t& item) {
    try {
        for (size_t g = 0; g < grouping.groups.size(); ++g) {
            std::vector<matrix_item_t*>& members = grouping.groups[g];
            if (members.empty() || members.front()->owner == item.owner || !items_equal(*members.front(), item))
                continue;
            members.push_back(&item);
            item.group = static_cast<int32_t>(g);
            return item.group;
        }
        grouping.groups.push_back({&item});
        item.group = static_cast<int32_t>(grouping.groups.size() - 1);
        return item.group;
    } catch (const std::bad_alloc&) {
        item.group = -1;
        return -1;
    }
}

void close_relation(uint8_t* cells, int32_t n) {
    const auto at = [cells, n](int32_t r, int32_t c) -> uint8_t& {
        return cells[static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c)];
    };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            if (j == i || !at(j, i))
                continue;
            for (int32_t a = j + 1; a < n; ++a)
                if (at(i, a)) {
                    at(a, j) = 1;
                    at(j, a) = 1;
                }
        }
}

bool int_array_reserve(engine_array<int32_t>& a, int32_t n, int32_t step) {
    return array_reserve_multiple(a, n, step > 0 ? step : 1);
}

bool int64_array_push(engine_array<int64_t>& a, int64_t v) {
    return array_push_grow_doubling(a, v, 2);
}

bool ptr_list_push(engine_array<void*>& a, void* p) {
    return array_push_grow_doubling(a, p, 2);
}

bool buffer_append_int(byte_buffer_t& b, int32_t v) {
    return buffer_append_bytes(b, &v, sizeof v);
}

bool buffer_append_int64(byte_buffer_t& b, int64_t v) {
    return buffer_append_bytes(b, &v, sizeof v);
}

bool buffer_append_tagged(byte_buffer_t& b, uint8_t tag, int32_t v0, int32_t v1) {
    uint8_t record[9];
    record[0] = tag;
    std::memcpy(record + 1, &v0, 4);
    std::memcpy(record + 5, &v1, 4);
    return buffer_append_bytes(b, record, sizeof record);
}

bool score_sample_push(score_samples_t& s, double v) {
    engine_array<double>& a = s.values;
    if (!a.items || a.count >= a.capacity) {
        const int32_t old = a.items ? a.capacity : 0;
        if (!array_set_capacity(a, old > 0 ? int64_t{old} * 2 : 2)) {
            s.last = -1;
            return false;
        }
        std::fill(a.items + old, a.items + a.capacity, 0.0);
    }
    s.last = a.count;
    a.items[a.count++] = v;
    return true;
}

void sort_scores_descending(double* values, int32_t n) {
    std::stable_sort(values, values + n, [](double a, double b) { return a > b; });
}

void sort_double_refs_ascending(const double** refs, int32_t n) {
    std::stable_sort(refs, refs + n, [](const double* a, const double* b) { return *a < *b; });
}

void strategy_a_mark(uint8_t* cells, int32_t n, int32_t i, int32_t j, double value, double s_a, double s_b) {
    if (i < 0 || j < 0 || i >= n || j >= n)
        return;
    if (value < s_a - s_b)
        cells[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)] = 1;
}

void strategy_a_keep_max(double& best, double s) {
    if (s > best)
        best = s;
}

}  // namespace qlk
