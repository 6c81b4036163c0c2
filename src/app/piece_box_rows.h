#pragma once
// The height of the splitter row that holds the piece window: a strip of
// piece cells and, below it, the size list. Pixels throughout.
#include <cstdint>

#include "appcore/settings_sections.h"

struct PieceBoxGeometry {
    int32_t cell_height = 65;       // "Marker" / "ShowBoxHeight"
    int32_t border = 2;
    int32_t scroll_band = 16;
    bool band_shown = false;
    int32_t size_list_height = 60;  // "Marker" / "SizeBoxHeight"
    int32_t saved_size_list_height = 60;
    int32_t saved_cell_height = 65;
    int32_t row_height = 60;        // "Marker" / "Height"

    static PieceBoxGeometry from_settings(const appcore::MarkerSection& marker);
    // Puts the live sizes back into the settings before they are saved.
    void to_settings(appcore::MarkerSection& marker) const;

    // The row's height; 0 while the piece window is hidden ("Maxmarkscreen").
    // A size list collapsed to nothing gets its saved height back.
    int32_t row_height_for(bool piece_window_hidden);

    // After the user dragged the row to `height`: the size list takes what
    // the cells leave, and the two switches follow. False when the height did
    // not change (nothing else changes then).
    bool end_drag(int32_t height, appcore::MarkerSection& marker);
};
