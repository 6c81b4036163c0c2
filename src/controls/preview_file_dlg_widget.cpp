#include "controls/preview_file_dlg_widget.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/file_dialog_frame.h"
#include "controls/picture_wnd.h"
#include "platform/string_table.h"

namespace controls {

namespace {

constexpr int kReadPicturesText = 20465;

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool is_file(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

PreviewFileDlgWidget::PreviewFileDlgWidget(appcore::PreferencesSection& prefs, const QString& title,
                                           const QString& folder, std::string_view mfc_filter, bool multiple,
                                           QWidget* parent)
    : QFileDialog(parent), m_prefs(prefs) {
    setup_open_dialog(*this, title, folder, mfc_filter, multiple);
    m_dlg.OnInitDialog(prefs);
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 0, 0, 0);
    m_description = new QLabel(column);
    m_description->setWordWrap(true);
    m_description->setMinimumWidth(150);
    m_picture = new CPictureWnd(column);
    m_picture->setMinimumSize(150, 150);
    m_show = new QCheckBox(QStringLiteral("显示款式图"), column);
    m_show->setChecked(m_dlg.m_show != 0);
    layout->addWidget(m_description);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_show);
    add_side_column(*this, column);
    m_read_bmp = new QCheckBox(qs(platform::strings().get(kReadPicturesText)), this);
    m_read_bmp->setChecked(m_dlg.m_read_bmp != 0);
    add_bottom_row(*this, m_read_bmp);
    m_read_bmp->setFocus();
    m_picture->SetPicture(QString());

    on_file_selected(*this, [this](const QString& path) { file_selected(path); });
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString&) {
        m_current.clear();
        apply(m_dlg.ShowStyleInfo(std::nullopt));
    });
    connect(m_show, &QCheckBox::toggled, this, [this](bool on) {
        m_dlg.m_show = on ? 1 : 0;
        apply(m_dlg.ShowStyleInfo(on && is_file(m_current) ? std::optional(std::filesystem::path(m_current.toStdString()))
                                                           : std::nullopt));
    });
    connect(m_read_bmp, &QCheckBox::toggled, this, [this](bool on) { m_dlg.m_read_bmp = on ? 1 : 0; });
}

PreviewFileDlgWidget::~PreviewFileDlgWidget() { m_dlg.OnDestroy(m_prefs); }

void PreviewFileDlgWidget::file_selected(const QString& path) {
    m_current = path;
    if (!m_dlg.m_show || !is_file(path))
        return;
    apply(m_dlg.ShowStyleInfo(std::filesystem::path(path.toStdString())));
}

void PreviewFileDlgWidget::apply(const CPreviewFileDlg::Shown& shown) {
    if (shown.set_description)
        m_description->setText(qs(shown.description));
    if (shown.set_picture)
        m_picture->SetPicture(shown.picture ? QString::fromStdString(shown.picture->string()) : QString());
}

CBitmapPreviewStatic::CBitmapPreviewStatic(CPreviewBitmapDlg& dlg, QWidget* parent) : QWidget(parent), m_dlg(dlg) {
    setMinimumSize(200, 130);
}

void CBitmapPreviewStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const bool was_shown = m_dlg.m_show != 0;
    const controls::CDibBitmap* bitmap = m_dlg.PrepareForPaint();
    if (on_ok_state && was_shown)
        on_ok_state(m_dlg.m_ok_enabled);
    if (!bitmap)
        return;
    if (bitmap != m_cached_from || m_image.isNull()) {
        const DecodedBitmap d = bitmap->Decode();
        m_image = QImage(d.width, d.height, QImage::Format_ARGB32);
        for (int y = 0; y < d.height; ++y)
            std::copy_n(d.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(d.width), d.width,
                        reinterpret_cast<uint32_t*>(m_image.scanLine(y)));
        m_cached_from = bitmap;
    }
    const FitSize s = FitBitmapSize(m_image.width(), m_image.height(), width(), height());
    painter.drawImage(QRect(0, 0, s.width, s.height), m_image);
}

PreviewBitmapDlgWidget::PreviewBitmapDlgWidget(const QString& title, const QString& folder,
                                               std::string_view mfc_filter, QWidget* parent)
    : QFileDialog(parent) {
    setup_open_dialog(*this, title, folder, mfc_filter, false);
    auto* row = new QWidget(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_show = new QCheckBox(QStringLiteral("显示位图"), row);
    m_show->setChecked(true);
    m_preview = new CBitmapPreviewStatic(m_dlg, row);
    layout->addWidget(m_show);
    layout->addWidget(m_preview, 1);
    add_bottom_row(*this, row);
    m_preview->on_ok_state = [this](bool enabled) { set_ok(enabled); };
    on_file_selected(*this, [this](const QString& path) {
        m_current = path;
        m_dlg.OnFileNameChange(is_file(path) ? std::filesystem::path(path.toStdString()) : std::filesystem::path());
        m_preview->update();
    });
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString&) {
        m_dlg.OnFolderChange();
        m_preview->update();
    });
    connect(m_show, &QCheckBox::toggled, this, [this](bool) {
        m_dlg.ToggleShow(is_file(m_current) ? std::filesystem::path(m_current.toStdString()) : std::filesystem::path());
        m_preview->update();
    });
}

void PreviewBitmapDlgWidget::set_ok(bool enabled) {
    if (auto* box = findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Open))
            ok->setEnabled(enabled);
}

}  // namespace controls
