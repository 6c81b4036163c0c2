#include "nesting/size_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/pttn.h"

using nesting::SortPttnsBySizeRow;

namespace {

struct Piece {
    const char* label;
    int32_t row;
};

// Builds the placed list and reads back the labels after sorting; each
// label is kept beside its piece's address.
std::vector<std::string> sorted_labels(const std::vector<Piece>& pieces, int up_to_down) {
    CMarker::PttnList list;
    std::vector<std::pair<const CPttn*, std::string>> names;
    for (const Piece& p : pieces) {
        auto piece = std::make_unique<CPttn>();
        piece->m_source_row = p.row;
        names.emplace_back(piece.get(), p.label);
        list.push_back(std::move(piece));
    }
    SortPttnsBySizeRow(list, up_to_down);
    std::vector<std::string> out;
    for (const auto& piece : list)
        for (const auto& [address, label] : names)
            if (address == piece.get())
                out.push_back(label);
    return out;
}

}  // namespace

TEST(SizeOrder, SortsBySizeRowStably) {
    struct Row {
        const char* name;
        std::vector<Piece> pieces;
        int up_to_down;
        std::vector<std::string> expected;
    };
    const std::vector<Piece> mixed = {{"2", 2}, {"0A", 0}, {"1", 1}, {"0B", 0}};
    for (const Row& r : {
             Row{"ascending with 1", mixed, 1, {"0A", "0B", "1", "2"}},
             Row{"descending with 0", mixed, 0, {"2", "1", "0A", "0B"}},
             Row{"any non-zero ascends", mixed, -7, {"0A", "0B", "1", "2"}},
             Row{"empty list", {}, 1, {}},
             Row{"one piece", {{"only", 3}}, 0, {"only"}},
             Row{"one size row keeps its order", {{"c", 1}, {"a", 1}, {"b", 1}}, 0, {"c", "a", "b"}},
             Row{"negative rows sort as signed", {{"5", 5}, {"-1", -1}}, 1, {"-1", "5"}},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sorted_labels(r.pieces, r.up_to_down), r.expected);
    }
}

TEST(SizeOrder, CompareAnswersOnlyZeroOrOne) {
    CPttn low, high;
    low.m_source_row = 0;
    high.m_source_row = 3;
    EXPECT_EQ(nesting::ComparePttnSizeRow(low, high, 0), 1);
    EXPECT_EQ(nesting::ComparePttnSizeRow(high, low, 0), 0);
    EXPECT_EQ(nesting::ComparePttnSizeRow(high, low, 1), 1);
    EXPECT_EQ(nesting::ComparePttnSizeRow(low, low, 1), 0);
    EXPECT_EQ(nesting::ComparePttnSizeRow(low, low, 0), 0);
}
