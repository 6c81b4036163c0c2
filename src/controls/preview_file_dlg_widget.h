#pragma once
// The open dialogs with a picture column: style files (the description, the
// style's picture and the switch "读位图图元" for the style readers) and
// bitmaps (the bitmap fitted into the preview, OK only for a loadable one).
#include <QCheckBox>
#include <QImage>
#include <functional>
#include <QFileDialog>
#include <QLabel>
#include <QWidget>
#include <string_view>

#include "appcore/settings_sections.h"
#include "controls/core/preview_file_dlg.h"

namespace controls {

class CPictureWnd;

class PreviewFileDlgWidget : public QFileDialog {
    Q_OBJECT
public:
    // Reads "PreviewStyleFile" and "ReadBMPData" from `prefs` and writes
    // them back when the dialog closes, whichever button closed it.
    PreviewFileDlgWidget(appcore::PreferencesSection& prefs, const QString& title, const QString& folder,
                         std::string_view mfc_filter, bool multiple, QWidget* parent = nullptr);
    ~PreviewFileDlgWidget() override;

    void file_selected(const QString& path);
    QLabel* description() const { return m_description; }
    CPictureWnd* picture() const { return m_picture; }
    QCheckBox* show_box() const { return m_show; }
    QCheckBox* read_pictures_box() const { return m_read_bmp; }

private:
    void apply(const CPreviewFileDlg::Shown& shown);

    appcore::PreferencesSection& m_prefs;
    CPreviewFileDlg m_dlg;
    QString m_current;
    QLabel* m_description;
    CPictureWnd* m_picture;
    QCheckBox* m_show;
    QCheckBox* m_read_bmp;
};

// Paints the dialog's bitmap fitted into its client, at the top-left corner.
class CBitmapPreviewStatic : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapPreviewStatic(CPreviewBitmapDlg& dlg, QWidget* parent = nullptr);
    std::function<void(bool)> on_ok_state;  // told the OK state at each paint

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPreviewBitmapDlg& m_dlg;
    const controls::CDibBitmap* m_cached_from = nullptr;
    QImage m_image;  // the decoded bitmap, made again only when it changes
};

class PreviewBitmapDlgWidget : public QFileDialog {
    Q_OBJECT
public:
    PreviewBitmapDlgWidget(const QString& title, const QString& folder, std::string_view mfc_filter,
                           QWidget* parent = nullptr);
    CPreviewBitmapDlg& logic() { return m_dlg; }
    CBitmapPreviewStatic* preview() const { return m_preview; }

private:
    void set_ok(bool enabled);

    CPreviewBitmapDlg m_dlg;
    QCheckBox* m_show;
    CBitmapPreviewStatic* m_preview;
    QString m_current;
};

}  // namespace controls
