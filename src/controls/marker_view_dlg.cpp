#include "controls/marker_view_dlg.h"

#include <QCloseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include "controls/core/marker_preview_draw.h"
#include "controls/preview_marker_file_dialog.h"
#include "document/marker_doc.h"
#include "platform/string_table.h"
#include "views/qt_draw_output.h"

namespace controls {

namespace {

constexpr int kOpenTitle = 20094;
constexpr const char* kFilter = "Marker Files(*.mkr)|*.mkr||";
constexpr int kTop = 4;
constexpr int kRowHeight = 22;

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CMarkerViewDlg::CMarkerViewDlg(CMarkerDoc& doc, const views::ViewSettings& settings, std::string& marker_path,
                               QWidget* parent)
    : QDialog(parent), m_preview(doc), m_settings(settings), m_marker_path(marker_path) {
    setObjectName(kKey);
    setWindowTitle(QStringLiteral("参考唛架"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_open = new QToolButton(this);
    m_open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_open->setGeometry(5, kTop, 28, kRowHeight);
    m_chooser = new QComboBox(this);
    m_chooser->setGeometry(38, kTop, 130, kRowHeight);
    m_chooser->setEnabled(false);
    m_title = new QLabel(this);
    m_title->setGeometry(178, kTop, 600, kRowHeight);
    m_bar = new QScrollBar(Qt::Horizontal, this);
    m_bar->hide();
    resize(820, 270);
    connect(m_open, &QToolButton::clicked, this, &CMarkerViewDlg::open_clicked);
    connect(m_chooser, &QComboBox::activated, this, &CMarkerViewDlg::chooser_picked);
    connect(m_bar, &QScrollBar::actionTriggered, this, &CMarkerViewDlg::scrolled);
}

void CMarkerViewDlg::open_clicked() {
    PreviewMarkerFileDialog dialog(m_preview.Doc(), m_settings, qs(platform::strings().get(kOpenTitle)),
                                   qs(m_marker_path), kFilter, false, this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().front();
    m_marker_path = chosen.toStdString();
    load_file(chosen);
}

bool CMarkerViewDlg::load_file(const QString& path) {
    m_loaded = false;
    m_preview.Clear();
    m_path = path.trimmed();
    m_preview.SetPath(m_path.toStdString());
    m_layout = MarkerViewLayout{};
    const bool read = !m_path.isEmpty() && m_preview.LoadPreview() && m_preview.Markers().Count() > 0;
    if (read) {
        m_loaded = true;
        const QSignalBlocker quiet(m_chooser);
        m_chooser->clear();
        if (m_preview.Version() >= 200) {
            for (const std::string& name : m_preview.MarkerNames())
                m_chooser->addItem(qs(name));
            m_chooser->setCurrentIndex(m_preview.ShownIndex());
        }
        m_chooser->setEnabled(m_preview.Markers().Count() > 1);
    }
    relayout();
    update_title();
    update();
    return m_loaded;
}

void CMarkerViewDlg::relayout() {
    const CMarker* m = m_loaded ? m_preview.ShownMarker() : nullptr;
    if (!m)
        return;
    const int bar_height = m_bar->sizeHint().height();
    const int title_bottom = m_title->geometry().bottom() + 1;
    m_layout.Layout(width(), height(), title_bottom, bar_height, m->m_def.m_width, m->m_def.m_length);
    const QSignalBlocker quiet(m_bar);
    if (m_layout.bar_shown()) {
        m_bar->setGeometry(0, height() - bar_height, width(), bar_height);
        m_bar->setRange(0, m_layout.scroll_max());
        m_bar->setPageStep(std::max(1, m_layout.area().Width() * 4 / 5));
        m_bar->setValue(m_layout.scroll_pos());
        m_bar->show();
    } else {
        m_bar->hide();
    }
}

void CMarkerViewDlg::update_title() {
    // A file that did not load leaves the title line as it was.
    const CMarker* m = m_loaded ? m_preview.ShownMarker() : nullptr;
    if (!m)
        return;
    const QString title = qs(ReferenceTitleLine(m_settings, *m));
    if (m_title->text() != title)
        m_title->setText(title);
}

void CMarkerViewDlg::chooser_picked(int index) {
    // Another marker may be wider or longer: the layout follows it.
    if (index >= 0 && index != m_preview.ShownIndex()) {
        m_preview.SetPreviewIndex(index);
        relayout();
        update_title();
        update();
    }
}

void CMarkerViewDlg::scrolled(int action) {
    ScrollCode code = ScrollCode::Other;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineLeft; break;
    case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineRight; break;
    case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageLeft; break;
    case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageRight; break;
    case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
    default: break;
    }
    const int thumb = m_bar->sliderPosition();
    if (m_layout.Scroll(code, thumb)) {
        const QSignalBlocker quiet(m_bar);
        m_bar->setValue(m_layout.scroll_pos());
        m_bar->setSliderPosition(m_layout.scroll_pos());
        update();
    }
}

void CMarkerViewDlg::reject() { close(); }

void CMarkerViewDlg::closeEvent(QCloseEvent* event) {
    m_loaded = false;
    m_preview.Clear();
    QDialog::closeEvent(event);
    emit closed();
}

void CMarkerViewDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    relayout();
    update();
}

void CMarkerViewDlg::paintEvent(QPaintEvent*) {
    if (!m_loaded)
        return;
    CMarker* m = m_preview.ShownMarker();
    if (!m)
        return;
    update_title();
    if (!m_layout.usable())
        return;
    QPainter painter(this);
    const CRect& a = m_layout.area();
    painter.setClipRect(QRect(a.left, a.top, a.Width() + 1, a.Height() + 1));
    const views::ViewMapping map = PreviewMapping(m_layout.scale(), m_layout.origin());
    views::QtDrawOutput out(painter, map);
    DrawPreviewMarker(out, map, m_settings, *m);
}

}  // namespace controls
