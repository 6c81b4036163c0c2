#pragma once
// What the older HP-GL drawing import keeps in the document: the plotter
// state the file's instructions change, the primitives and labels read so
// far, whether the drawing is shown in place of the marker, and the x of the
// last pen-up move, which carries over from file to file.
//
// Units: positions and primitive values are the file's user units; labels
// are already mapped to 0.01 mm (one plotter unit is 2.5); character sizes
// are centimetres, directions radians.
#include <string>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/rect.h"

struct CGLPrimitive {
    static constexpr int kPolyline = 3;
    static constexpr int kFrameAdvance = 9;

    CDblPoint m_origin;  // the mapping in force when it was made
    double m_scale_x = 1.0;
    double m_scale_y = 1.0;
    int m_kind = kPolyline;
    int m_line_style = 0;  // 0 solid, 1 dashed, 2 dotted, 3 dash-dot
    // Polyline: x, y of each vertex in turn; frame advance: the advance.
    std::vector<double> m_values;
    int m_pen = 0;
};

struct CGLLabel {
    // A frame boundary carries no text; it marks where the next frame of a
    // multi-frame plot begins.
    bool m_frame_boundary = false;
    double m_x = 0.0;
    double m_y = 0.0;
    int m_origin = 1;
    std::string m_text;  // UTF-8
    double m_direction = 0.0;
    double m_height = 0.0;
    double m_width = 0.0;
};

struct CPlotImport {
    // Gives the plotter state its start values and hides the drawing; the
    // lists and the last pen-up x are left alone.
    void Reset();

    CRect m_hard_clip{0, 0, 40000, 40000};
    CDblPoint m_p1{0.0, 0.0};
    CDblPoint m_p2{40000.0, 40000.0};
    double m_xmin = 0.0, m_xmax = 40000.0, m_ymin = 0.0, m_ymax = 40000.0;
    int m_scale_type = 0;
    double m_left = 50.0, m_bottom = 50.0;
    double m_scale_x = 1.0, m_scale_y = 1.0;
    CDblPoint m_origin;
    CDblPoint m_pos;  // user units, before mapping
    bool m_pen_down = false;
    bool m_absolute = true;
    int m_line_style = 0;
    int m_pen = 0;
    char m_terminator = 3;
    std::string m_label_text;  // file bytes until the label is made
    double m_direction = 0.0;
    double m_char_height = 0.375;
    double m_char_width = 0.285;
    int m_label_origin = 1;
    bool m_frame_advance_seen = false;

    std::vector<CGLPrimitive> m_primitives;
    std::vector<CGLLabel> m_labels;
    bool m_drawing_shown = false;
    double m_last_pen_up_x = 0.0;  // never reset
};
