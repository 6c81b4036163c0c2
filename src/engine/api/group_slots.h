#pragma once
// Group slots that begin_marker calls through their entry points, so that
// the predefined groups appear in the call log as calls of these slots.
namespace qlk {

int slot_reserve_groups(int n);
int slot_add_group(int kind, int sub_kind, int* id);
int slot_add_flag_group_a(int kind, int flag, int* id);
int slot_add_flag_group_b(int kind, int flag, int* id);

}  // namespace qlk
