#include "output/outline_text.h"

#include <algorithm>
#include <cmath>

namespace output {

namespace {

constexpr double kPi = 3.14159265358979;

// Halves away from zero, then towards zero; magnitudes past 5e75 give 1, as
// the stored plots were made.
int V(double v) {
    if (std::fabs(v) > 5e75 || std::isnan(v))
        return 1;
    const double r = v >= 0 ? v + 0.5 : v - 0.5;
    return static_cast<int>(std::clamp(std::trunc(r), -2147483648.0, 2147483647.0));
}

std::vector<CPoint> flatten_cubic(CPoint p0, CPoint p1, CPoint p2, CPoint p3) {
    std::vector<CPoint> out;
    for (double t = 0; t <= 1.0; t += 1.0 / 6) {
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        out.emplace_back(V(a * p0.x + b * p1.x + c * p2.x + d * p3.x), V(a * p0.y + b * p1.y + c * p2.y + d * p3.y));
    }
    out.push_back(p3);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

bool COutlineText::is_lead_byte(uint8_t b) const {
    switch (m_code_page) {
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

std::vector<CPoint> COutlineText::FlattenQuadratic(CPoint p0, CPoint p1, CPoint p2) {
    std::vector<CPoint> out;
    for (double t = 0; t <= 1.0; t += 1.0 / 6) {
        const double u = 1 - t;
        out.emplace_back(V(u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x),
                         V(u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y));
    }
    out.push_back(p2);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.size() == 2 && out[0] == out[1])
        out.erase(out.begin());
    return out;
}

double COutlineText::PointLineDistance(CPoint p, CPoint a, CPoint b) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return 0;  // a zero-length line counts as within
    return std::fabs(dx * (double(a.y) - p.y) - dy * (double(a.x) - p.x)) / len;
}

void COutlineText::Simplify(Contour* c) {
    if (c->size() <= 2)
        return;
    Contour kept{(*c)[0]};
    CPoint anchor = (*c)[0];
    CPoint candidate = (*c)[1];
    std::vector<CPoint> passed;
    for (size_t i = 2; i < c->size(); ++i) {
        const CPoint f = (*c)[i];
        bool within = PointLineDistance(candidate, anchor, f) <= 5.0;
        for (size_t k = 0; within && k < passed.size(); ++k)
            within = PointLineDistance(passed[k], anchor, f) <= 5.0;
        if (within) {
            passed.push_back(candidate);
        } else {
            kept.push_back(candidate);
            anchor = candidate;
            passed.clear();
        }
        candidate = f;
    }
    kept.push_back(candidate);
    *c = std::move(kept);
}

bool COutlineText::GlyphToContours(double* advance, uint32_t code, std::vector<Contour>* contours) {
    GlyphOutline g;
    if (!m_source.Outline(code, &g))
        return false;
    const double A = *advance;
    auto point = [&](OutlinePoint p) { return CPoint(V(p.x + A), V(m_cell_height - p.y)); };
    for (const auto& poly : g.polygons) {
        Contour c{point(poly.start)};
        CPoint w0 = c.back();
        CPoint w1;
        int count = 1;
        for (const auto& curve : poly.curves) {
            if (curve.type == GlyphOutline::kLine || (curve.type == GlyphOutline::kQuadratic && curve.points.size() == 1)) {
                for (const OutlinePoint& p : curve.points)
                    c.push_back(point(p));
                if (!curve.points.empty()) {
                    w0 = c.back();
                    count = 1;
                }
            } else if (curve.type == GlyphOutline::kQuadratic) {
                for (size_t i = 0; i < curve.points.size(); ++i) {
                    const CPoint p = point(curve.points[i]);
                    if (count == 1) {
                        w1 = p;
                        count = 2;
                        continue;
                    }
                    const CPoint w2 = i + 1 == curve.points.size() ? p : CPoint((w1.x + p.x) / 2, (w1.y + p.y) / 2);
                    const auto flat = FlattenQuadratic(w0, w1, w2);
                    c.insert(c.end(), flat.begin(), flat.end());
                    w0 = w2;
                    if (i + 1 == curve.points.size()) {
                        count = 1;
                    } else {
                        w1 = p;
                    }
                }
            } else if (curve.type == GlyphOutline::kCubic) {
                // Outline fonts of the other kind; flattened in the same steps.
                for (size_t i = 0; i + 2 < curve.points.size(); i += 3) {
                    const CPoint e = point(curve.points[i + 2]);
                    const auto flat = flatten_cubic(w0, point(curve.points[i]), point(curve.points[i + 1]), e);
                    c.insert(c.end(), flat.begin(), flat.end());
                    w0 = e;
                }
                count = 1;
            }
        }
        if (c.empty())
            continue;
        c.push_back(c.front());
        // Each glyph's contours are simplified once, when made: simplifying
        // earlier glyphs again would let the error grow along the text.
        Simplify(&c);
        contours->push_back(std::move(c));
    }
    *advance += g.advance;
    return true;
}

bool COutlineText::TextToContours(int x, int y, std::string_view text, const platform::LogFont& font,
                                  std::vector<Contour>* contours) {
    x = x / 4 * 4;
    y = y / 4 * 4;
    const double a = -font.lfEscapement * kPi / 1800;
    const double s = std::fabs(double(font.lfHeight)) / 1000;
    platform::LogFont design = font;
    design.lfHeight = 1000;
    design.lfEscapement = 0;
    design.lfOrientation = 0;
    if (!m_source.SelectFont(design))
        return false;
    m_cell_height = m_source.CellHeight();
    const size_t first = contours->size();
    double advance = 0;
    int pending = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        uint32_t code = b;
        if (font.lfCharSet == 128) {
            if (b >= 129 && b <= 159) {
                code = uint32_t{b} << 8;
                if (i + 1 < text.size())
                    code |= static_cast<uint8_t>(text[++i]);
            }
        } else if (is_lead_byte(b)) {
            if (pending < 0) {
                pending = b;
                continue;
            }
            code = uint32_t(pending) << 8 | b;
            pending = -1;
        } else {
            pending = -1;  // a byte below the lead range stands alone; a pending lead byte is dropped
        }
        if (!GlyphToContours(&advance, code, contours))
            return false;
    }
    for (size_t k = first; k < contours->size(); ++k) {
        Contour& c = (*contours)[k];
        for (CPoint& p : c) {
            if (a != 0)
                p = CPoint(V(s * p.x * std::cos(a) - s * p.y * std::sin(a)), V(s * p.x * std::sin(a) + s * p.y * std::cos(a)));
            else
                p = CPoint(V(s * p.x), V(s * p.y));
            p = CPoint(p.x + x, p.y + y);
        }
        c.erase(std::unique(c.begin(), c.end()), c.end());
    }
    return true;
}

CSize MeasureTextLines(std::string_view text, int extra, const std::function<CSize(std::string_view)>& measure,
                       int* lines) {
    int64_t w = 0, h = 0, W = 0, T = 0;
    bool pending = false;
    *lines = 0;
    auto close_line = [&] {
        if (extra < w)
            w -= extra;
        T = std::max(T, h);
        W = std::max(W, w);
    };
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b == 13 || b == 10) {
            close_line();
            ++*lines;
            w = h = 0;
            pending = false;
            ++i;
            if (i < text.size() && (text[i] == 13 || text[i] == 10))
                ++i;
            continue;
        }
        pending = true;
        const size_t n = b >= 0x80 && i + 1 < text.size() ? 2 : 1;
        const CSize c = measure(text.substr(i, n));
        i += n;
        w += c.cx + extra;
        h = std::max<int64_t>(h, c.cy);
    }
    if (pending)
        ++*lines;
    close_line();
    const int64_t height = T * *lines;
    return {static_cast<int>(std::min<int64_t>(W, INT32_MAX)), static_cast<int>(std::min<int64_t>(height, INT32_MAX))};
}

}  // namespace output
