#pragma once
// Edit fields for one number: CNumEdit for dialogs, CPageEdit for property
// pages. Both filter every keystroke (num_edit_rules.h) and check the range
// when the focus leaves; the messages go through the injected Prompt.
#include <QElapsedTimer>
#include <QLineEdit>

#include "controls/core/num_edit_rules.h"
#include "platform/prompt.h"

class QToolButton;

namespace controls {

inline constexpr int kIdCancel = 2;
inline constexpr int kIdSpin = 2000;

// Dialog control ids, kept as a widget property so that the focus checks can
// tell the Cancel button and a skip field from the rest.
void set_control_id(QWidget* widget, int id);
int control_id(const QWidget* widget);  // 0 when none

// Puts `edit` where the dialog's placeholder with that id was: same geometry,
// id and tab order; the placeholder is deleted. False when there is none.
bool CreateEditOverItem(QWidget* dialog, int id, QLineEdit* edit);

class NumEditBase;

// Up and down arrows at the right end of the edit; held, they count 1 step a
// notification in the first second, then 5, 25, 125 and 625.
class CNumSpinButton : public QWidget {
    Q_OBJECT
public:
    CNumSpinButton(NumEditBase& buddy, QWidget* parent);
    void place();  // beside the buddy's right end

private:
    void pressed_arrow();
    void step(int direction);

    NumEditBase& m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    QElapsedTimer m_held;
};
using CPageSpinButton = CNumSpinButton;

class NumEditBase : public QLineEdit {
    Q_OBJECT
public:
    NumEditBase(EditKind kind, platform::Prompt& prompt, QWidget* parent = nullptr);

    // Leading number of the text, 0 for none.
    double GetValue() const { return leading_number(text().toStdString()); }
    const NumRange& range() const { return m_range; }
    CNumSpinButton* spin_button() const { return m_wndSpin; }
    // One spin notification of that many steps (positive raises the value).
    void spin_by(int steps);
    int beep_count() const { return m_beeps; }

protected:
    void set_range(bool has_min, double min, bool has_max, double max, double value, int decimals, double step);
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void report(const RangeMessage& message);
    void beep();

    EditKind m_kind;
    NumRange m_range;
    platform::Prompt& m_prompt;
    CNumSpinButton* m_wndSpin = nullptr;
    int m_beeps = 0;
    QElapsedTimer m_keyHeld;
};

class CNumEdit : public NumEditBase {
    Q_OBJECT
public:
    explicit CNumEdit(platform::Prompt& prompt, QWidget* parent = nullptr);
    void SetValueRange(bool has_min, double min, bool has_max, double max, double value, int decimals, double step,
                       int skip_id);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_nSkipFocusId = 0;
};

class CBasePage;

class CPageEdit : public NumEditBase {
    Q_OBJECT
public:
    explicit CPageEdit(platform::Prompt& prompt, QWidget* parent = nullptr);
    void SetValueRange(bool has_min, double min, bool has_max, double max, double value, int decimals,
                       double step);
    // The range check the page runs before it lets itself be left; true when
    // the text is fine (or the page is being cancelled).
    bool check_on_leave();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    CBasePage* page() const;
    bool m_bInKillFocus = false;
};

}  // namespace controls
