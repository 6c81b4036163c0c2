#include "engine/support/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/support/text.h"

namespace qlk {
namespace fs = std::filesystem;
namespace {

// A parameter or list file is small; anything this large is not one.
constexpr std::uintmax_t max_text_file_bytes = std::uintmax_t{256} << 20;

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The mode a newly created file gets: the old file's when there is one, else
// what the umask leaves of 0666. umask() itself cannot be read without
// changing it for every thread, so the kernel's report is used.
mode_t new_file_mode(const fs::path& target) {
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0644;
}

std::FILE* open_making_folder(const fs::path& path, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f && !file_exists(path) && path.has_parent_path() && make_dirs(path.parent_path()))
        f = std::fopen(path.c_str(), mode);
    return f;
}

void split_lines(std::u16string_view text, std::vector<std::string>& lines) {
    std::u16string line;
    bool pending = false;
    for (char16_t c : text) {
        if (c == u'\n') {
            lines.push_back(utf16_to_utf8(line));
            line.clear();
            pending = false;
        } else if (c != u'\r') {
            line += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(utf16_to_utf8(line));
}

void split_lines(std::string_view text, std::vector<std::string>& lines) {
    std::string line;
    bool pending = false;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
        } else if (c != '\r') {
            line += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(line);
}

}  // namespace

std::string get_program_file_name() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.filename().string();
}

fs::path get_program_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path user_state_dir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return fs::path(state);
    const char* home = std::getenv("HOME");
    std::string home_dir = home && home[0] == '/' ? home : "";
    if (home_dir.empty()) {
        struct passwd pw{};
        struct passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
            found->pw_dir[0] == '/')
            home_dir = found->pw_dir;
    }
    return home_dir.empty() ? fs::path() : fs::path(home_dir) / ".local" / "state";
}

fs::path ini_path_in_program_dir(std::string_view name) {
    const fs::path dir = get_program_dir();
    return dir.empty() ? fs::path() : dir / (std::string(name) + ".ini");
}

bool file_exists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool dir_is_writable(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec))
        return false;
    std::string probe = (path / ".qlk_probe_XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool make_dirs(const fs::path& path) {
    std::error_code ec;
    if (path.empty())
        return false;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool create_empty_file(const fs::path& path) {
    std::FILE* f = open_making_folder(path, "w");
    if (!f)
        return false;
    return std::fclose(f) == 0;
}

bool append_to_file(const fs::path& path, std::string_view bytes) {
    std::FILE* f = open_making_folder(path, "a");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

bool write_file_atomically(const fs::path& path, std::string_view bytes) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string temp = (folder / (path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; it takes the mode the target would have.
    bool ok = ::fchmod(fd, new_file_mode(path)) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::string encode_utf16le_text(std::string_view utf8) {
    const std::u16string units = utf8_to_utf16(utf8);
    std::string out = "\xFF\xFE";
    out.reserve(2 + units.size() * 2);
    auto put = [&out](char16_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (char16_t u : units) {
        if (u == u'\n')
            put(u'\r');
        put(u);
    }
    return out;
}

bool read_text_lines(const fs::path& path, std::vector<std::string>& lines) {
    lines.clear();
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > max_text_file_bytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::string_view view(bytes);
    if (view.size() >= 2 && static_cast<unsigned char>(view[0]) == 0xFF &&
        static_cast<unsigned char>(view[1]) == 0xFE) {
        view.remove_prefix(2);
        std::u16string units(view.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(view[2 * i]) |
                                             (static_cast<unsigned char>(view[2 * i + 1]) << 8));
        split_lines(std::u16string_view(units), lines);
    } else {
        if (view.substr(0, 3) == "\xEF\xBB\xBF")
            view.remove_prefix(3);
        split_lines(view, lines);
    }
    return !lines.empty();
}

dump_stream_t::~dump_stream_t() { close(); }

bool dump_stream_t::open(const fs::path& path) {
    close();
    m_path = path;
    m_failed = false;
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

bool dump_stream_t::open_append(const fs::path& path) {
    close();
    m_path = path;
    m_failed = false;
    if (path.empty())
        return false;
    m_file = open_making_folder(path, "a");
    return m_file != nullptr;
}

void dump_stream_t::write_out(std::string_view bytes) {
    if (!m_file || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        m_failed = true;
    ++m_file_writes;
}

void dump_stream_t::flush_buffer() {
    write_out(m_buffer);
    m_buffer.clear();
}

void dump_stream_t::write(std::string_view text) {
    if (m_buffer.size() + text.size() > buffer_limit)
        flush_buffer();
    if (text.size() > buffer_limit)
        write_out(text);
    else
        m_buffer += text;
    if (m_reopen_after_write && m_file) {
        flush_buffer();
        std::fclose(m_file);
        m_file = std::fopen(m_path.c_str(), "a");
    }
}

bool dump_stream_t::close() {
    if (!m_file) {
        m_buffer.clear();
        return false;
    }
    flush_buffer();
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed && !m_failed;
}

}  // namespace qlk
