#pragma once
// The cursor of a tool cursor id: the system shapes for IDC_CROSS,
// IDC_SIZEALL and IDC_SIZEWE, the program's own images
// (resources/cursors/cursor_<id>.xpm, hot spot 8, 8) for the numbered ones,
// and the cross when an image is missing.
#include <QCursor>

QCursor ToolCursor(int id);
