#include "platform/prompt.h"

#include "platform/string_table.h"

namespace platform {

Answer Prompt::message(int message_id, Buttons buttons, Icon icon) {
    return message(message_id, strings().get(message_id), buttons, icon);
}

std::vector<std::filesystem::path> Prompt::open_file_names(const FileRequest& request) {
    std::vector<std::filesystem::path> out;
    if (auto one = open_file_name(request))
        out.push_back(std::move(*one));
    return out;
}

Answer ScriptedPrompt::message(int message_id, std::string_view text, Buttons buttons, Icon) {
    m_asked.push_back({Asked::Kind::Message, message_id, std::string(text)});
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::optional<std::filesystem::path> ScriptedPrompt::next_path(Asked::Kind kind, const FileRequest& request) {
    m_asked.push_back({kind, 0, request.title});
    if (m_paths.empty())
        return std::nullopt;
    auto p = std::move(m_paths.front());
    m_paths.pop_front();
    return p;
}

std::optional<std::filesystem::path> ScriptedPrompt::open_file_name(const FileRequest& request) {
    return next_path(Asked::Kind::Open, request);
}

std::optional<std::filesystem::path> ScriptedPrompt::save_file_name(const FileRequest& request) {
    return next_path(Asked::Kind::Save, request);
}

std::optional<std::filesystem::path> ScriptedPrompt::folder_name(const FileRequest& request) {
    return next_path(Asked::Kind::Folder, request);
}

std::optional<int> ScriptedPrompt::choice(std::string_view title, const std::vector<std::string>&, int) {
    m_asked.push_back({Asked::Kind::Choice, 0, std::string(title)});
    if (m_choices.empty())
        return std::nullopt;
    const auto c = m_choices.front();
    m_choices.pop_front();
    return c;
}

std::vector<int> ScriptedPrompt::message_ids() const {
    std::vector<int> ids;
    for (const Asked& a : m_asked)
        if (a.kind == Asked::Kind::Message)
            ids.push_back(a.message_id);
    return ids;
}

}  // namespace platform
