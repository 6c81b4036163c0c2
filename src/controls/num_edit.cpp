#include "controls/num_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/base_page.h"
#include "platform/string_table.h"

namespace controls {

void set_control_id(QWidget* widget, int id) { widget->setProperty("vx_control_id", id); }

int control_id(const QWidget* widget) { return widget ? widget->property("vx_control_id").toInt() : 0; }

bool CreateEditOverItem(QWidget* dialog, int id, QLineEdit* edit) {
    QWidget* item = nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (child != edit && control_id(child) == id) {
            item = child;
            break;
        }
    }
    if (!item)
        return false;
    edit->setParent(dialog);
    edit->setGeometry(item->geometry());
    set_control_id(edit, id);
    // Taking the placeholder's place in the tab chain keeps the dialog's order.
    QWidget::setTabOrder(item, edit);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->show();
    delete item;
    return true;
}

CNumSpinButton::CNumSpinButton(NumEditBase& buddy, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    set_control_id(this, kIdSpin);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(b);
        connect(b, &QToolButton::pressed, this, &CNumSpinButton::pressed_arrow);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    place();
    show();
}

void CNumSpinButton::place() {
    const QRect r = m_buddy.geometry();
    const int w = qMax(12, r.height() * 2 / 3);
    setGeometry(r.right() + 1, r.top(), w, r.height());
}

void CNumSpinButton::pressed_arrow() {
    // Auto-repeat sends pressed again for every repeat: only the first starts the clock.
    if (!m_up->isDown() && !m_down->isDown())
        return;
    if (!m_held.isValid())
        m_held.start();
}

void CNumSpinButton::step(int direction) {
    const double seconds = m_held.isValid() ? m_held.elapsed() / 1000.0 : 0.0;
    if (!m_up->isDown() && !m_down->isDown())
        m_held.invalidate();
    m_buddy.spin_by(direction * spin_steps(seconds));
}

NumEditBase::NumEditBase(EditKind kind, platform::Prompt& prompt, QWidget* parent)
    : QLineEdit(parent), m_kind(kind), m_prompt(prompt) {}

void NumEditBase::set_range(bool has_min, double min, bool has_max, double max, double value, int decimals,
                            double step) {
    m_range = NumRange{has_min, min, has_max, max, decimals, step};
    setText(QString::fromStdString(format_value(clamp_to_range(m_range, value), decimals)));
    // A second call with a step keeps the one spin button and takes the new step.
    if (step != 0 && !m_wndSpin && parentWidget())
        m_wndSpin = new CNumSpinButton(*this, parentWidget());
    if (parentWidget())
        setFont(parentWidget()->font());
}

void NumEditBase::spin_by(int steps) {
    if (m_range.step == 0)
        return;
    setText(QString::fromStdString(spin_text(m_range, text().toStdString(), steps)));
}

void NumEditBase::beep() {
    ++m_beeps;
    QApplication::beep();
}

void NumEditBase::keyPressEvent(QKeyEvent* event) {
    if (m_wndSpin && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (!event->isAutoRepeat() || !m_keyHeld.isValid())
            m_keyHeld.start();
        const int steps = spin_steps(event->isAutoRepeat() ? m_keyHeld.elapsed() / 1000.0 : 0.0);
        spin_by(event->key() == Qt::Key_Up ? steps : -steps);
        return;
    }
    const QString before = text();
    const int cursor = cursorPosition();
    const int sel_start = selectionStart();
    const int sel_length = selectedText().size();
    QLineEdit::keyPressEvent(event);
    const QString after = text();
    if (after == before)
        return;
    const QString inserted =
        event->matches(QKeySequence::Paste) ? QApplication::clipboard()->text() : event->text();
    const KeyVerdict verdict = filter_keystroke(m_kind, m_range, inserted.toStdString(), after.toStdString());
    if (verdict.kind == KeyVerdict::Accept)
        return;
    beep();
    setText(verdict.kind == KeyVerdict::Refuse ? before : QString::fromStdString(verdict.text));
    if (sel_length > 0 && sel_start >= 0)
        setSelection(sel_start, sel_length);
    else
        setCursorPosition(cursor);
}

void NumEditBase::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (m_wndSpin)
        m_wndSpin->place();
}

void NumEditBase::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    if (m_wndSpin)
        m_wndSpin->place();
}

void NumEditBase::report(const RangeMessage& message) {
    const std::string text = platform::strings().get(message.id) + message.suffix;
    m_prompt.message(message.id, text, platform::Buttons::Ok, platform::Icon::Information);
}

CNumEdit::CNumEdit(platform::Prompt& prompt, QWidget* parent) : NumEditBase(EditKind::Num, prompt, parent) {}

void CNumEdit::SetValueRange(bool has_min, double min, bool has_max, double max, double value, int decimals,
                             double step, int skip_id) {
    set_range(has_min, min, has_max, max, value, decimals, step);
    m_nSkipFocusId = skip_id;
}

void CNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another program's window taking the focus is no reason to complain.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    if (!now || now == this || now == parentWidget())
        return;
    const int id = control_id(now);
    if (id == kIdCancel || (id != 0 && id == m_nSkipFocusId))
        return;
    const auto message = check_range(m_range, text().toStdString());
    if (!message)
        return;
    report(*message);
    setFocus(Qt::OtherFocusReason);
}

CPageEdit::CPageEdit(platform::Prompt& prompt, QWidget* parent) : NumEditBase(EditKind::Page, prompt, parent) {}

void CPageEdit::SetValueRange(bool has_min, double min, bool has_max, double max, double value, int decimals,
                              double step) {
    set_range(has_min, min, has_max, max, value, decimals, step);
}

CBasePage* CPageEdit::page() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* p = qobject_cast<CBasePage*>(w))
            return p;
    }
    return nullptr;
}

bool CPageEdit::check_on_leave() {
    CBasePage* p = page();
    if (m_bInKillFocus || (p && p->m_bCancelling))
        return true;
    const auto message = check_range(m_range, text().toStdString());
    if (!message)
        return true;
    m_bInKillFocus = true;
    // The sheet asks the leaving page before it changes (CBaseSheet), so
    // bringing the page back here is all a refusal needs.
    if (message->id != kMsgEnterData && p)
        p->activate_in_sheet();
    report(*message);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    m_bInKillFocus = false;
    return false;
}

void CPageEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Hidden with its page: the sheet asks the page instead.
    if (!isVisible())
        return;
    QWidget* now = QApplication::focusWidget();
    if (!now || !now->parentWidget() || now == this || control_id(now) == kIdCancel)
        return;
    check_on_leave();
}

}  // namespace controls
