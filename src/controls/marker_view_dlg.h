#pragma once
// The reference marker window ("IDD_MARKER_VIEW_DLG", "参考唛架"): a second
// marker file shown beside the one being edited, modeless and resizable. The
// app keeps it beside the document (command 33318) and it never changes the
// document; only the previewed marker index is shared.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <string>

#include "controls/core/marker_view_layout.h"
#include "document/marker_preview.h"
#include "views/core/view_settings.h"

class CMarkerDoc;

namespace controls {

class CMarkerViewDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kKey = "IDD_MARKER_VIEW_DLG";

    // `marker_path` is the program's "FilePath" / "MarkerFilePath": the
    // open dialog starts there and a chosen file replaces it.
    CMarkerViewDlg(CMarkerDoc& doc, const views::ViewSettings& settings, std::string& marker_path,
                   QWidget* parent = nullptr);

    // The open button: the marker open dialog, then the file chosen.
    void open_clicked();
    // Loads `path` (trimmed of blanks at both ends) and lays the window out.
    bool load_file(const QString& path);

    bool loaded() const { return m_loaded; }
    const MarkerViewLayout& miniature_layout() const { return m_layout; }
    QComboBox* chooser() const { return m_chooser; }
    QLabel* title_line() const { return m_title; }
    QScrollBar* scroll_bar() const { return m_bar; }

signals:
    // Escape and the close box alike; the owner stores the window position
    // under kKey and lets the next command create the window again.
    void closed();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void update_title();
    void chooser_picked(int index);
    void scrolled(int action);

    CPreviewMarkerFile m_preview;
    views::ViewSettings m_settings;  // refers into the program's settings
    std::string& m_marker_path;
    QToolButton* m_open;
    QComboBox* m_chooser;
    QLabel* m_title;
    QScrollBar* m_bar;
    MarkerViewLayout m_layout;
    bool m_loaded = false;
    QString m_path;
};

}  // namespace controls
