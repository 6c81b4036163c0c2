#include "controls/core/picture_view.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "geometry/rounding.h"

namespace controls {

namespace {

int32_t round(double v) { return geometry::RoundToIntClamped(v); }

}  // namespace

int PictureType(std::string_view name) {
    if (name.empty())
        return -1;
    const size_t dot = name.rfind('.');
    std::string ext(dot == std::string_view::npos ? name : name.substr(dot + 1));
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::array<std::pair<const char*, int>, 21> kTypes{{
        {"bmp", 1}, {"gif", 2}, {"jpg", 3}, {"jpeg", 3}, {"png", 4}, {"ico", 5}, {"tiff", 6},
        {"tif", 6}, {"tga", 7}, {"pcx", 8}, {"wbmp", 9}, {"wmf", 10}, {"emf", 10}, {"jp2", 11},
        {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13}, {"pnm", 14}, {"pgm", 14}, {"ppm", 14},
    }};
    for (const auto& [e, type] : kTypes)
        if (ext == e)
            return type;
    return ext == "ras" ? 15 : 0;
}

CRect PictureView::FitRect(int32_t W, int32_t H) {
    if (!HasPicture() || W <= 0 || H <= 0)
        return {};
    const double kx = static_cast<double>(m_w) / W;
    const double ky = static_cast<double>(m_h) / H;
    int32_t dw = 0;
    int32_t dh = 0;
    if (kx > ky) {
        dw = W;
        dh = round(m_h / kx);
    } else {
        dh = H;
        dw = round(m_w / ky);
    }
    m_scale = kx > ky ? kx : ky;
    m_centre = CPoint(round(m_w / 2.0), round(m_h / 2.0));
    const int32_t x = (W - dw) / 2;
    const int32_t y = (H - dh) / 2;
    return CRect(x, y, x + dw, y + dh);
}

PictureView::ZoomPart PictureView::ZoomedPart(int32_t W, int32_t H) const {
    const double s = m_scale;
    const int32_t cx = m_centre.x;
    const int32_t cy = m_centre.y;
    ZoomPart part;
    part.source.left = std::max(0, cx - round(W / 2.0 * s));
    part.source.right = std::min(m_w, cx + round(W / 2.0 * s));
    part.source.top = std::max(0, cy - round(H / 2.0 * s));
    part.source.bottom = std::min(m_h, cy + round(H / 2.0 * s));
    const auto col = [&](int32_t p) { return round(W / 2.0 + (p - cx) / s); };
    const auto row = [&](int32_t p) { return round(H / 2.0 + (p - cy) / s); };
    part.target = CRect(col(part.source.left), row(part.source.top), col(part.source.right), row(part.source.bottom));
    return part;
}

void PictureView::ZoomToBand(CPoint a, CPoint b, int32_t W, int32_t H) {
    if (!HasPicture() || W <= 0 || H <= 0 || (a.x == b.x && a.y == b.y))
        return;
    if (m_fit)
        FitRect(W, H);
    const int32_t xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
    const int32_t ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
    const double s = m_scale;
    const int32_t px0 = round((xmin - W / 2.0) * s) + m_centre.x;
    const int32_t px1 = round((xmax - W / 2.0) * s) + m_centre.x;
    const int32_t py0 = round((ymin - H / 2.0) * s) + m_centre.y;
    const int32_t py1 = round((ymax - H / 2.0) * s) + m_centre.y;
    const double scale = std::max(static_cast<double>(px1 - px0) / W, static_cast<double>(py1 - py0) / H);
    if (scale <= 0.0)
        return;  // the band covers less than one picture pixel
    m_scale = scale;
    m_centre = CPoint(round((px0 + px1) / 2.0), round((py0 + py1) / 2.0));
    m_fit = false;
}

}  // namespace controls
