#include "controls/font_dialog.h"

#include <QApplication>

#include "controls/qt_font.h"

namespace controls {

platform::LogFont log_font_with_qfont(const platform::LogFont& base, const QFont& font) {
    const platform::LogFont chosen = log_font_from_qfont(font);
    platform::LogFont out = base;
    out.lfHeight = chosen.lfHeight;
    out.lfWeight = chosen.lfWeight;
    out.lfItalic = chosen.lfItalic;
    out.lfUnderline = chosen.lfUnderline;
    out.lfStrikeOut = chosen.lfStrikeOut;
    out.lfFaceName = chosen.lfFaceName;
    return out;
}

CTFontDialog::CTFontDialog(const platform::LogFont& initial, QWidget* parent)
    : QFontDialog(qfont_from_log_font(initial, QApplication::font()), parent), m_initial(initial) {}

}  // namespace controls
