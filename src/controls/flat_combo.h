#pragma once
// A combo box drawn flat like a toolbar control: a thin frame, the drop-down
// button raised while the pointer is over it and sunken while pressed.
#include <QComboBox>

namespace controls {

enum class FlatFrame { Normal, Hot, Pushed, Disabled };

// Pressed wins over hot; a disabled box shows only its light inner ring.
FlatFrame flat_combo_frame(bool enabled, bool hot, bool pressed);

class CFlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CFlatComboBox(QWidget* parent = nullptr);

    FlatFrame frame() const { return flat_combo_frame(isEnabled(), m_bHot, m_bPressed); }

protected:
    // Hover events in place of a polling timer, and the hot state kept per
    // box: a second box lights up as soon as the pointer reaches it.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bHot = false;
    bool m_bPressed = false;
};

}  // namespace controls
