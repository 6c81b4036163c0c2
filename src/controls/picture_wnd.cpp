#include "controls/picture_wnd.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include "controls/core/jpeg2000_picture.h"

namespace controls {

namespace {

constexpr int kJp2 = 11;
constexpr int kCodeStream = 12;
// Megabytes a decoded picture may take; the file itself is limited by the caller.
constexpr int kAllocationLimitMb = 512;
constexpr qint64 kMaxJpeg2000Bytes = qint64{64} << 20;

QImage from_decoded(const DecodedBitmap& d) {
    if (d.width <= 0 || d.height <= 0)
        return {};
    QImage image(d.width, d.height, QImage::Format_ARGB32);
    for (int y = 0; y < d.height; ++y)
        std::copy_n(d.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(d.width), d.width,
                    reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return image;
}

}  // namespace

QImage load_picture(const QString& path, int type) {
    if (type == kJp2 || type == kCodeStream) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxJpeg2000Bytes)
            return {};
        const QByteArray bytes = file.readAll();
        return from_decoded(DecodeJpeg2000(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                           type == kJp2 ? Jpeg2000Kind::Jp2 : Jpeg2000Kind::CodeStream));
    }
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMb);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

CPictureWnd::CPictureWnd(QWidget* parent) : QWidget(parent) { setMinimumSize(60, 60); }

bool CPictureWnd::SetPicture(const QString& file_name) {
    m_image = QImage();
    const int type = PictureType(file_name.toStdString());
    m_has_picture = type != -1;
    if (m_has_picture)
        m_image = load_picture(file_name, type);
    m_view.SetPictureSize(m_image.width(), m_image.height());
    update();
    return !m_image.isNull() && (m_image.width() != 0 || m_image.height() != 0);
}

void CPictureWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int W = width();
    const int H = height();
    painter.fillRect(rect(), palette().base());
    if (!m_has_picture) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawLine(0, 0, W - 1, H - 1);
        painter.drawLine(0, H - 1, W - 1, 0);
        return;
    }
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_view.fit()) {
        const CRect r = m_view.FitRect(W, H);
        painter.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), m_image);
    } else {
        const auto part = m_view.ZoomedPart(W, H);
        painter.drawImage(QRect(part.target.left, part.target.top, part.target.Width(), part.target.Height()), m_image,
                          QRect(part.source.left, part.source.top, part.source.Width(), part.source.Height()));
    }
    if (m_band) {
        painter.setPen(QPen(QColor(255, 0, 0), 1));
        painter.drawPolygon(QPolygon({m_band_start, QPoint(m_band_end.x(), m_band_start.y()), m_band_end,
                                      QPoint(m_band_start.x(), m_band_end.y())}));
    }
}

void CPictureWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_image.isNull()) {
        m_band_start = m_band_end = event->position().toPoint();
        m_band = true;
    } else if (event->button() == Qt::RightButton && !m_image.isNull()) {
        m_view.Fit();
        update();
    }
    QWidget::mousePressEvent(event);
}

void CPictureWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_band) {
        m_band_end = event->position().toPoint();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CPictureWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_band) {
        m_band = false;
        m_view.ZoomToBand(CPoint(m_band_start.x(), m_band_start.y()), CPoint(m_band_end.x(), m_band_end.y()), width(),
                          height());
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace controls
