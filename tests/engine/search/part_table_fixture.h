#pragma once

// A part table built over a problem made from a test marker, cleared on
// destruction.

#include "engine/search/part_table.h"
#include "problem_fixture.h"

namespace problem_test {

struct PartTable {
    explicit PartTable(const qlk::marker_t& m) : built(m) {
        t.marker = &m;
        t.problem = &built.p();
        t.builder = &builder;
        qlk::part_table_build(t);
    }
    ~PartTable() { qlk::part_table_clear(t); }
    Built built;
    qlk::identity_row_builder_t builder;
    qlk::part_table_t t;
};

}  // namespace problem_test
