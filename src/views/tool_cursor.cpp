#include "views/tool_cursor.h"

#include <QPixmap>
#include <map>

#include "platform/paths.h"
#include "views/core/view_tool.h"

QCursor ToolCursor(int id) {
    switch (id) {
    case views::IDC_CROSS:
        return QCursor(Qt::CrossCursor);
    case views::IDC_SIZEALL:
        return QCursor(Qt::SizeAllCursor);
    case views::IDC_SIZEWE:
        return QCursor(Qt::SizeHorCursor);
    case 0:
        return QCursor(Qt::ArrowCursor);
    default:
        break;
    }
    static std::map<int, QPixmap> loaded;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        const auto file = platform::resource_folder() / "cursors" / ("cursor_" + std::to_string(id) + ".xpm");
        it = loaded.emplace(id, QPixmap(QString::fromStdString(file.string()))).first;
    }
    if (it->second.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(it->second, 8, 8);
}
