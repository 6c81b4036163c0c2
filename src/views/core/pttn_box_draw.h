#pragma once
// The pattern piece's drawing services for the piece box and the piece
// previews, taking the piece as an argument. Everything is in view pixels
// through the output's pixel calls; piece geometry is read in style units.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/size.h"
#include "views/core/draw_output.h"

class CMarkerDoc;
class CPttn;

namespace views {

inline constexpr uint32_t kPreviewBackground = 0x00FAFAFA;  // RGB(250, 250, 250)
inline constexpr double kPreviewMargin = 1.2;                // the outline fills 1 / 1.2 of the window
inline constexpr int32_t kBoxLabelHeight = 16;               // the label line at the top of a cell
inline constexpr uint32_t kBoxCellBackground = 0x00FFFFFF;
inline constexpr uint32_t kBoxCellBorder = 0x00808080;
inline constexpr uint32_t kBoxSelectionFrame = 0x00FF0000;  // blue
inline constexpr uint32_t kBoxEndLine = 0x000000FF;         // red

// The size row drawn for a request: -1 the piece's current row; a row the
// piece does not have (negative or past the end) row 0.
int DrawnRow(const CPttn& piece, int row);

// The row's outline points mapped so that the row's bounds, `scale` pixels
// per style unit, are centred on `centre`.
std::vector<CPoint> FitRowOutline(const CPttn& piece, int row, double scale, CPoint centre);

// The outline of the size row fitted into `client` with the margin factor
// and centred, black one-pixel lines on kPreviewBackground. Owner-drawn
// preview windows call it (some callers know it as DrawRowPreview).
void DrawPreview(DrawOutput& out, const CPttn& piece, int row, const CRect& client);

// The cell picture: background, border and the current row's outline.
// `max_cell` (millimetres, the box list's m_szMaxCell) gives every cell the
// same scale, so pieces keep their relative sizes; without it the piece fills
// its own cell.
void DrawBoxCell(DrawOutput& out, const CPttn& piece, CSize max_cell);
// "<box number>.<name of the row> <remaining>", then " B" for a split seam
// and " S" for a symmetric outline. Row -1 is the current row.
std::string BoxCellLabelText(const CPttn& piece, int row);
// The label line at the top of the cell, its strip cleared first.
void DrawBoxCellLabel(DrawOutput& out, const CPttn& piece, int row);
// The frame that marks the selected piece's cell.
void DrawBoxCellFrame(DrawOutput& out, const CPttn& piece);
// Picture and label when the cell meets `client`; false when it does not
// (hidden pieces never do).
bool DrawBoxCellIfVisible(DrawOutput& out, const CPttn& piece, CSize max_cell, const CRect& client);

// The whole box: lays out every listed piece from minus the scroll
// position, draws the visible cells, a one-pixel red line after the last
// cell when it lies inside `client`, and the selected piece's frame.
void DrawPttnBox(DrawOutput& out, CMarkerDoc& doc, const CRect& client);

}  // namespace views
