#pragma once
// The API call log: one record per call through the interface table, all
// on one line in a file of the debug-information folder:
//   #<counter>$<slot>|<i|o>|<type>|<array flag>|<count>[|<value>...]...
// Argument type codes: 0 int, 1 no values, 2 float (handed over as double),
// 3 double, 4 result or context pointer (written as 0), 5 pointer to a
// pointer to int (the int handed over). These functions fit the operation
// table's log hooks; while the log is off a call only reads one flag.
#include <filesystem>

namespace qlk {

// Slot 119. The first switch-on fixes the file ("qlkicall", time-stamped);
// later switch-ons append to the same file.
void api_call_log_switch(int flag);
bool api_call_log_enabled();
// The header of one call.
void api_log_call(int slot);
// One argument record: inputs write `count` values from data (none when
// data is null), outputs only their type; is_array 0 or 1, direction 'i'
// or 'o'.
void api_log_argument(const void* data, int count, int type, int is_array, char direction);

// The log's file; empty before the first switch-on or when it could not be made.
std::filesystem::path api_call_log_path();
// Library detach: forgets the state (the next switch-on starts a new file).
void api_call_log_release();

}  // namespace qlk
