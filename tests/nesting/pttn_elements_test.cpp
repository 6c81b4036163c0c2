#include "nesting/pttn_elements.h"

#include <gtest/gtest.h>

#include "appcore/units.h"
#include "nest_pieces.h"

using namespace nest_test;
using namespace nesting;
using namespace model;

namespace {

std::unique_ptr<CPttnElement> element(int32_t type, int32_t x) {
    auto e = std::make_unique<CPttnElement>(type);
    CGradedItem item;
    item.AddSize(0, x, 0);
    item.AddSize(0, x, 1);  // second size row
    e->m_listItems.push_back(item);
    e->ResizeRows(2);
    return e;
}

std::vector<std::pair<int32_t, int32_t>> internal_types(const CPttn& piece) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const CPttnElement* e : piece.m_listInternal)
        out.emplace_back(e->m_nType, e->m_listItems.front().m_arY[0]);
    return out;
}

}  // namespace

TEST(PttnElements, PairedFlipTypes) {
    for (int type = 0; type < 40; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(IsPairedFlipType(type), type >= 2 && type <= 4);
    }
    EXPECT_TRUE(IsMarkElementType(13)) << "the notch is a mark but not a paired-flip element";
}

TEST(PttnElements, ReplacePairedElementsTakesTheSourcesMarks) {
    auto source = make_box(0, 0, 100, 100);
    source->AddElement(element(kElemDrillHole, 10));
    source->AddElement(element(kElemSlit, 20));
    source->AddElement(element(kElemButton, 30));
    auto copy = make_box(0, 0, 100, 100);
    copy->AddElement(element(kElemButtonhole, 40));
    copy->AddElement(element(kElemSlit, 50));
    copy->m_pStylePttn = source.get();

    ReplacePairedElements(*copy, 1);
    // The copy's slit stays; its buttonhole goes; the source's drill hole and
    // button come in, taken from size row 1 (y = 1).
    EXPECT_EQ(internal_types(*copy),
              (std::vector<std::pair<int32_t, int32_t>>{{kElemSlit, 0}, {kElemDrillHole, 1}, {kElemButton, 1}}));
    EXPECT_EQ(copy->m_listElements.size(), 3u);
    copy->m_pStylePttn = nullptr;  // the source goes first
    source.reset();
    ReplacePairedElements(*copy, 0);
    EXPECT_EQ(internal_types(*copy), (std::vector<std::pair<int32_t, int32_t>>{{kElemSlit, 0}}));
}

TEST(PttnElements, RescaleSegmentInRect) {
    struct Row { const char* name; CRect from, to; CPoint p, q, p_out, q_out; };
    const Row rows[] = {
        // x scales by 2, y by 3: the length scales by 2, the slope stays.
        {"slanted", {0, 0, 100, 100}, {0, 0, 200, 300}, {10, 10}, {30, 20}, {20, 35}, {60, 55}},
        {"vertical, y scaled less", {0, 0, 100, 100}, {0, 0, 300, 200}, {50, 10}, {50, 30}, {150, 20}, {150, 60}},
        {"horizontal, x scaled less", {0, 0, 100, 100}, {0, 0, 200, 300}, {10, 50}, {30, 50}, {20, 150}, {60, 150}},
        {"moved only", {0, 0, 100, 100}, {1000, 500, 1100, 600}, {10, 10}, {30, 20}, {1010, 510}, {1030, 520}},
        {"empty source", {0, 0, 0, 100}, {0, 0, 200, 300}, {10, 10}, {30, 20}, {10, 10}, {30, 20}},
        {"empty target", {0, 0, 100, 100}, {5, 5, 5, 300}, {10, 10}, {30, 20}, {10, 10}, {30, 20}},
        {"zero length", {0, 0, 100, 100}, {0, 0, 200, 300}, {10, 10}, {10, 10}, {10, 10}, {10, 10}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPoint p = r.p, q = r.q;
        RescaleSegmentInRect(r.from, r.to, p, q);
        EXPECT_EQ(p, r.p_out);
        EXPECT_EQ(q, r.q_out);
    }
}
