#include "app/qt_prompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::optional<std::filesystem::path> to_path(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    return std::filesystem::path(name.toStdString());
}

}  // namespace

QString qt_file_filter(std::string_view mfc_filter) {
    const QStringList parts = to_qstring(mfc_filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty())
            break;
        // Qt filters by the patterns in the description's parentheses, which
        // it splits at blanks: the patterns of the pair replace whatever the
        // description shows there ("Markers(*.mkr;*.kqm)" would match no file).
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList cleaned;
        for (const QString& p : patterns)
            if (!p.trimmed().isEmpty())
                cleaned << p.trimmed();
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0 && description.indexOf(QLatin1Char('*'), open) > 0)
                description = description.left(open).trimmed();
        }
        out << description + QStringLiteral(" (") + cleaned.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

Answer QtPrompt::message(int, std::string_view text, Buttons buttons, Icon icon) {
    QMessageBox box(m_parent);
    box.setWindowTitle(QStringLiteral("VX_YQM"));
    box.setText(to_qstring(text));
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return Answer::Cancel;
    }
}

std::optional<std::filesystem::path> QtPrompt::open_file_name(const platform::FileRequest& r) {
    return to_path(QFileDialog::getOpenFileName(m_parent, to_qstring(r.title),
                                                QString::fromStdString(r.initial.string()),
                                                qt_file_filter(r.filter)));
}

std::optional<std::filesystem::path> QtPrompt::save_file_name(const platform::FileRequest& r) {
    return to_path(QFileDialog::getSaveFileName(m_parent, to_qstring(r.title),
                                                QString::fromStdString(r.initial.string()),
                                                qt_file_filter(r.filter)));
}

std::optional<std::filesystem::path> QtPrompt::folder_name(const platform::FileRequest& r) {
    return to_path(QFileDialog::getExistingDirectory(m_parent, to_qstring(r.title),
                                                     QString::fromStdString(r.initial.string())));
}

std::optional<int> QtPrompt::choice(std::string_view title, const std::vector<std::string>& options,
                                    int preselected) {
    QStringList items;
    for (const auto& o : options)
        items << to_qstring(o);
    bool ok = false;
    const QString picked = QInputDialog::getItem(m_parent, QStringLiteral("VX_YQM"), to_qstring(title), items,
                                                 preselected, false, &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(items.indexOf(picked));
}
