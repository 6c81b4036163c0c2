#pragma once
// The font name combo box: every font family with an icon for scalable
// ones, and up to six recently chosen names on top above a double line.
// While the list is open a small window shows the highlighted name written
// in its font. Printer device fonts are not listed: Qt cannot enumerate them.
#include <QComboBox>
#include <QLabel>

#include "controls/core/font_list.h"

namespace controls {

// A borderless pop-up showing one font name in that font, 18 pixels high.
class CFontSampleWnd : public QLabel {
    Q_OBJECT
public:
    explicit CFontSampleWnd(QWidget* owner);
    // Places and shows the sample; the same name again does nothing.
    void ShowSample(int x, int y, const QString& name);
    QString shown_name() const { return m_name; }

private:
    QString m_name;
};

class CFontComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CFontComboBox(QWidget* parent = nullptr);

    // Fills the list from the font database (the constructor calls it).
    void Init();
    // For the families a test gives instead of the system's.
    void InitWith(const std::vector<std::pair<QString, FontKind>>& families);

    // What closing the list does: check the text, move the chosen name to
    // the recent section, hide the sample.
    void OnCloseUp();
    // A typed text that names no family is replaced by the text the box had
    // when it got the focus.
    void CheckText();

    const FontList& font_list() const { return m_list; }
    CFontSampleWnd* sample_window() const { return m_sample; }

    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rebuild_items(int select);
    void show_sample(int index);

    CFontSampleWnd* m_sample;
    QString m_strFocusText;
    FontList m_list;
};

}  // namespace controls
