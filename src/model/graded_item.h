#pragma once
#include <cstdint>

#include "model/row_values.h"

namespace model {
// The entry of one size row as a one-entry list (the whole list for a
// negative row, empty past its end).
RowValues pick_row(const RowValues& list, int row);
// pick_row into an existing list, reusing its storage; `to` may be `list`.
void assign_row(RowValues& to, const RowValues& list, int row);
}  // namespace model

// One graded point of a piece element: one entry per size row in each list.
// Coordinates are style units (see CStyle::m_nResolution); a placed copy holds
// one row, so its points use entry 0.
class CGradedItem {
public:
    CGradedItem() = default;

    // Low byte of a code word: the point's letter code. These letters mark a
    // point that is absent in that size; it is neither turned nor moved.
    static bool IsSkipCode(int32_t code);

    // Entries of one size row (all rows for -1); an out-of-range row gives an
    // empty point. The caller owns the result.
    CGradedItem CloneSizes(int row) const;
    bool IsSkippedInSize(int row) const;

    int SizeCount() const { return static_cast<int>(m_arX.size()); }
    // Appends one entry to the code, x and y lists (the other lists untouched).
    void AddSize(int32_t code, int32_t x, int32_t y);
    // Value of a list at a row, or `fallback` when the list is shorter.
    static int32_t At(const model::RowValues& list, int row, int32_t fallback = 0);

    // Code word: bits 0-7 the letter code, bits 8-11 output method (0 cut,
    // 1 draw, 2 drill), 12-15 operation, 18-23 an old element value, 24-26 the
    // notch shape.
    model::RowValues m_arCode;
    model::RowValues m_arX;
    model::RowValues m_arY;
    model::RowValues m_arPointId;  // the point attribute: first entry names the same point in every row, -1 none
    model::RowValues m_arSegCode;  // signed segment code of the cut path (one entry)

    friend bool operator==(const CGradedItem&, const CGradedItem&) = default;
};
