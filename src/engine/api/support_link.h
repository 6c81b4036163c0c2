#pragma once
// What the interface takes from the support layer.
#include <string>

namespace qlk {

// _clib_inject_: 0 for a record of another version, else 1.
int inject_support_state(const void* record);

// UTF-8 to UTF-16 for the name slots.
std::u16string name_from_utf8(const char* text);

}  // namespace qlk
