#pragma once
// The texts and the miniature of a previewed marker (the marker open dialog
// and the reference marker window), drawn through a views::DrawOutput in
// pixels of the preview: a marker point (x, y) goes to
// (RoundToInt(x * scale) + origin.x, RoundToInt(y * scale) + origin.y).
#include <cstdint>
#include <string>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "views/core/draw_output.h"
#include "views/core/view_mapping.h"
#include "views/core/view_settings.h"

class CMarker;
class CPttn;

namespace controls {

// The colour of a previewed copy: the set colour (set number forced to at
// least 1, entry (set - 1) mod 64), replaced by the colour of the copy's size
// name (m_strCode) when the size colour list names it: its per-set colour
// with "SetsColor" (while it has one for the set), else its own colour.
uint32_t PreviewPttnColor(const views::ViewSettings& settings, CPttn& piece);

// "幅长:<len><unit>; 幅宽:<width><unit>;  层数:n; 利用率:u.uu;  模式:单向" in
// the marker length and width units.
std::string PreviewFiguresLine(const views::ViewSettings& settings, const CMarker& marker);
// The reference marker window's title: the figures in the current length
// unit without unit names or separators, three blanks, the description.
std::string ReferenceTitleLine(const views::ViewSettings& settings, const CMarker& marker);

// The mapping of a miniature whose marker origin sits at pixel `origin`.
views::ViewMapping PreviewMapping(double scale, CPoint origin);

// Pixels per 0.01 mm that make the marker's width fill `height` pixels; 0
// when the width is not above 0 (nothing is drawn then).
double PreviewScale(int32_t height, int32_t marker_width);

// Margins in scheme colour 1, the outline in the default pen, then every
// placed copy in list order. A copy's outline already holds its shrinkage
// compensation (the model builds placed outlines at the piece's zoom), so
// the points are drawn as stored and never changed. `out` maps with `map`.
void DrawPreviewMarker(views::DrawOutput& out, const views::ViewMapping& map, const views::ViewSettings& settings,
                       CMarker& marker);

}  // namespace controls
