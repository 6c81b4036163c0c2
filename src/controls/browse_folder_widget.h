#pragma once
// The folder browser: Qt's file dialog choosing folders, with the current
// choice shortened in a status line and OK enabled only while the folder
// passes the browser's file test. Drives and shares are the mounts.
#include <QFileDialog>
#include <QLabel>

#include "controls/core/browse_folder.h"

namespace controls {

class BrowseFolderWidget : public QFileDialog {
    Q_OBJECT
public:
    BrowseFolderWidget(CBrowseFolder& browser, QWidget* parent = nullptr);

    // Runs the browser: 1 with the folder in the browser, 2 when cancelled.
    int DoModal();
    void selection_changed(const QString& path);
    QLabel* status() const { return m_status; }
    bool ok_enabled() const;

private:
    CBrowseFolder& m_browser;
    QLabel* m_status;
};

}  // namespace controls
