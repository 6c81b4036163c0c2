#pragma once
// The orientation filter of binds: stencils bound together must take
// orientations that agree (by the bind's kind: the same angle, the same
// first mirror flag or the same second one). Before each search pass every
// bind's members with a free shape are collected, the orientation codes
// that some member cannot match are excluded on the members' shapes, and a
// shape left with no orientation is marked used.
#include <cstdint>
#include <vector>

namespace qlk {

// Orientation codes: angle << 3, bit 2 for an angle counted the other way
// round, bits 0 and 1 the mirror flags. -8 .. -1 mark no orientation.
inline constexpr int32_t bind_code_absent = 0;
inline constexpr int32_t bind_code_present = 1;
inline constexpr int32_t bind_code_excluded = 2;

int32_t code_effective_angle(int32_t code);
bool code_is_valid(int32_t code);

struct bind_code_entry_t {
    int32_t code = 0;
    int32_t state = bind_code_absent;
};

// What the filter asks of the search context about the stencil rows.
class bind_search_view_t {
public:
    virtual ~bind_search_view_t() = default;
    virtual int32_t list_count(int32_t row) const = 0;
    virtual int32_t shape_count(int32_t row, int32_t list) const = 0;
    // The row state marks the orientation list used.
    virtual bool list_used(int32_t row, int32_t list) const = 0;
    virtual bool shape_free(int32_t row, int32_t list, int32_t shape) const = 0;
    // The table index of the shape's first variant (the second is the next
    // index), whether each variant exists, and the shape's flag byte
    // (low nibble: first variant excluded, high nibble: second).
    virtual void shape_variants(int32_t row, int32_t list, int32_t shape, int32_t& index, int& first, int& second,
                                uint8_t*& flags) = 0;
    // The shape becomes used in its row's state and leaves its evaluation
    // record's free count.
    virtual void mark_shape_used(int32_t row, int32_t list, int32_t shape) = 0;
};

struct bind_ref_t {
    int32_t row = -1, list = -1, shape = -1;
};

struct bind_def_t {
    int32_t kind = 0;
    std::vector<bind_ref_t> members;
};

struct bind_member_record_t {
    bind_ref_t member;
    int32_t available = 0;
    int32_t index = -1;
    uint8_t* flags = nullptr;
    int32_t first = 0, second = 0;
};

struct bind_row_group_t {
    int32_t row = -1;
    int32_t first_member = 0;
    int32_t member_count = 0;
    std::vector<int32_t> list_counts;
};

struct bind_table_t {
    const bind_def_t* bind = nullptr;
    bind_search_view_t* view = nullptr;
    std::vector<bind_code_entry_t> codes;
    std::vector<int32_t> present;  // indices of the entries of state 1
    int32_t changed = 0;
    std::vector<bind_member_record_t> members;
    std::vector<bind_row_group_t> groups;
    // Slot lists of the current row group: per orientation list, per shape,
    // the member records placed there.
    std::vector<std::vector<std::vector<int32_t>>> slots;
};

// The codes of angle 0, then eight per angle step below a full turn. A
// step that does not divide the full turn gets every code it enumerates;
// a step of 0 or less gives angle 0 alone.
void bind_table_create(bind_table_t& t, int32_t step, bind_search_view_t* view);
void free_bind_table(bind_table_t& t);
void bind_collect_members(bind_table_t& t, const bind_def_t& bind);
void bind_exclude_orientations(bind_table_t& t);
void bind_apply_exclusions(bind_table_t& t, bind_member_record_t& m);
// One search pass: every bind with members, in order.
void bind_filter_pass(bind_table_t& t, const std::vector<bind_def_t>& binds);

}  // namespace qlk
