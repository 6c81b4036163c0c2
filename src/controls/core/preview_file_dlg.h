#pragma once
// The logic of the two open dialogs with a picture beside the file list:
// style files (description and the style's picture) and bitmaps.
#include <filesystem>
#include <optional>
#include <string>

#include "appcore/settings_sections.h"
#include "controls/core/dib_bitmap.h"

class CPreviewFileDlg {
public:
    // "PreviewStyleFile" gives the preview switch, "ReadBMPData" the check
    // box "读位图图元"; both are stored back when the dialog closes, after OK
    // and after Cancel alike.
    void OnInitDialog(const appcore::PreferencesSection& prefs);
    void OnDestroy(appcore::PreferencesSection& prefs) const;

    // What a selection changes in the preview column.
    struct Shown {
        bool set_description = false;
        std::string description;  // "说明:" and the style's description
        bool set_picture = false;
        std::optional<std::filesystem::path> picture;  // none: the cross
    };
    // No file (a folder change, the preview switched off): the cross, the
    // description kept.
    Shown ShowStyleInfo(const std::optional<std::filesystem::path>& file) const;

    int m_show = 1;
    int m_read_bmp = 0;
};

class CPreviewBitmapDlg {
public:
    void OnFileNameChange(std::filesystem::path path) { m_path = std::move(path); }
    void OnFolderChange() { m_path.clear(); }
    // The check box: the preview on takes the current path again.
    void ToggleShow(const std::filesystem::path& current);

    // Before each paint: with the preview on, OK is disabled and enabled again
    // only when the path loads as a bitmap; the bitmap to draw, or null. The
    // file is read once per path, not at every paint.
    const controls::CDibBitmap* PrepareForPaint();

    int m_show = 1;
    bool m_ok_enabled = true;
    std::filesystem::path m_path;

private:
    controls::CDibBitmap m_bitmap;
    std::filesystem::path m_loaded_path;
    bool m_loaded = false;
};
