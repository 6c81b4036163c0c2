#pragma once
// What the interface takes from the support layer at load and unload.
namespace qlk {

// _clib_inject_: 0 for a record of another version, else 1.
int inject_support_state(const void* record);

}  // namespace qlk
