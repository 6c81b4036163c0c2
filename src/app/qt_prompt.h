#pragma once
#include <QString>

#include "controls/file_dialog_frame.h"
#include "platform/prompt.h"

class CMarkerAppSettings;
class CMarkerDoc;
class QWidget;

// The program's Prompt: message boxes and file dialogs over `parent`.
class QtPrompt : public platform::Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void set_parent(QWidget* parent) { m_parent = parent; }
    // What the open dialogs with previews need: the document (its shared
    // preview index) and the settings they read and store. Without them an
    // open request gets the plain dialog.
    void set_previews(CMarkerDoc* doc, CMarkerAppSettings* settings) {
        m_doc = doc;
        m_settings = settings;
    }

    platform::Answer message(int message_id, std::string_view text, platform::Buttons buttons,
                             platform::Icon icon) override;
    std::optional<std::filesystem::path> open_file_name(const platform::FileRequest& request) override;
    std::vector<std::filesystem::path> open_file_names(const platform::FileRequest& request) override;
    std::optional<std::filesystem::path> save_file_name(const platform::FileRequest& request) override;
    std::optional<std::filesystem::path> folder_name(const platform::FileRequest& request) override;
    std::optional<int> choice(std::string_view title, const std::vector<std::string>& options,
                              int preselected) override;
    using platform::Prompt::message;

private:
    std::vector<std::filesystem::path> open_files(const platform::FileRequest& request, bool multiple);

    QWidget* m_parent;
    CMarkerDoc* m_doc = nullptr;
    CMarkerAppSettings* m_settings = nullptr;
};
