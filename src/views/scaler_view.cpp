#include "views/scaler_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "appcore/marker_app_settings.h"
#include "views/core/pttn_colors.h"
#include "views/marker_view.h"
#include "views/qt_draw_output.h"

CScalerView* g_pScalerView = nullptr;

namespace {

constexpr int kMinMarkGap = 4;  // pixels between two marks at least
constexpr int kRulerColor = 3;

// The smallest of 1 mm, 1 cm, 1 dm and 1 m (hundredths of a millimetre)
// whose marks lie at least kMinMarkGap pixels apart.
int32_t mark_step(double pixels_per_unit) {
    for (int32_t step : {100, 1000, 10000, 100000})
        if (step * pixels_per_unit >= kMinMarkGap)
            return step;
    return 1000000;
}

}  // namespace

CScalerView::CScalerView(const CMarkerAppSettings& settings, const CMarkerView& view, int thickness, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_view(view), m_thickness(thickness) {
    g_pScalerView = this;
}

void CScalerView::redraw(bool horizontal, bool vertical) {
    m_bRedrawH = m_bRedrawH || horizontal;
    m_bRedrawV = m_bRedrawV || vertical;
    if (horizontal)
        update(QRect(0, 0, width(), m_thickness));
    if (vertical)
        update(QRect(0, 0, m_thickness, height()));
}

void CScalerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int t = m_thickness;
    p.fillRect(QRect(0, 0, width(), t), views::to_qcolor(views::SchemeColor(m_settings, kRulerColor)));
    p.fillRect(QRect(0, 0, t, height()), views::to_qcolor(views::SchemeColor(m_settings, kRulerColor)));
    p.setPen(Qt::black);
    const views::ViewMapping& map = m_view.mapping();
    auto marks = [&](bool along_x) {
        const double k = along_x ? map.kx() : map.ky();
        if (k <= 0)
            return;
        const int32_t step = mark_step(k);
        const int extent = along_x ? width() : height();
        // Marker values at the ends of the strip, from the view's own pixels.
        CPoint first(-t, -t);
        CPoint last(extent, extent);
        map.ScreenToMarker(first);
        map.ScreenToMarker(last);
        const int32_t from = along_x ? first.x : first.y;
        const int32_t to = along_x ? last.x : last.y;
        for (int64_t v = (std::max<int32_t>(from, 0) / step) * int64_t{step}; v <= to; v += step) {
            CPoint q(static_cast<int32_t>(v), static_cast<int32_t>(v));
            map.MarkerToScreen(q);
            const int at = (along_x ? q.x : q.y) + t;
            const int len = v % (int64_t{step} * 10) == 0 ? t : t / 3;
            if (along_x)
                p.drawLine(at, t - len, at, t - 1);
            else
                p.drawLine(t - len, at, t - 1, at);
        }
    };
    marks(true);
    marks(false);
    p.fillRect(QRect(0, 0, t, t), views::to_qcolor(views::SchemeColor(m_settings, kRulerColor)));
    m_bRedrawH = false;
    m_bRedrawV = false;
}
