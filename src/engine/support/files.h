#pragma once
// Files and directories of the support layer.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qlk {

// File name of the running program (not of this library); empty when unknown.
std::string get_program_file_name();
// Folder of the running program; empty when unknown.
std::filesystem::path get_program_dir();
// The per-user folder for state and logs: $XDG_STATE_HOME when it is an
// absolute path, else ~/.local/state; empty when neither can be told.
std::filesystem::path user_state_dir();
// "<program folder>/<name>.ini"; empty when the program folder is unknown.
std::filesystem::path ini_path_in_program_dir(std::string_view name);

bool file_exists(const std::filesystem::path& path);
// True when a file can be created in the folder (tried with a private
// temporary file that is removed again).
bool dir_is_writable(const std::filesystem::path& path);
// The folder and every missing parent; true when it exists afterwards.
bool make_dirs(const std::filesystem::path& path);

// Creates (or empties) the file, making its folder when missing.
bool create_empty_file(const std::filesystem::path& path);
// Appends bytes, creating the file and its folder when missing.
bool append_to_file(const std::filesystem::path& path, std::string_view bytes);
// Writes a temporary file (mkstemp) beside the target and renames it over
// the target, so a failed write never destroys the old file.
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// UTF-16LE with byte-order mark, every line feed written as CR LF.
std::string encode_utf16le_text(std::string_view utf8);
// Lines of a UTF-16LE file with byte-order mark or of a UTF-8 file (a UTF-8
// byte-order mark is skipped), as UTF-8, without their CR LF or LF; a last
// line without line end counts. False when nothing was read.
bool read_text_lines(const std::filesystem::path& path, std::vector<std::string>& lines);

// Buffered text output for the dump writers: collects up to 4 MiB before it
// writes, and writes a larger text straight through.
class dump_stream_t {
public:
    static constexpr size_t buffer_limit = 4u << 20;

    dump_stream_t() = default;
    dump_stream_t(const dump_stream_t&) = delete;
    dump_stream_t& operator=(const dump_stream_t&) = delete;
    ~dump_stream_t();

    bool open(const std::filesystem::path& path);         // emptied
    bool open_append(const std::filesystem::path& path);  // folder made when missing
    void write(std::string_view text);
    // Writes the buffer out and closes the file; false when a write failed.
    bool close();
    bool is_open() const { return m_file != nullptr; }
    // Each write then reaches the file at once (reopened for appending).
    void set_reopen_after_write(bool on) { m_reopen_after_write = on; }
    // Number of times bytes went to the file; tests watch the buffering.
    size_t file_writes() const { return m_file_writes; }

private:
    void write_out(std::string_view bytes);
    void flush_buffer();

    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
    std::string m_buffer;
    bool m_reopen_after_write = false;
    bool m_failed = false;
    size_t m_file_writes = 0;
};

}  // namespace qlk
