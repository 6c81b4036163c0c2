#include "views/marker_wnd.h"

#include <QPainter>
#include <QResizeEvent>

#include "appcore/marker_app_settings.h"
#include "views/core/pttn_colors.h"
#include "views/qt_draw_output.h"

CMarkerWnd::CMarkerWnd(CMarkerAppSettings& settings, int ruler_width, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_wndMarkerView(settings, this),
      m_wndScaler(settings, m_wndMarkerView, ruler_width, this) {
    m_wndScaler.lower();
    m_wndMarkerView.setGeometry(ruler_width, ruler_width, 1, 1);
    connect(&m_wndMarkerView, &CMarkerView::ruler_changed, &m_wndScaler, &CScalerView::redraw);
}

void CMarkerWnd::resizeEvent(QResizeEvent* event) {
    const int cx = event->size().width();
    const int cy = event->size().height();
    m_rcClient = CRect(0, 0, cx, cy);
    const int t = m_wndScaler.thickness();
    m_wndScaler.setGeometry(0, 0, cx, cy);
    m_wndMarkerView.setGeometry(t, t, std::max(1, cx - t), std::max(1, cy - t));
}

void CMarkerWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), views::to_qcolor(views::SchemeColor(m_settings, 0)));
}
