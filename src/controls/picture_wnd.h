#pragma once
// A child window that shows one picture file fitted into it; dragging a band
// zooms into that part and a right click fits the whole picture again.
// Decoded with QImageReader under an allocation limit (bmp, gif, jpeg, png,
// ico, tiff, tga, wbmp, pnm and whatever else the image plugins read) and
// OpenJPEG for jp2, j2k, jpc and j2c. pcx, ras, pgx, wmf and emf have no
// decoder here: such a file shows the background only.
#include <QImage>
#include <QString>
#include <QWidget>

#include "controls/core/picture_view.h"

namespace controls {

// The picture of a file, null when it does not decode; `type` is PictureType.
QImage load_picture(const QString& path, int type);

class CPictureWnd : public QWidget {
    Q_OBJECT
public:
    explicit CPictureWnd(QWidget* parent = nullptr);

    // True when the new picture has a size; an empty name shows the cross.
    // A zoomed view stays zoomed for the next picture.
    bool SetPicture(const QString& file_name);
    bool has_picture() const { return m_has_picture; }
    const PictureView& view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    bool m_has_picture = false;  // false: no file name, the cross
    PictureView m_view;
    bool m_band = false;
    QPoint m_band_start;
    QPoint m_band_end;
};

}  // namespace controls
