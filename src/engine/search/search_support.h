#pragma once
// Small operations the search runs on its own records: an exact resize of
// five-word entries, the state bytes of the problem's part records, the
// decimal fields of relation texts and the active workers of a pool.
#include <cstdint>

#include "engine/model/engine_array.h"

namespace qlk {

struct entry20_t {
    int32_t words[5];
};

// Capacity becomes exactly n (0 frees); dropped entries are zeroed first.
// 1 on success, 0 when memory ran out (the array is then empty).
int entry20_array_resize(engine_array<entry20_t>& a, int32_t n);

struct part_record_t {
    int32_t first;
    int32_t number;
};

// The part of the problem object that the state steps touch.
struct part_states_t {
    engine_array<part_record_t> parts;
    engine_array<uint8_t> states;    // one byte per part record
    int32_t mark = 0;                // first part of the current set-up
    int32_t counters[3] = {};
    int32_t next_number = 0;
    engine_array<entry20_t> numbered;  // entry k names its part in word 0
};

// Grows the state bytes to the part count, clears them from the mark on and
// zeroes the three counters. False when memory ran out.
bool part_states_reset(part_states_t& p);
// Numbers, from next_number on, every part whose state's two low bits are
// binary 10 (they become 11); next_number itself is the caller's to move.
// Answers how many parts were numbered.
int32_t part_states_number(part_states_t& p);

// Reads the digits text[first..last] as a decimal int: 1 and *value on
// success; 0 for a bad range, a short text, a non-digit or an overflow.
int parse_decimal_field(const char* text, int first, int last, int* value);

// Marks the first n workers active (run flag 1) and the rest inactive.
template <class Worker>
void workers_activate_first(Worker* workers, int32_t count, int32_t n) {
    for (int32_t i = 0; i < count; ++i)
        workers[i].run = i < n ? 1 : 0;
}

}  // namespace qlk
