#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/hpgl_drawing.h"

using namespace exchange;

namespace {

std::vector<std::string> label_texts(const CPlotImport& st) {
    std::vector<std::string> out;
    for (const CGLLabel& l : st.m_labels)
        out.push_back(l.m_frame_boundary ? "|" : l.m_text);
    return out;
}

}  // namespace

TEST(HpglDrawing, PolylineWithPenAndStyle) {
    CPlotImport st;
    ASSERT_TRUE(ReadHpglDrawing(st, "IN;SP1;PU0,0;PD400,0,400,400;"));
    ASSERT_EQ(st.m_primitives.size(), 1u);
    const CGLPrimitive& p = st.m_primitives[0];
    EXPECT_EQ(p.m_kind, CGLPrimitive::kPolyline);
    EXPECT_EQ(p.m_values, (std::vector<double>{0, 0, 400, 0, 400, 400}));
    EXPECT_EQ(p.m_pen, 1);
    EXPECT_EQ(p.m_line_style, 0);
}

TEST(HpglDrawing, Moves) {
    struct Row { const char* name; std::string text; std::vector<std::vector<double>> lines; double x, y; };
    const Row rows[] = {
        {"lower case", "pu0,0;pd10,0;pa100,100;", {{0, 0, 10, 0}, {10, 0, 100, 100}}, 100, 100},
        {"bare PD then PA draws", "PU5,5;PD;PA400,0;", {{5, 5, 400, 0}}, 400, 0},
        {"PR with the pen up moves only", "PU10,10;PR10,0;", {}, 20, 10},
        {"PR with the pen down draws", "PU10,10;PD;PR10,0,0,5;", {{10, 10, 20, 10, 20, 15}}, 20, 15},
        {"PA at the end without ';'", "PU0,0;PA100,200", {}, 100, 200},
        {"a letter ends the numbers", "PU0,0PD3,4", {{0, 0, 3, 4}}, 3, 4},
        {"ESC passes over a ';'", "PU0,0;\x1b.;ab;PD1,1;", {{0, 0, 1, 1}}, 1, 1},
        {"bad second letter skips to ';'", "P1,2;PD7,7;", {{0, 0, 7, 7}}, 7, 7},
        {"AT collinear draws a line", "PU0,0;PD;AT5,5,10,10;", {{0, 0, 5, 5, 10, 10}}, 10, 10},
        {"AT through a real arc moves only", "PU0,0;PD;AT5,5,10,0;", {}, 10, 0},
        {"RT relative", "PU0,0;PD;RT0,0,0,10;", {{0, 0, 0, 10}}, 0, 10},
        {"AA moves round the centre", "PU10,0;AA0,0,90;", {}, 0, 10},
        {"encoded polyline", "PU0,0;PE=\xbf\xbf\xd3\xbf;", {{0, 0, 0, 0, 10, 0}}, 10, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPlotImport st;
        EXPECT_TRUE(ReadHpglDrawing(st, r.text));
        std::vector<std::vector<double>> lines;
        for (const CGLPrimitive& p : st.m_primitives)
            lines.push_back(p.m_values);
        EXPECT_EQ(lines, r.lines);
        EXPECT_NEAR(st.m_pos.x, r.x, 1e-9);
        EXPECT_NEAR(st.m_pos.y, r.y, 1e-9);
    }
}

TEST(HpglDrawing, LabelsAndTerminators) {
    struct Row { const char* name; std::string text; std::vector<std::string> labels; };
    const Row rows[] = {
        {"ETX ends a label", "PU0,0;LBABC\x03", {"ABC"}},
        {"';' is text", "LBA;B\x03", {"A;B"}},
        {"character 4 ends too", "LBXY\x04PU1,1;", {"XY"}},
        {"DT sets the terminator", "DT$;LBONE$LBTWO$", {"ONE", "TWO"}},
        {"DF restores ETX", "DT$;DF;LBA$B\x03", {"A$B"}},
        {"frames are boundaries", "LBA\x03" "FR;LBB\x03", {"A", "|", "B"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPlotImport st;
        EXPECT_TRUE(ReadHpglDrawing(st, r.text));
        EXPECT_EQ(label_texts(st), r.labels);
    }
    CPlotImport st;
    ReadHpglDrawing(st, "SC0,100,0,100;PU10,20;DI0,1;LO4;SI0.2,0.3;LBAB\x03SI;LBC\x03");
    ASSERT_EQ(st.m_labels.size(), 2u);
    const CGLLabel& l = st.m_labels[0];
    EXPECT_DOUBLE_EQ(l.m_x, 10 * 400 * 2.5);
    EXPECT_DOUBLE_EQ(l.m_y, 20 * 400 * 2.5);
    EXPECT_EQ(l.m_origin, 4);
    EXPECT_DOUBLE_EQ(l.m_direction, 1.5707963267948966);
    EXPECT_EQ(l.m_width, 0.2);
    EXPECT_EQ(l.m_height, 0.3);
    EXPECT_EQ(st.m_labels[1].m_width, 0.285);  // SI without values: the DF sizes
    EXPECT_EQ(st.m_labels[1].m_height, 0.375);
}

TEST(HpglDrawing, RejectsNumbersAfterDf) {
    CPlotImport st;
    EXPECT_FALSE(ReadHpglDrawing(st, "IN;PU0,0;PD5,5;DF1;PD9,9;"));
    EXPECT_EQ(st.m_primitives.size(), 1u);  // reading stopped at the digit
    CPlotImport ok;
    EXPECT_TRUE(ReadHpglDrawing(ok, "DF;SS;PU0,0;"));
}

TEST(HpglDrawing, ScalingAndStyles) {
    CPlotImport st;
    ReadHpglDrawing(st, "IP0,0,4000,4000;SC0,100,0,100;");
    EXPECT_EQ(st.m_scale_x, 40.0);
    EXPECT_EQ(st.m_scale_y, 40.0);
    EXPECT_EQ(st.m_origin.x, 0.0);

    CPlotImport three;
    ReadHpglDrawing(three, "SC0,100,0;");
    EXPECT_EQ(three.m_scale_x, 1.0);
    CPlotImport seven;
    ReadHpglDrawing(seven, "SC0,100,0,100,2,0,0;");
    EXPECT_EQ(seven.m_scale_x, 1.0);
    EXPECT_EQ(seven.m_scale_type, 0);
    CPlotImport iso;
    ReadHpglDrawing(iso, "SC0,100,0,200,1,50,50;");
    EXPECT_EQ(iso.m_scale_type, 1);
    EXPECT_EQ(iso.m_scale_x, 200.0);
    EXPECT_EQ(iso.m_origin.x, 10000.0);
    CPlotImport ir;
    ReadHpglDrawing(ir, "IR0,0,50,50;SC0,100,0,100;");
    EXPECT_EQ(ir.m_p2.x, 20000.0);
    EXPECT_EQ(ir.m_scale_x, 200.0);

    struct Row { const char* text; int style; };
    for (const Row& r : {Row{"LT1;", 2}, Row{"LT3;", 1}, Row{"LT6;", 3}, Row{"LT6;LT0;", 3},
                         Row{"LT6;LT;", 0}, Row{"LT6;LT12;", 3}}) {
        SCOPED_TRACE(r.text);
        CPlotImport s;
        ReadHpglDrawing(s, r.text);
        EXPECT_EQ(s.m_line_style, r.style);
    }
}

TEST(HpglDrawing, FramesAndTheLastPenUpX) {
    CPlotImport st;
    ReadHpglDrawing(st, "PU700,5;FR;PG;");
    ASSERT_EQ(st.m_primitives.size(), 1u);  // PG after FR is ignored
    EXPECT_EQ(st.m_primitives[0].m_kind, CGLPrimitive::kFrameAdvance);
    EXPECT_EQ(st.m_primitives[0].m_values, (std::vector<double>{700}));
    EXPECT_EQ(st.m_last_pen_up_x, 700.0);

    // The next file starts afresh, but the last pen-up x survives the reset.
    st.m_primitives.clear();
    st.m_labels.clear();
    ReadHpglDrawing(st, "PG;");
    ASSERT_EQ(st.m_primitives.size(), 1u);
    EXPECT_EQ(st.m_primitives[0].m_values, (std::vector<double>{700}));
    EXPECT_FALSE(st.m_frame_advance_seen);
    st.m_drawing_shown = true;
    st.Reset();
    EXPECT_FALSE(st.m_drawing_shown);
    EXPECT_EQ(st.m_last_pen_up_x, 700.0);
    EXPECT_EQ(st.m_primitives.size(), 1u);
}
