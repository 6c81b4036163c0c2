#pragma once
// Flat toolbars and the one-line tip window shown next to the cursor.
#include <QFont>
#include <QPoint>
#include <QProxyStyle>
#include <QToolBar>
#include <functional>

#include "controls/flat_combo.h"

class QStyleOptionToolButton;

namespace controls {

enum class ButtonFrame { None, Face, Raised, Sunken };

// Checked or pressed: sunken; enabled under the cursor: raised; other
// enabled buttons: a frame in the face colour; disabled ones: none.
ButtonFrame tool_button_frame(bool enabled, bool hot, bool down_or_checked);

// Draws toolbar buttons, separators and the gripper the flat way.
class FlatToolStyle : public QProxyStyle {
public:
    // Paints a button itself when it answers true (the owner's own drawing).
    using OwnerPaint = std::function<bool(QPainter&, const QStyleOptionToolButton&, const QWidget*)>;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

    OwnerPaint owner_paint;
};

class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    explicit CToolBarEx(const QString& title, QWidget* parent = nullptr);
    ~CToolBarEx() override;

    void set_owner_paint(FlatToolStyle::OwnerPaint paint);

protected:
    // A widget's style does not reach its children: each new button takes it.
    void actionEvent(QActionEvent* event) override;

private:
    FlatToolStyle* m_style;
};

// A toolbar that carries one flat combo box, which its owner fills.
class CComboToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CComboToolBar(const QString& title, QWidget* parent = nullptr);
    CFlatComboBox& combo() { return *m_combo; }

private:
    CFlatComboBox* m_combo;
};

// One line of text at a point of its owner, in the tooltip colours; never
// takes the focus and is not pulled back inside the owner.
class CToolTip : public QWidget {
    Q_OBJECT
public:
    explicit CToolTip(QWidget* owner);

    int SetText(const QString& text);
    QString text() const { return m_strText; }
    bool IsShown() const { return m_bShown; }
    // `point` is in the owner's coordinates; the tip's corner goes one pixel
    // right and down of it.
    void ShowAt(QPoint point);
    void Hide();
    QSize GetTextExtent() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pOwner;
    QString m_strText;
    bool m_bShown = false;
    QPoint m_ptPos;
};

}  // namespace controls
