#pragma once
// The rulers along the top and the left of the marker window: marks every
// millimetre, centimetre, decimetre or metre of the marker, whichever keeps
// them at least a few pixels apart at the view's scale.
#include <QWidget>

class CMarkerAppSettings;
class CMarkerView;

class CScalerView : public QWidget {
    Q_OBJECT
public:
    // Neither is owned. `thickness` is the ruler's width in pixels.
    CScalerView(const CMarkerAppSettings& settings, const CMarkerView& view, int thickness, QWidget* parent = nullptr);

    int thickness() const { return m_thickness; }
    // Set by the view's zoom and scroll; the paint that follows clears them.
    bool m_bRedrawH = true;
    bool m_bRedrawV = true;

public slots:
    void redraw(bool horizontal, bool vertical);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CMarkerAppSettings& m_settings;
    const CMarkerView& m_view;
    int m_thickness;
};

// The one ruler, set by its constructor.
extern CScalerView* g_pScalerView;
