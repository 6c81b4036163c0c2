#pragma once
// The marker open dialog: Qt's file dialog with the marker preview below
// its list: the description line, the miniature, the figures line, the
// preview switch and the marker chooser. What it reads stays in its own
// CPreviewMarkerFile; the document gives only the shared preview index.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QWidget>

#include "document/marker_preview.h"
#include "views/core/view_settings.h"

class CMarkerDoc;

namespace controls {

class MarkerPreviewPane : public QWidget {
    Q_OBJECT
public:
    // Pixel rows of the pane: the anchors of the two lines and the miniature.
    static constexpr int kAnchorWidth = 8;
    static constexpr int kDescriptionTop = 2;
    static constexpr int kMiniatureTop = 20;
    static constexpr int kMiniatureHeight = 72;
    static constexpr int kFiguresTop = 96;

    MarkerPreviewPane(CPreviewMarkerFile& preview, const views::ViewSettings& settings, QWidget* parent = nullptr);

    // The dialog's selection changed to `path` (a file) or to another folder.
    void file_selected(const QString& path);
    void folder_changed();

    // What the next paint draws.
    QString description_text();
    QString figures_text();

    QCheckBox* show_box() const { return m_show; }
    QComboBox* chooser() const { return m_chooser; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show_toggled(bool on);
    void chooser_changed(int index);
    void refill_chooser();

    CPreviewMarkerFile& m_preview;
    views::ViewSettings m_settings;  // refers into the program's settings
    QString m_current;  // the dialog's current path
    QCheckBox* m_show;
    QComboBox* m_chooser;
};

class PreviewMarkerFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // `mfc_filter` as the commands write it; `multiple` for the list-building callers.
    PreviewMarkerFileDialog(CMarkerDoc& doc, const views::ViewSettings& settings, const QString& title,
                            const QString& folder, std::string_view mfc_filter, bool multiple,
                            QWidget* parent = nullptr);

    MarkerPreviewPane* pane() const { return m_pane; }
    CPreviewMarkerFile& preview() { return m_preview; }

private:
    CPreviewMarkerFile m_preview;
    MarkerPreviewPane* m_pane;
};

}  // namespace controls
