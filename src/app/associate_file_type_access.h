#pragma once
// Makes marker files open the program from the desktop. Written on every
// start, so moving the program and starting it once re-points the association
// (the last started copy wins). On Linux the association is a desktop entry
// plus a MIME type in the user's data folder ($XDG_DATA_HOME or
// ~/.local/share), in place of the registry keys the Windows program wrote.
#include <filesystem>
#include <string>

class CAssociateFileTypeAccess {
public:
    void SetExtension(std::string extension) { m_extension = std::move(extension); }
    // The program file; the open command passes the marker file after it.
    void SetOpenCommand(std::string program) { m_open_command = std::move(program); }
    void SetDocumentClass(std::string document_class) { m_document_class = std::move(document_class); }
    void SetDefaultIcon(std::string icon) { m_default_icon = std::move(icon); }

    // Failures are ignored: the start goes on whatever happens here.
    bool RegisterAll();
    bool RegisterExtension();
    bool RegisterDocumentClass();

    // Where the files go; defaults to the user's data folder.
    void set_data_home(std::filesystem::path folder) { m_data_home = std::move(folder); }
    std::filesystem::path desktop_file() const;
    std::filesystem::path mime_file() const;
    std::string mime_type() const;

    // The desktop entry's Exec line for `program`, quoted as the desktop-entry
    // rules require when the path holds blanks or reserved characters.
    static std::string exec_line(const std::string& program);

private:
    std::filesystem::path data_home() const;

    std::string m_extension;
    std::string m_open_command;
    std::string m_document_class;
    std::string m_default_icon;
    std::filesystem::path m_data_home;
};

// Registers ".mkr" for the running program unless CI is set.
void register_marker_file_type();
