#pragma once
#include <QString>

#include "platform/prompt.h"

class QWidget;

// The program's Prompt: message boxes and file dialogs over `parent`.
class QtPrompt : public platform::Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void set_parent(QWidget* parent) { m_parent = parent; }

    platform::Answer message(int message_id, std::string_view text, platform::Buttons buttons,
                             platform::Icon icon) override;
    std::optional<std::filesystem::path> open_file_name(const platform::FileRequest& request) override;
    std::optional<std::filesystem::path> save_file_name(const platform::FileRequest& request) override;
    std::optional<std::filesystem::path> folder_name(const platform::FileRequest& request) override;
    std::optional<int> choice(std::string_view title, const std::vector<std::string>& options,
                              int preselected) override;
    using platform::Prompt::message;

private:
    QWidget* m_parent;
};

// The file filters of the commands, "Description|*.a;*.b|...||", as Qt's
// "Description (*.a *.b);;...". Every dialog's filter goes through here.
// "Markers(*.mkr;*.kqm)|*.mkr;*.kqm||" -> "Markers (*.mkr *.kqm)".
QString qt_file_filter(std::string_view mfc_filter);
