#include "controls/browse_folder_widget.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "controls/file_dialog_frame.h"

namespace controls {

namespace {

QPushButton* accept_button(QFileDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

}  // namespace

BrowseFolderWidget::BrowseFolderWidget(CBrowseFolder& browser, QWidget* parent)
    : QFileDialog(parent), m_browser(browser) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setWindowTitle(QStringLiteral("Current Selection"));
    m_status = new QLabel(this);
    add_bottom_row(*this, m_status);
    m_status->setText(QString::fromStdString(m_browser.OnInitialized()));
    if (!m_browser.Initial().empty())
        setDirectory(QString::fromStdString(m_browser.Initial()));
    on_file_selected(*this, [this](const QString& path) {
        if (!path.isEmpty())
            selection_changed(path);
    });
    connect(this, &QFileDialog::directoryEntered, this, &BrowseFolderWidget::selection_changed);
}

void BrowseFolderWidget::selection_changed(const QString& path) {
    const auto sel = m_browser.OnSelChanged(path.toStdString());
    m_status->setText(QString::fromStdString(sel.status));
    if (QPushButton* ok = accept_button(*this))
        ok->setEnabled(sel.ok_enabled);
}

bool BrowseFolderWidget::ok_enabled() const {
    QPushButton* ok = accept_button(const_cast<BrowseFolderWidget&>(*this));
    return ok && ok->isEnabled();
}

int BrowseFolderWidget::DoModal() {
    const bool accepted = exec() == QDialog::Accepted;
    return m_browser.Finish(accepted, accepted && !selectedFiles().isEmpty() ? selectedFiles().front().toStdString()
                                                                               : std::string());
}

}  // namespace controls
