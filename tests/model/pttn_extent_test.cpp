#include <gtest/gtest.h>

#include <cstdlib>

#include "model/pttn.h"
#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

namespace {

void add_grain_line(CPttn& piece, CPoint from, CPoint to) {
    piece.AddElement(graded_element(model::kElemGrainLine, {{from, to}}));
}

}  // namespace

TEST(PttnExtent, RotatedWidthAndHeight) {
    struct Row {
        const char* name;
        int32_t resolution;
        double zoom_x, zoom_y;  // the piece's present compensation; its outline is 1000 x 500 at it
        bool vertical_grain;
        double angle;
        double x_pct, y_pct;
        int32_t width, height;
    };
    for (const Row& r : {
             Row{"as it is", 100, 0, 0, false, 0, 0, 0, 1000, 500},
             Row{"quarter turn", 100, 0, 0, false, 90, 0, 0, 500, 1000},
             Row{"eighth turn", 100, 0, 0, false, 45, 0, 0, 1061, 1061},
             Row{"stretched across", 100, 0, 0, false, 0, 10, 0, 1100, 500},
             Row{"stretched, then turned", 100, 0, 0, false, 90, 10, 0, 500, 1100},
             Row{"back to natural size", 100, 25, 0, false, 0, 0, 0, 800, 500},
             Row{"stretch follows the grain", 100, 0, 0, true, 0, 10, 0, 1000, 550},
             Row{"tenth-millimetre units", 10, 0, 0, false, 0, 0, 0, 10000, 5000},
         }) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        style->m_nResolution = r.resolution;
        CPttn* piece = add_piece(*style, {rectangle(1000, 500)});
        if (r.vertical_grain)
            add_grain_line(*piece, {500, 0}, {500, 400});
        piece->m_dZoomX = r.zoom_x;
        piece->m_dZoomY = r.zoom_y;
        piece->m_dAngle = r.angle;
        EXPECT_EQ(piece->GetRotatedWidth(0, r.x_pct, r.y_pct), r.width);
        EXPECT_EQ(piece->GetRotatedHeight(0, r.x_pct, r.y_pct), r.height);
    }
}

TEST(PttnExtent, NoOutlineMeasuresZero) {
    auto style = make_style(2);
    CPttn* piece = add_piece(*style, {rectangle(1000, 500)});
    for (int row : {-1, 1, 7}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(piece->GetRotatedWidth(row, 0, 0), 0);
        EXPECT_EQ(piece->GetRotatedHeight(row, 10, 10), 0);
    }
}

// At the piece's own percentages the extents are those of the outline a
// placed copy builds from its pose.
TEST(PttnExtent, AgreesWithThePlacedOutline) {
    for (double angle : {0.0, 30.0, 90.0, 217.5}) {
        SCOPED_TRACE(angle);
        auto style = make_style(1);
        CPttn* piece = add_piece(*style, {l_shape()});
        auto copy = piece->CloneRows(0, true);
        copy->m_dAngle = angle;
        copy->m_offset_x = 5000;
        copy->m_offset_y = 3000;
        copy->Rebuild();
        const CRect& box = copy->m_rcOutline;
        EXPECT_LE(std::abs(copy->GetRotatedWidth(0, 0, 0) - (box.right - box.left)), 1);
        EXPECT_LE(std::abs(copy->GetRotatedHeight(0, 0, 0) - (box.bottom - box.top)), 1);
    }
}

// Rescaling a placed copy rebuilds what the marker shows of it, so the scale
// tool sees the new size at once.
TEST(PttnExtent, ShrinkageOnAPlacedCopyRebuildsItsOutline) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {rectangle(1000, 500)});
    piece->m_rows[0].buffer = CRect(100, 100, 100, 100);
    piece->m_rows[0].rect_buffer = 1;
    auto copy = piece->CloneRows(0, true);
    copy->m_offset_x = 2000;
    copy->m_offset_y = 1000;
    copy->Rebuild();
    ASSERT_EQ(copy->m_rcOutline, CRect(2000, 1000, 3000, 1500));

    copy->ApplyShrinkage(10, 20);
    EXPECT_EQ(copy->m_rcOutline, CRect(2000, 1000, 3100, 1600));
    EXPECT_EQ(copy->m_rcBuffer.right - copy->m_rcBuffer.left, 1300);
    EXPECT_EQ(copy->m_rcBuffer.bottom - copy->m_rcBuffer.top, 800);
    EXPECT_EQ(copy->GetRotatedWidth(0, 0, 0), 1000) << "natural size still known";

    copy->ApplyShrinkage(0, 0);
    EXPECT_EQ(copy->m_rcOutline, CRect(2000, 1000, 3000, 1500));
    EXPECT_TRUE(piece->m_ptsOutline.empty()) << "the style piece gets no marker outline";
}
