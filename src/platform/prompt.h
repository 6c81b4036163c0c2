#pragma once
// Core code never opens a window: it asks through a Prompt, which the Qt
// program implements with dialogs and tests implement with a script.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// What an open dialog shows beside the file list of the selected file.
enum class FilePreview { None, Marker, Style, Bitmap };

// An MFC-style filter: "Marker files (*.mkr)|*.mkr|All files (*.*)|*.*||".
struct FileRequest {
    std::string title;
    std::string filter;
    std::filesystem::path initial;  // folder, or folder/name for a save
    FilePreview preview = FilePreview::None;
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // `message_id` keys the text in the string table (0 when there is none);
    // `text` is what is shown, already formatted.
    virtual Answer message(int message_id, std::string_view text, Buttons buttons, Icon icon) = 0;
    virtual std::optional<std::filesystem::path> open_file_name(const FileRequest& request) = 0;
    // Several files at once, for the callers that build lists; empty when
    // cancelled. Without its own dialog a prompt asks for one file.
    virtual std::vector<std::filesystem::path> open_file_names(const FileRequest& request);
    virtual std::optional<std::filesystem::path> save_file_name(const FileRequest& request) = 0;
    virtual std::optional<std::filesystem::path> folder_name(const FileRequest& request) = 0;
    // Index of the chosen option, nullopt when cancelled.
    virtual std::optional<int> choice(std::string_view title, const std::vector<std::string>& options,
                                      int preselected) = 0;

    // The text of `message_id` from the string table, with no extra detail.
    Answer message(int message_id, Buttons buttons = Buttons::Ok, Icon icon = Icon::Information);
};

// Answers from a script, in order, and records every question. When the
// script runs dry it answers Cancel (or No, or nothing): a test never waits.
class ScriptedPrompt : public Prompt {
public:
    struct Asked {
        enum class Kind { Message, Open, Save, Folder, Choice } kind;
        int message_id = 0;
        std::string text;
    };

    void answer(Answer a) { m_answers.push_back(a); }
    void answer_path(std::filesystem::path p) { m_paths.push_back(std::move(p)); }
    void answer_choice(std::optional<int> c) { m_choices.push_back(c); }

    Answer message(int message_id, std::string_view text, Buttons buttons, Icon icon) override;
    std::optional<std::filesystem::path> open_file_name(const FileRequest& request) override;
    std::optional<std::filesystem::path> save_file_name(const FileRequest& request) override;
    std::optional<std::filesystem::path> folder_name(const FileRequest& request) override;
    std::optional<int> choice(std::string_view title, const std::vector<std::string>& options,
                              int preselected) override;
    using Prompt::message;

    const std::vector<Asked>& asked() const { return m_asked; }
    // Ids of the messages shown so far, in order.
    std::vector<int> message_ids() const;

private:
    std::optional<std::filesystem::path> next_path(Asked::Kind kind, const FileRequest& request);

    std::deque<Answer> m_answers;
    std::deque<std::filesystem::path> m_paths;
    std::deque<std::optional<int>> m_choices;
    std::vector<Asked> m_asked;
};

}  // namespace platform
