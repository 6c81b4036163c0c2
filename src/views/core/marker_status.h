#pragma once
// How much fabric the active marker uses, and the status-bar texts that say
// so. Lengths are hundredths of a millimetre; texts are UTF-8.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/marker.h"
#include "geometry/point.h"
#include "views/core/view_settings.h"

class CMarkerDoc;

namespace views {

// Receives a status-bar text: pane 0 the message pane, 4 utilisation, 5 used
// length, 6 width. The main frame connects it to its status bar.
using StatusSink = std::function<void(int pane, const std::string& text)>;

inline constexpr int kPaneMessage = 0;
inline constexpr int kPaneUtilisation = 4;
inline constexpr int kPaneLength = 5;
inline constexpr int kPaneWidth = 6;

struct PlacedExtent {
    int32_t used_length = 0;  // largest right edge of the buffer rectangles
    int32_t used_left = 0;    // smallest left edge, starting from the marker length
    int32_t used_width = 0;   // largest bottom edge
};

// Whether a placed copy counts in the used length and area: not marked for
// deletion and still linked to its style piece.
bool CountsAsUsed(const CPttn& piece);
// Over the pieces that count as used.
PlacedExtent ComputePlacedExtent(const CMarker::PttnList& placed, int32_t marker_length);
// Square hundredths of a millimetre over the same pieces.
double SumPlacedArea(const CMarker::PttnList& placed);
// Percent; empty when width x used length is 0.
std::optional<double> ComputeUtilisation(double placed_area, int32_t marker_width, int32_t used_length);

// A value in the marker length (width) unit written as the settings'
// "MarkerLengthUnitType" ("MarkerWidthUnitType") asks: 0 metres and
// centimetres or yards and inches, 1 the plain value and unit, 2 both.
std::string FormatLength(const ViewSettings& settings, double value);
std::string FormatLengthEx(const ViewSettings& settings, double value);

// The texts of panes 4, 5 and 6 for the document's current figures.
std::string UtilisationText(const std::optional<double>& utilisation);
std::string UsedLengthText(const ViewSettings& settings, const CMarkerDoc& doc);
std::string WidthText(const ViewSettings& settings, const CMarkerDoc& doc);

// Recomputes the document's extent and utilisation and, with a marker
// active, sends panes 5, 6 and 4. Returns the extent it found before, so the
// caller can repaint where the used-length lines were.
PlacedExtent UpdateMarkerFigures(const ViewSettings& settings, CMarkerDoc& doc, const StatusSink& sink);

// The placed piece whose outline holds the marker point strictly and whose
// inner contours do not; the first from the head of the list wins.
CPttn* PieceAtMarkerPoint(const CMarker::PttnList& placed, CPoint p);

// The message-pane text for the mouse at a marker point: the "Status"
// template with its codes filled in; empty outside the marker.
std::string MousePositionText(const ViewSettings& settings, const CMarkerDoc& doc, CPoint p);

// The overlap tip's text for the selected pieces ("Preferences" /
// "ShowOverlap"): the deepest overlap of any of them with the other placed
// pieces or past the marker's edge, in the "Unit" / "Length" unit, or "-1" /
// "-2" when the measurer answers so. Empty when no tip is shown: the setting
// is off, or nothing or more than ten pieces are selected.
inline constexpr size_t kMaxOverlapTipPieces = 10;
std::string OverlapTipText(const ViewSettings& settings, const CMarkerDoc& doc,
                           const std::vector<CPttn*>& selection);

}  // namespace views
