#include "app/associate_file_type_access.h"

#include <cstdlib>
#include <system_error>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::filesystem::path CAssociateFileTypeAccess::data_home() const {
    if (!m_data_home.empty())
        return m_data_home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

std::string CAssociateFileTypeAccess::mime_type() const {
    return "application/x-vx-yqm-" + lower_ascii(m_extension);
}

std::filesystem::path CAssociateFileTypeAccess::desktop_file() const {
    return data_home() / "applications" / ("vx_yqm-" + lower_ascii(m_document_class) + ".desktop");
}

std::filesystem::path CAssociateFileTypeAccess::mime_file() const {
    return data_home() / "mime" / "packages" / ("vx_yqm-" + lower_ascii(m_extension) + ".xml");
}

std::string CAssociateFileTypeAccess::exec_line(const std::string& program) {
    bool needs_quotes = false;
    std::string escaped;
    for (char c : program) {
        if (c == ' ' || c == '\t' || c == '\'' || c == '>' || c == '<' || c == '~' || c == '|' ||
            c == '&' || c == ';' || c == '$' || c == '*' || c == '?' || c == '#' || c == '(' || c == ')' ||
            c == '"' || c == '`' || c == '\\')
            needs_quotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            escaped += '\\';
        if (c == '%')
            escaped += '%';
        escaped += c;
    }
    // The desktop file is itself a key file, where a backslash escapes again.
    std::string value;
    for (char c : needs_quotes ? "\"" + escaped + "\"" : escaped) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value + " %f";
}

bool CAssociateFileTypeAccess::RegisterExtension() {
    if (m_extension.empty() || data_home().empty())
        return true;
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mime_type() + "\">\n"
        "    <comment>VX_YQM marker</comment>\n"
        "    <glob pattern=\"*." + lower_ascii(m_extension) + "\" case-sensitive=\"false\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    std::error_code ec;
    std::filesystem::create_directories(mime_file().parent_path(), ec);
    return !ec && platform::write_file_atomically(mime_file(), xml).is_ok();
}

bool CAssociateFileTypeAccess::RegisterDocumentClass() {
    if (m_document_class.empty() || data_home().empty())
        return true;
    std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=VX_YQM\n"
        "NoDisplay=false\n";
    if (!m_open_command.empty())
        entry += "Exec=" + exec_line(m_open_command) + "\n";
    if (!m_default_icon.empty())
        entry += "Icon=" + m_default_icon + "\n";
    if (!m_extension.empty())
        entry += "MimeType=" + mime_type() + ";\n";
    entry += "Categories=Graphics;Engineering;\n";
    std::error_code ec;
    std::filesystem::create_directories(desktop_file().parent_path(), ec);
    return !ec && platform::write_file_atomically(desktop_file(), entry).is_ok();
}

bool CAssociateFileTypeAccess::RegisterAll() {
    RegisterExtension();
    RegisterDocumentClass();
    return true;
}

void register_marker_file_type() {
    if (std::getenv("CI"))
        return;
    CAssociateFileTypeAccess access;
    access.SetExtension("mkr");
    access.SetOpenCommand((platform::program_folder() / "vx_yqm").string());
    access.SetDocumentClass("mkr.Document");
    access.SetDefaultIcon("vx_yqm");
    access.RegisterAll();
}
