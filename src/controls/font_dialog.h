#pragma once
// The program's font dialog: the system font dialog opened on a stored font
// description. A QFont has no place for the description's width, angles,
// character set or precision fields; they come back as they went in.
#include <QFontDialog>

#include "platform/log_font.h"

namespace controls {

// `base` with the face, height, weight and styles of `font`.
platform::LogFont log_font_with_qfont(const platform::LogFont& base, const QFont& font);

class CTFontDialog : public QFontDialog {
    Q_OBJECT
public:
    explicit CTFontDialog(const platform::LogFont& initial, QWidget* parent = nullptr);

    // The chosen font, meaningful after the dialog was accepted.
    platform::LogFont GetLogFont() const { return log_font_with_qfont(m_initial, selectedFont()); }

private:
    platform::LogFont m_initial;
};

}  // namespace controls
