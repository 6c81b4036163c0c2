#include "app/qt_prompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <memory>

#include "appcore/marker_app_settings.h"
#include "controls/browse_folder_widget.h"
#include "controls/preview_file_dlg_widget.h"
#include "controls/preview_marker_file_dialog.h"
#include "document/marker_doc.h"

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
    if (r.preview == platform::FilePreview::None)
        return to_path(QFileDialog::getOpenFileName(m_parent, to_qstring(r.title),
                                                    QString::fromStdString(r.initial.string()),
                                                    qt_file_filter(r.filter)));
    auto files = open_files(r, false);
    if (files.empty())
        return std::nullopt;
    return files.front();
}

std::vector<std::filesystem::path> QtPrompt::open_file_names(const platform::FileRequest& r) {
    return open_files(r, true);
}

std::vector<std::filesystem::path> QtPrompt::open_files(const platform::FileRequest& r, bool multiple) {
    const QString title = to_qstring(r.title);
    const QString folder = QString::fromStdString(r.initial.string());
    std::unique_ptr<QFileDialog> dialog;
    using platform::FilePreview;
    if (r.preview == FilePreview::Marker && m_doc && m_settings)
        dialog = std::make_unique<controls::PreviewMarkerFileDialog>(*m_doc, *m_settings, title, folder, r.filter,
                                                                     multiple, m_parent);
    else if (r.preview == FilePreview::Style && m_settings)
        dialog = std::make_unique<controls::PreviewFileDlgWidget>(m_settings->Preferences, title, folder, r.filter,
                                                                  multiple, m_parent);
    else if (r.preview == FilePreview::Bitmap)
        dialog = std::make_unique<controls::PreviewBitmapDlgWidget>(title, folder, r.filter, m_parent);
    else {
        dialog = std::make_unique<QFileDialog>(m_parent);
        controls::setup_open_dialog(*dialog, title, folder, r.filter, multiple);
    }
    std::vector<std::filesystem::path> out;
    if (dialog->exec() != QDialog::Accepted)
        return out;
    for (const QString& f : dialog->selectedFiles())
        out.emplace_back(f.toStdString());
    return out;
}

std::optional<std::filesystem::path> QtPrompt::save_file_name(const platform::FileRequest& r) {
    return to_path(QFileDialog::getSaveFileName(m_parent, to_qstring(r.title),
                                                QString::fromStdString(r.initial.string()),
                                                qt_file_filter(r.filter)));
}

std::optional<std::filesystem::path> QtPrompt::folder_name(const platform::FileRequest& r) {
    CBrowseFolder browser(r.initial.string());
    controls::BrowseFolderWidget dialog(browser, m_parent);
    if (!r.title.empty())
        dialog.setWindowTitle(to_qstring(r.title));
    if (dialog.DoModal() != CBrowseFolder::kOk)
        return std::nullopt;
    return std::filesystem::path(browser.GetFolder());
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
