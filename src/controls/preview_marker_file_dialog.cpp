#include "controls/preview_marker_file_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/core/marker_preview_draw.h"
#include "controls/file_dialog_frame.h"
#include "document/marker_doc.h"
#include "platform/string_table.h"
#include "views/qt_draw_output.h"

namespace controls {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr int kPreviewSwitchText = 20341;

}  // namespace

MarkerPreviewPane::MarkerPreviewPane(CPreviewMarkerFile& preview, const views::ViewSettings& settings, QWidget* parent)
    : QWidget(parent), m_preview(preview), m_settings(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacing(kFiguresTop + 18);
    auto* row = new QHBoxLayout;
    m_show = new QCheckBox(qs(platform::strings().get(kPreviewSwitchText)), this);
    m_show->setChecked(true);
    m_chooser = new QComboBox(this);
    m_chooser->setMinimumWidth(120);
    // Two empty entries until the first selection or folder change.
    m_chooser->addItem(QString());
    m_chooser->addItem(QString());
    row->addWidget(m_show);
    row->addWidget(m_chooser);
    row->addStretch(1);
    column->addLayout(row);
    setMinimumSize(520, kFiguresTop + 48);
    connect(m_show, &QCheckBox::toggled, this, &MarkerPreviewPane::show_toggled);
    connect(m_chooser, &QComboBox::currentIndexChanged, this, &MarkerPreviewPane::chooser_changed);
}

void MarkerPreviewPane::file_selected(const QString& path) {
    m_current = path;
    if (QFileInfo(path).isDir()) {
        folder_changed();
        return;
    }
    m_preview.SetPath(path.toStdString());
    if (!m_preview.m_show) {
        // The lines of the file shown before would name the wrong file.
        m_preview.Clear();
        refill_chooser();
        update();
        return;
    }
    m_preview.LoadPreview();
    refill_chooser();
    update();
}

void MarkerPreviewPane::folder_changed() {
    m_preview.SetPath({});
    m_preview.Clear();
    m_chooser->clear();
    update();
}

void MarkerPreviewPane::show_toggled(bool on) {
    m_preview.m_show = on ? 1 : 0;
    if (on && !m_current.isEmpty() && !QFileInfo(m_current).isDir()) {
        m_preview.SetPath(m_current.toStdString());
        m_preview.LoadPreview();
        refill_chooser();
    }
    update();
}

void MarkerPreviewPane::refill_chooser() {
    const QSignalBlocker quiet(m_chooser);
    m_chooser->clear();
    for (const std::string& name : m_preview.MarkerNames())
        m_chooser->addItem(qs(name));
    const int shown = m_preview.ShownIndex();
    m_chooser->setCurrentIndex(shown);
}

void MarkerPreviewPane::chooser_changed(int index) {
    if (index < 0)
        return;
    if (m_preview.Version() >= 200 && index != m_preview.ShownIndex()) {
        m_preview.SetPreviewIndex(index);
        update();
    }
}

QString MarkerPreviewPane::description_text() {
    const CMarker* m = m_preview.ShownMarker();
    return m ? qs(m->m_def.m_description) : QString();
}

QString MarkerPreviewPane::figures_text() {
    const CMarker* m = m_preview.ShownMarker();
    return m ? qs(PreviewFiguresLine(m_settings, *m)) : QString();
}

void MarkerPreviewPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    CMarker* m = m_preview.ShownMarker();
    if (!m)
        return;
    {
        const QSignalBlocker quiet(m_chooser);
        if (m_chooser->currentIndex() != m_preview.ShownIndex() && m_preview.ShownIndex() < m_chooser->count())
            m_chooser->setCurrentIndex(m_preview.ShownIndex());
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const int text_x = kAnchorWidth + 2;
    painter.drawText(QPoint(text_x, kDescriptionTop + painter.fontMetrics().ascent()), description_text());
    painter.drawText(QPoint(text_x, kFiguresTop + painter.fontMetrics().ascent()), figures_text());
    if (!m_preview.m_show)
        return;
    const double scale = PreviewScale(kMiniatureHeight, m->m_def.m_width);
    if (scale <= 0.0)
        return;
    painter.save();
    painter.setClipRect(QRect(0, kMiniatureTop, width(), kMiniatureHeight + 1));
    const views::ViewMapping map = PreviewMapping(scale, CPoint(text_x, kMiniatureTop));
    views::QtDrawOutput out(painter, map);
    DrawPreviewMarker(out, map, m_settings, *m);
    painter.restore();
}

PreviewMarkerFileDialog::PreviewMarkerFileDialog(CMarkerDoc& doc, const views::ViewSettings& settings,
                                                 const QString& title, const QString& folder,
                                                 std::string_view mfc_filter, bool multiple, QWidget* parent)
    : QFileDialog(parent), m_preview(doc) {
    setup_open_dialog(*this, title, folder, mfc_filter, multiple);
    m_pane = new MarkerPreviewPane(m_preview, settings, this);
    add_bottom_row(*this, m_pane);
    on_file_selected(*this, [this](const QString& path) {
        if (!path.isEmpty())
            m_pane->file_selected(path);
    });
    connect(this, &QFileDialog::directoryEntered, m_pane, [this](const QString&) { m_pane->folder_changed(); });
}

}  // namespace controls
