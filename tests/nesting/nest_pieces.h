#pragma once
// Bare placed pieces for the nesting tests: outline and buffer outline are the
// given ring (clockwise on the screen), the piece's pose is the identity, so
// contours given in marker coordinates stay where they are until it moves.
#include <memory>
#include <vector>

#include "geometry/polyline.h"
#include "model/pttn.h"

namespace nest_test {

inline std::vector<CPoint> rect_ring(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

inline std::unique_ptr<CPttn> make_piece(const std::vector<CPoint>& ring) {
    auto p = std::make_unique<CPttn>();
    p->m_ptsOutline = ring;
    p->m_ptsBuffer = ring;
    p->m_rcOutline = geometry::bound_rect_inclusive(ring);
    p->m_rcBuffer = p->m_rcOutline;
    return p;
}

inline std::unique_ptr<CPttn> make_box(int32_t l, int32_t t, int32_t r, int32_t b) {
    return make_piece(rect_ring(l, t, r, b));
}

// An inner contour of row 0; `ring` in marker coordinates for the unmoved piece.
inline void add_contour(CPttn& piece, const std::vector<CPoint>& ring, bool active = true) {
    if (piece.m_arContours.empty())
        piece.m_arContours.assign(1, {});
    CPttnContour contour;
    contour.m_variants[0].points = ring;
    contour.m_nState = active ? 1 : 0;
    piece.m_arContours[0].push_back(contour);
}

inline std::vector<CPttn*> raw(const std::vector<std::unique_ptr<CPttn>>& pieces) {
    std::vector<CPttn*> out;
    for (const auto& p : pieces)
        out.push_back(p.get());
    return out;
}

}  // namespace nest_test
