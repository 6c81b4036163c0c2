#include "controls/file_dialog_frame.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringList>

namespace {

QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct FilterPair {
    QString description;  // as written
    QStringList patterns;
};

std::vector<FilterPair> parse(std::string_view mfc_filter) {
    const QStringList parts = to_qstring(mfc_filter).split(QLatin1Char('|'));
    std::vector<FilterPair> out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty())
            break;
        FilterPair pair{description, {}};
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                pair.patterns << p.trimmed();
        out.push_back(pair);
    }
    return out;
}

// "*.Plt" -> "*.[pP][lL][tT]": the file model matches patterns with the
// file system's letter case, which on Linux is exact.
QString any_case(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

}  // namespace

QString qt_file_filter(std::string_view mfc_filter) {
    QStringList out;
    for (FilterPair& pair : parse(mfc_filter)) {
        // Qt filters by the patterns in the description's parentheses, which
        // it splits at blanks: the patterns of the pair replace whatever the
        // description shows there ("Markers(*.mkr;*.kqm)" would match no file).
        QString description = pair.description;
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0 && description.indexOf(QLatin1Char('*'), open) > 0)
                description = description.left(open).trimmed();
        }
        out << description + QStringLiteral(" (") + pair.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString qt_file_filter_any_case(std::string_view mfc_filter) {
    QStringList out;
    for (const FilterPair& pair : parse(mfc_filter)) {
        QStringList patterns;
        for (const QString& p : pair.patterns)
            patterns << any_case(p);
        out << pair.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

namespace controls {

void setup_open_dialog(QFileDialog& dialog, const QString& title, const QString& folder, std::string_view mfc_filter,
                       bool multiple) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setWindowTitle(title);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!mfc_filter.empty())
        dialog.setNameFilters(qt_file_filter_any_case(mfc_filter).split(QStringLiteral(";;")));
}

void on_file_selected(QFileDialog& dialog, std::function<void(const QString&)> selected) {
    auto last = std::make_shared<QString>();
    auto report = [last, selected](const QString& path) {
        if (path == *last)
            return;
        *last = path;
        selected(path);
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, report);
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->selectionModel())
        return;
    QItemSelectionModel* selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, &dialog, [selection, report] {
        const QModelIndexList rows = selection->selectedRows();
        report(rows.isEmpty() ? QString() : rows.back().data(QFileSystemModel::FilePathRole).toString());
    });
}

void add_side_column(QFileDialog& dialog, QWidget* column) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    grid->addWidget(column, 0, grid->columnCount(), grid->rowCount(), 1);
}

void add_bottom_row(QFileDialog& dialog, QWidget* row) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace controls
