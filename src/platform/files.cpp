#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {

Result<std::string> read_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Status::error("cannot read " + path.string() + ": " + ec.message());
    if (size > max_bytes)
        return Status::error("file too large: " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Status::error("cannot open " + path.string());
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return Status::error("cannot create a temporary file beside " + path.string() + ": " +
                             std::strerror(errno));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(pattern.c_str());
            return Status::error("cannot write " + path.string() + ": " + why);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Keep the target's permissions, and give a new file the usual 0644
    // rather than mkstemp's 0600.
    struct stat old_stat {};
    ::fchmod(fd, ::stat(path.c_str(), &old_stat) == 0 ? (old_stat.st_mode & 07777) : 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(pattern.c_str());
        return Status::error("cannot write " + path.string());
    }
    if (std::rename(pattern.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(pattern.c_str());
        return Status::error("cannot replace " + path.string() + ": " + why);
    }
    return {};
}

}  // namespace platform
