#pragma once
// The two grain-line texts of a placed piece and its text labels, for every
// output (see draw_output.h), and the height rule of every text drawn on the
// marker. Texts are sized in hundredths of a millimetre and turned with the
// LOGFONT's escapement (tenths of a degree, counter-clockwise on the screen).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/size.h"
#include "model/pttn.h"
#include "platform/log_font.h"
#include "views/core/draw_output.h"
#include "views/core/pttn_drawer.h"
#include "views/core/text_measure.h"
#include "views/core/view_settings.h"

namespace views {

// The fonts of section "Fonts" the texts use; they refer into the program's
// settings, which must outlive them.
struct TextFonts {
    const platform::LogFont& m_fontMark;
    const platform::LogFont& m_fontPlot;
    const platform::LogFont& m_fontDescriptionPrint;

    template <class Settings>
        requires(!std::same_as<std::remove_cvref_t<Settings>, TextFonts>)
    TextFonts(const Settings& s)  // NOLINT: implicit like ViewSettings
        : m_fontMark(s.m_fontMark), m_fontPlot(s.m_fontPlot), m_fontDescriptionPrint(s.m_fontDescriptionPrint) {}
};

// View values the texts read; the marker view keeps them up to date.
struct TextViewState {
    double m_dZoom = 1.0;
    double m_dScaleX = 1.0;               // the marker view's scales
    double m_dScaleY = 1.0;
    double m_dScaleYBeforePrint = 1.0;    // the vertical scale kept while printing
    double m_buffer_scale_x = 1.0;        // the buffer marker view's scales and zoom
    double m_buffer_scale_y = 1.0;
    double m_buffer_zoom = 1.0;
    int m_screen_dpi_x = 96;              // LOGPIXELSX/Y of a client context of the view
    int m_screen_dpi_y = 96;
    bool m_bDragXor = false;              // the selected pieces are being dragged
    std::string m_reverse_mark;           // what &B stands for on a mirrored piece
};

// The lines of a label or marker text: split at CR LF; the rest after the
// last break is the last line (so "" is one empty line).
std::vector<std::string> split_crlf(const std::string& text);

// The two expanded grain-line texts of a piece.
struct GrainTexts {
    std::string upper;
    std::string lower;
    bool empty() const { return upper.empty() && lower.empty(); }
};

class PttnTexts {
public:
    // None is owned. `screen` measures on the screen (and stands in for an
    // output that cannot measure on its own device).
    PttnTexts(const ViewSettings& settings, const TextFonts& fonts, const PttnDrawer& pieces,
              const TextMeasurer& screen);

    TextViewState m_view;

    void DrawPttnTexts(DrawOutput& out, const CPttn& piece);
    void DrawPttnLabel(DrawOutput& out, CPttn& piece);

    // Drawing height in hundredths of a millimetre of a text stored with
    // `size`; 0: the text is not drawn.
    int32_t GetTextDrawHeight(bool buffer_view, int32_t size, bool proportion, double scale) const;
    // Both ends of the piece's grain-line text line lie inside or on its outline.
    bool IsTextLineInsidePttn(const DrawOutput& out, const CPttn& piece) const;
    // The box, in plot points, of a text whose top-left corner is (x, y),
    // measured by the job at `height`: the corners below, right and
    // below-right of (x, y), turned about it by the escapement.
    void GetTextBoxCorners(const DrawOutput& out, const platform::LogFont& font, const std::string& text,
                           int height, int& lines, int x, int y, CPoint& bl, CPoint& tr, CPoint& br) const;
    // Extents (marker units on screen and plot, pixels for DXF) of the two
    // grain-line texts, the device font height and the height in millimetres.
    GrainTextExtents MeasurePttnTexts(const DrawOutput& out, const CPttn& piece) const;

    GrainTexts expand_grain_texts(const CPttn& piece) const;
    // GetGrainLineEnds with the piece's measured texts; the ends the texts
    // were just placed on when the grain line follows them.
    GrainLineEnds grain_line_ends_for(const DrawOutput& out, const CPttn& piece);

    // The marker's texts (marker_texts.cpp): on the view while "ShowMarkText"
    // is on, and to a plot job. A text whose height comes out as 0 is left
    // out; the others are still drawn.
    void DrawMarkerTexts(DrawOutput& out, const std::vector<CTextItem>& items);
    void PlotMarkerTexts(DrawOutput& out, const std::vector<CTextItem>& items) const;

private:
    struct Corners {
        std::array<CPoint, 4> p;  // TL, TR, BL, BR
    };
    const TextMeasurer& measurer(const DrawOutput& out) const;
    GrainTextExtents measure(const DrawOutput& out, const GrainTexts& texts) const;
    static bool line_inside(const CPttn& piece, CPoint a, CPoint b);
    // Corners of the whole text placed for the mode; false when the output
    // cannot show it.
    Corners box_for(const DrawOutput& out, const platform::LogFont& font, const std::string& text, CPoint anchor) const;

    // The ends DrawPttnTexts found, for the grain line drawn right after it;
    // used once. Keyed by the pose too, so a moved piece is worked out anew.
    struct EndsCache {
        const DrawOutput* out = nullptr;
        const CPttn* piece = nullptr;
        double x = 0, y = 0, angle = 0;
        GrainLineEnds ends;
    } m_ends_cache;

    const ViewSettings m_settings;
    const TextFonts m_fonts;
    const PttnDrawer& m_pieces;
    const TextMeasurer& m_screen;
};

}  // namespace views

namespace views {
// Hooks the texts into the piece drawing: the dispatcher draws the grain-line
// texts and the labels, and the grain line is fitted to the measured texts.
// Both must outlive the hooks.
void connect_pttn_texts(PttnDrawer& drawer, PttnTexts& texts);
}  // namespace views
