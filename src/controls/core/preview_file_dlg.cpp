#include "controls/core/preview_file_dlg.h"

#include "styleio/style_preview.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionLabel = "\xE8\xAF\xB4\xE6\x98\x8E:";  // 说明:

}  // namespace

void CPreviewFileDlg::OnInitDialog(const appcore::PreferencesSection& prefs) {
    m_show = prefs.PreviewStyleFile ? 1 : 0;
    m_read_bmp = prefs.ReadBMPData ? 1 : 0;
}

void CPreviewFileDlg::OnDestroy(appcore::PreferencesSection& prefs) const {
    prefs.PreviewStyleFile = m_show;
    prefs.ReadBMPData = m_read_bmp;
}

CPreviewFileDlg::Shown CPreviewFileDlg::ShowStyleInfo(const std::optional<fs::path>& file) const {
    Shown shown;
    if (!file) {
        shown.set_picture = true;
        return shown;
    }
    const auto info = styleio::ReadStyleInfo(*file);
    if (!info) {
        shown.set_picture = true;
        return shown;
    }
    if (file->string().size() <= 3)
        return shown;
    if (info->has_description) {
        shown.set_description = true;
        shown.description = kDescriptionLabel + info->description;
    }
    shown.set_picture = true;
    if (info->has_description)
        shown.picture = styleio::LocateStylePicture(info->picture, *file);
    return shown;
}

void CPreviewBitmapDlg::ToggleShow(const fs::path& current) {
    m_show = !m_show;
    if (m_show)
        m_path = current;
}

const controls::CDibBitmap* CPreviewBitmapDlg::PrepareForPaint() {
    if (!m_show)
        return nullptr;
    m_ok_enabled = false;
    if (m_path.empty())
        return nullptr;
    if (m_path != m_loaded_path) {
        m_loaded_path = m_path;
        m_bitmap = controls::CDibBitmap{};
        m_loaded = m_bitmap.LoadFile(m_path);
    }
    if (!m_loaded)
        return nullptr;
    m_ok_enabled = true;
    return &m_bitmap;
}
