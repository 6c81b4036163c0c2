#pragma once
// Drawing of one placed piece and of its line elements, for every output
// (see draw_output.h). The marker view draws with a screen output; plotting,
// cutting, the DXF export and the buffer marker view call the same routines
// with their own outputs, so a kind of element hidden on screen by the
// "ShowItems" settings is left out of every output.
//
// Pieces are read through size row 0 (a placed copy has one row); element
// points are style units and become marker points through the piece's pose.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "geometry/point.h"
#include "model/pttn.h"
#include "views/core/draw_output.h"
#include "views/core/pttn_colors.h"


namespace views {

// View state the piece drawing reads.
struct PttnDrawState {
    int tool_mode = 0;            // the active interaction tool
    bool drag = false;            // the selected pieces are being dragged
    bool plot_preview = false;    // plot page preview: pieces drawn black
    bool no_grain_lines = false;
    bool cut_piece = false;       // a cut job: outlines with the job's own pen
    bool cutter_job = false;      // the output job's device cuts
    bool net_notches_apart = true;  // net-line notches are not merged into the outline
    int current_cut_no = 0;       // the cut number the cutting-order tool works on; 0 none
};

// Extents of the two grain-line texts in marker units, as the piece texts
// measure them; all 0 when the piece has no texts.
struct GrainTextExtents {
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    int32_t text_height = 0;
    double font_mm = 0.0;
};

struct GrainLineEnds {
    CPoint start;
    CPoint end;
    int32_t text_height = 0;
};

class PttnDrawer {
public:
    // Neither is owned. `styles` is the document's style list, read for the
    // colours by size and set.
    PttnDrawer(const ViewSettings& settings, const StyleList& styles);
    void set_styles(const StyleList& styles) { m_styles = &styles; }

    PttnDrawState m_state;
    const ViewSettings& settings() const { return m_settings; }
    // The piece texts (pttn_texts.h): drawn by the dispatcher right after the
    // buffer outline, and the grain line's ends fitted to them. Unset: none.
    std::function<void(DrawOutput&, CPttn&)> m_draw_texts;
    std::function<GrainLineEnds(const DrawOutput&, const CPttn&)> m_grain_line_ends;
    // What the cutting-order tool shows of a piece in place of its elements
    // (pttn_cut_path.h). Unset: the piece is drawn as with any other tool.
    std::function<void(DrawOutput&, CPttn&)> m_draw_cut_order;
    const StyleList& styles() const { return *m_styles; }

    uint32_t GetPttnColor(CPttn& piece) const;

    // The dispatcher: the piece's pen and text colour from its state, its
    // fill, then its elements in their fixed order.
    void DrawPttn(DrawOutput& out, CPttn& piece);
    // Clears the merged-into-outline mark of the notches present in the
    // piece's row 0, so each drawing merges them afresh; a selected piece
    // being dragged keeps its marks.
    void ResetPttnNotchFlags(CPttn& piece) const;
    // The set-colour fill of the piece (hatched while selected).
    void FillPttn(DrawOutput& out, CPttn& piece, bool bSkipSelected);

    void DrawPttnBoundary(DrawOutput& out, CPttn& piece);
    void DrawPttnLines(DrawOutput& out, const CPttn& piece);
    void DrawPttnBufferOutline(DrawOutput& out, CPttn& piece);
    // Net-line variant of the inner contours.
    void DrawPttnElementsE(DrawOutput& out, const CPttn& piece);
    // Net line; the two seam-line lists.
    void DrawPttnElementsF(DrawOutput& out, const CPttn& piece);
    void DrawPttnElementsG(DrawOutput& out, const CPttn& piece);
    void DrawPttnElementsH(DrawOutput& out, const CPttn& piece);
    void DrawPttnNetPolyline(DrawOutput& out, const CPttnElement* element, const CPoint* points, size_t count,
                             int line_type, const CPttn* piece);

    void DrawPttnGrainLine(DrawOutput& out, CPttn& piece);
    // The piece's darts and its marks (pttn_marks.h).
    void DrawPttnElementsC(DrawOutput& out, CPttn& piece);
    void DrawPttnMarks(DrawOutput& out, CPttn& piece, int flag);
    GrainLineEnds GetGrainLineEnds(int mode, const CPttn& piece, const GrainTextExtents& texts) const;
    // The two outermost crossings of the grain line's carrier with the outline.
    void CalcGrainLineExtent(const CPttn& piece, CPoint& s, CPoint& e) const;
    void DrawGrainArrowStart(DrawOutput& out, int style, CPoint p, CPoint q);
    void DrawGrainArrowEnd(DrawOutput& out, int style, CPoint p, CPoint q);
    void DrawArrowHead(DrawOutput& out, double length, double angle, CPoint tip);

    // A line element (or a polyline without one) with its line type: device
    // pen styles, software dashes (128) or circle dashes (129).
    void DrawPttnPolyline(DrawOutput& out, const CPttnElement* element, const CPoint* points, size_t count,
                          bool cut_pass, int style, const CPttn* piece);
    // The generated patterns of the settings for a polyline without element.
    void DrawLineTypePolyline(DrawOutput& out, const CPoint* points, size_t count);

private:
    enum class Family { Aided, Net };
    // How a line is drawn: a generated pattern, or plainly in a pen style.
    struct LineChoice {
        bool draw;
        bool generated;
        int style;
    };
    int family_type(Family f) const;
    LineChoice choose_line(Family f, const CPttnElement* element, int plain_style) const;
    void polyline_screen(DrawOutput& out, Family f, const CPttnElement* element, const CPoint* points,
                         size_t count, int style, const CPttn* piece);
    void line_type(DrawOutput& out, Family f, const CPttnElement* element, const CPoint* points, size_t count,
                   const CPttn* piece);
    void polyline_plot(DrawOutput& out, Family f, const CPttnElement* element, const CPoint* points, size_t count,
                       bool cut_pass, int style, const CPttn* piece);
    void boundary_plot(DrawOutput& out, CPttn& piece);
    void seam_lines(DrawOutput& out, const CPttn& piece, const PttnData::PerRow<CPointArrayObj>& lists);

    const ViewSettings m_settings;
    const StyleList* m_styles;
};

}  // namespace views
