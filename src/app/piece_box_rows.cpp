#include "app/piece_box_rows.h"

PieceBoxGeometry PieceBoxGeometry::from_settings(const appcore::MarkerSection& marker) {
    PieceBoxGeometry g;
    g.cell_height = marker.ShowBoxHeight;
    g.size_list_height = marker.SizeBoxHeight;
    g.saved_size_list_height = marker.SizeBoxHeight;
    g.saved_cell_height = marker.ShowBoxHeight;
    g.row_height = marker.Height;
    return g;
}

void PieceBoxGeometry::to_settings(appcore::MarkerSection& marker) const {
    marker.ShowBoxHeight = cell_height;
    marker.SizeBoxHeight = size_list_height;
    marker.Height = row_height;
}

int32_t PieceBoxGeometry::row_height_for(bool piece_window_hidden) {
    if (piece_window_hidden)
        return 0;
    int32_t h = cell_height + border;
    if (band_shown)
        h += scroll_band;
    if (size_list_height == 0 && saved_size_list_height != 0)
        size_list_height = saved_size_list_height;
    return h + size_list_height;
}

bool PieceBoxGeometry::end_drag(int32_t height, appcore::MarkerSection& marker) {
    saved_cell_height = cell_height;
    saved_size_list_height = size_list_height;
    if (height == row_height)
        return false;
    int32_t h = height;
    if (band_shown)
        h -= scroll_band;
    const int32_t d = h - border;
    size_list_height = cell_height < d ? d - cell_height : 0;
    row_height = height;
    marker.Showsizebox = size_list_height > 0 ? 1 : 0;
    marker.Maxmarkscreen = row_height <= 0 ? 1 : 0;
    return true;
}
