#pragma once
#include <QFont>

#include "platform/log_font.h"

// The Qt font of a stored font description; what the description leaves
// open (no face, height 0, weight 0) comes from `base`.
QFont qfont_from_log_font(const platform::LogFont& lf, const QFont& base);

// The description of a Qt font: the default GUI font the settings start from.
platform::LogFont log_font_from_qfont(const QFont& font);
