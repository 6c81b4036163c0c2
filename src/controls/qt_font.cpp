#include "controls/qt_font.h"

#include <QFontInfo>
#include <algorithm>

#include "appcore/text_util.h"

QFont qfont_from_log_font(const platform::LogFont& lf, const QFont& base) {
    QFont font = base;
    if (!lf.lfFaceName.empty())
        font.setFamily(QString::fromStdString(lf.lfFaceName));
    // A negative height is the character height, a positive one the cell
    // height; both are close enough to Qt's pixel size.
    if (lf.lfHeight != 0)
        font.setPixelSize(std::clamp(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 1, 1000));
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

platform::LogFont log_font_from_qfont(const QFont& font) {
    platform::LogFont lf;
    const QFontInfo info(font);
    lf.lfHeight = -info.pixelSize();
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = 1;
    lf.lfFaceName = appcore::truncate_utf8(info.family().toStdString(), platform::kFaceNameBytes);
    return lf;
}
