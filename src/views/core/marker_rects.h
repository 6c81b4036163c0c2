#pragma once
// The rectangles the user draws over the active marker with the rectangle
// tool, on the screen, the printer and the plotter. A rectangle is cut off
// at the marker length on the screen and at the used length on paper, and
// left out when it starts beyond that.
#include "views/core/draw_output.h"
#include "views/core/view_settings.h"

class CMarkerDoc;

namespace views {

// A screen or printer output: solid in scheme colour 11, or dotted black
// when printing without "PrintColor". The output's pen is put back.
void DrawMarkerRects(DrawOutput& out, const CMarkerDoc& doc, const ViewSettings& settings);
// A plot output, with whatever pen the job holds.
void PlotMarkerRects(DrawOutput& out, const CMarkerDoc& doc);

}  // namespace views
