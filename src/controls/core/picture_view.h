#pragma once
// The picture window's view: the whole picture fitted into the window, or a
// zoomed part of it chosen by dragging a band. Window pixels; the scale is
// picture pixels per window pixel. Rounding halves away from zero, clamped.
#include <cstdint>
#include <string_view>

#include "geometry/point.h"
#include "geometry/rect.h"

namespace controls {

// The picture type of a file name by the lower-cased text after its last
// "." (the whole name without one): 1 bmp, 2 gif, 3 jpeg, 4 png, 5 ico,
// 6 tiff, 7 tga, 8 pcx, 9 wbmp, 10 wmf/emf, 11 jp2/j2k, 12 jpc/j2c, 13 pgx,
// 14 pnm/pgm/ppm, 15 ras; 0 any other; -1 an empty name (no picture).
int PictureType(std::string_view file_name);

class PictureView {
public:
    // The picture's size in pixels; 0 x 0 for none.
    void SetPictureSize(int32_t width, int32_t height) {
        m_w = width;
        m_h = height;
    }
    bool HasPicture() const { return m_w > 0 || m_h > 0; }

    // The fitted rectangle in a window of W x H; also sets the scale and the
    // centre the zoom starts from.
    CRect FitRect(int32_t W, int32_t H);
    // The zoomed view: the visible part of the picture (`source`, picture
    // pixels) and where it lands in the window (`target`).
    struct ZoomPart {
        CRect source;
        CRect target;
    };
    ZoomPart ZoomedPart(int32_t W, int32_t H) const;

    // A band dragged from `a` to `b` in a window of W x H zooms into it. A
    // band of no width and no height (a click) is ignored: it has no scale.
    void ZoomToBand(CPoint a, CPoint b, int32_t W, int32_t H);
    // Right click: back to the fitted view (only with a picture).
    void Fit() {
        if (HasPicture())
            m_fit = true;
    }

    bool fit() const { return m_fit; }
    double scale() const { return m_scale; }
    CPoint centre() const { return m_centre; }

private:
    int32_t m_w = 0;
    int32_t m_h = 0;
    bool m_fit = true;
    double m_scale = 1.0;
    CPoint m_centre;
};

}  // namespace controls
