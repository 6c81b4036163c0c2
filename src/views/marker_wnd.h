#pragma once
// The middle pane of the main frame: the marker view with the rulers along
// its top and left edges. Both are members and live as long as the pane.
#include <QWidget>

#include "geometry/rect.h"
#include "views/marker_view.h"
#include "views/scaler_view.h"

class CMarkerAppSettings;

class CMarkerWnd : public QWidget {
    Q_OBJECT
public:
    // `ruler_width` is the application's ruler thickness in pixels.
    explicit CMarkerWnd(CMarkerAppSettings& settings, int ruler_width = 13, QWidget* parent = nullptr);

    CMarkerView& view() { return m_wndMarkerView; }
    CScalerView& ruler() { return m_wndScaler; }

    CRect m_rcClient;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const CMarkerAppSettings& m_settings;
    CMarkerView m_wndMarkerView;
    CScalerView m_wndScaler;
};
