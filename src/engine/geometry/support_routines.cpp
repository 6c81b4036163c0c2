#include "engine/geometry/support_routines.h"

#include <algorithm>
#include <utility>

namespace qlk {

int packed_bits_init(packed_bits_t& a, int32_t count, uint32_t largest) {
    if (count < 1) {
        a = packed_bits_t{};
        return 1;
    }
    int32_t bits = 1;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    a.bits = bits;
    a.count = count;
    a.top_mask = 1u << (bits - 1);
    a.length = static_cast<int32_t>((int64_t{count} * bits - 1) / 8 + 1);
    if (static_cast<int32_t>(a.data.size()) < a.length)
        a.data.assign(static_cast<size_t>(a.length / 8 * 8 + 8), 0);
    return 1;
}

uint32_t packed_bits_get(const packed_bits_t& a, int32_t index) {
    uint32_t v = 0;
    const int64_t first = int64_t{index} * a.bits;
    for (int32_t b = 0; b < a.bits; ++b) {
        const int64_t bit = first + b;
        v = (v << 1) | ((a.data[static_cast<size_t>(bit >> 3)] >> (7 - (bit & 7))) & 1u);
    }
    return v;
}

void packed_bits_set(packed_bits_t& a, int32_t index, uint32_t value) {
    const int64_t first = int64_t{index} * a.bits;
    for (int32_t b = 0; b < a.bits; ++b) {
        const int64_t bit = first + b;
        const uint8_t mask = static_cast<uint8_t>(1u << (7 - (bit & 7)));
        uint8_t& byte = a.data[static_cast<size_t>(bit >> 3)];
        if ((value >> (a.bits - 1 - b)) & 1u)
            byte |= mask;
        else
            byte &= static_cast<uint8_t>(~mask);
    }
}

void graph_init(graph_walker_t& w, const adjacency_t& graph) {
    w = graph_walker_t{};
    w.graph = &graph;
    const auto n = static_cast<size_t>(graph.count());
    w.marks.assign(n, 0);
    w.number.assign(n, 0);
    w.candidates.resize(n);
    for (size_t i = 0; i < n; ++i)
        w.candidates[i] = static_cast<int32_t>(i);
}

int graph_walk(graph_walker_t& w) {
    if (w.candidates.empty())
        return 0;
    std::fill(w.number.begin(), w.number.end(), 0);
    w.order.clear();
    w.queue.clear();
    auto visit = [&](int32_t v) {
        w.marks[static_cast<size_t>(v)] = 1;
        w.order.push_back(v);
        w.number[static_cast<size_t>(v)] = static_cast<int32_t>(w.order.size());
        w.queue.push_back(v);
    };
    visit(w.candidates.front());
    for (size_t head = 0; head < w.queue.size(); ++head) {
        for (const int32_t u : w.graph->neighbours[static_cast<size_t>(w.queue[head])]) {
            if (!w.marks[static_cast<size_t>(u)])
                visit(u);
        }
    }
    std::erase_if(w.candidates, [&](int32_t v) { return w.marks[static_cast<size_t>(v)] != 0; });
    return 1;
}

int graph_step(graph_walker_t& w) {
    const int32_t v = w.queue[w.head++];
    w.current = v;
    w.found = -1;
    bool back_to_start = false;
    for (const int32_t u : w.graph->neighbours[static_cast<size_t>(v)]) {
        if (u == w.start) {
            back_to_start = true;
        } else if (w.marks[static_cast<size_t>(u)] == 0) {
            w.marks[static_cast<size_t>(u)] = 2;
            w.queue.push_back(u);
        } else if (w.marks[static_cast<size_t>(u)] == 1 && w.found < 0) {
            w.found = u;
        }
    }
    w.marks[static_cast<size_t>(v)] = 1;
    return back_to_start ? 0 : 1;
}

int graph_next(graph_walker_t& w) {
    const int32_t n = w.graph->count();
    for (;;) {
        if (w.head >= w.queue.size()) {
            w.queue.clear();
            w.head = 0;
            if (++w.start >= n)
                return 0;
            std::fill(w.marks.begin(), w.marks.end(), 0);
            w.marks[static_cast<size_t>(w.start)] = 1;
            for (const int32_t u : w.graph->neighbours[static_cast<size_t>(w.start)]) {
                if (w.marks[static_cast<size_t>(u)] == 0) {
                    w.marks[static_cast<size_t>(u)] = 2;
                    w.queue.push_back(u);
                }
            }
            continue;
        }
        if (graph_step(w))
            return 1;
    }
}

void selection_sort_ints(int32_t* first, int32_t* last) {
    // The largest is moved to the end repeatedly.
    for (int32_t* end = last; end > first; --end) {
        int32_t* best = first;
        for (int32_t* p = first + 1; p <= end; ++p) {
            if (*p > *best)
                best = p;
        }
        std::swap(*best, *end);
    }
}

void sort_int_range(int32_t* first, int32_t count) {
    struct Range {
        int32_t* lo;
        int32_t* hi;
    };
    Range stack[64];
    int top = 0;
    if (count < 2)
        return;
    stack[top++] = {first, first + count - 1};
    while (top > 0) {
        Range r = stack[--top];
        while (r.hi - r.lo + 1 > 8) {
            int32_t* mid = r.lo + (r.hi - r.lo) / 2;
            // Median of first, middle and last as the pivot.
            if (*mid < *r.lo)
                std::swap(*mid, *r.lo);
            if (*r.hi < *r.lo)
                std::swap(*r.hi, *r.lo);
            if (*r.hi < *mid)
                std::swap(*r.hi, *mid);
            const int32_t pivot = *mid;
            int32_t* i = r.lo;
            int32_t* j = r.hi;
            while (i <= j) {
                while (*i < pivot)
                    ++i;
                while (*j > pivot)
                    --j;
                if (i <= j)
                    std::swap(*i++, *j--);
            }
            // The smaller part first; the larger waits on the stack, which
            // therefore never holds more than log2(count) ranges.
            Range left{r.lo, j}, right{i, r.hi};
            if (left.hi - left.lo < right.hi - right.lo)
                std::swap(left, right);
            if (left.hi > left.lo)
                stack[top++] = left;
            r = right;
            if (r.hi <= r.lo)
                break;
        }
        if (r.hi > r.lo && r.hi - r.lo + 1 <= 8)
            selection_sort_ints(r.lo, r.hi);
    }
}

int compare_int_pairs(const int32_t a[2], const int32_t b[2]) {
    if (a[0] != b[0])
        return a[0] < b[0] ? -1 : 1;
    return a[1] < b[1] ? -1 : (a[1] > b[1] ? 1 : 0);
}

int compare_two_scores_desc(const double a[2], const double b[2]) {
    if (a[0] != b[0])
        return a[0] > b[0] ? -1 : 1;
    return a[1] > b[1] ? -1 : (a[1] < b[1] ? 1 : 0);
}

int compare_score_asc(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int compare_count_desc(int32_t a, int32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }
int compare_count_asc(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int pair_sign_state(int32_t first, int32_t second) {
    if (first < 0)
        return 0;
    return second < 0 ? 1 : 2;
}

int construction_scale_neutral(const int32_t block[4]) {
    if (block[0] == 0 && block[1] == 0 && block[2] == 0 && block[3] == 0)
        return 0;
    if (block[0] == 1000 && block[1] == 1000 && block[2] == 1000 && block[3] == 1000)
        return 0;
    return 1;
}

int orientation_slot_index(const orientation_slot_table_t& table, packed_orientation f) {
    if (f < 8)
        return static_cast<int>(f & 3);
    const uint32_t magnitude = f >> 3;
    if (table.step > 0 && magnitude % static_cast<uint32_t>(table.step) == 0) {
        const int64_t k = magnitude / static_cast<uint32_t>(table.step);
        const int64_t a = 2 * k - ((f & 4) ? 1 : 0);
        if (a != -1)
            return static_cast<int>((f & 1) + 2 * ((f >> 1) & 1) + 4 * a);
    }
    return -1;
}

orientation_slot_t& orientation_slot(orientation_slot_table_t& table, packed_orientation f) {
    const int index = orientation_slot_index(table, f);
    if (index >= 0) {
        if (static_cast<int>(table.fixed.size()) <= index)
            table.fixed.resize(static_cast<size_t>(index + 1));
        orientation_slot_t& slot = table.fixed[static_cast<size_t>(index)];
        slot.orientation = f;
        return slot;
    }
    for (orientation_slot_t& s : table.others) {
        if (s.orientation == f)
            return s;
    }
    table.others.push_back({f, nullptr});
    return table.others.back();
}

}  // namespace qlk
