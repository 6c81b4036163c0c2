#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace output {

namespace fs = std::filesystem;

namespace {

constexpr size_t kFlushSize = 64 * 1024;

bool name_taken(const fs::path& p) {
    std::error_code ec;
    // A dangling link still holds the name.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::string errno_text() { return std::strerror(errno); }

}  // namespace

fs::path free_output_name(const fs::path& base, std::string_view ext) {
    fs::path candidate = base.string() + std::string(ext);
    for (unsigned i = 1; name_taken(candidate) && i != 0; ++i) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        candidate = base.string() + std::string(digits, end) + std::string(ext);
    }
    return candidate;
}

OutputFile::~OutputFile() { discard(); }

Status OutputFile::open(const fs::path& target) {
    discard();
    m_status = {};
    m_numbered = false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        m_fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) {
            fail("cannot open " + target.string() + ": " + errno_text());
            return m_status;
        }
        m_direct = true;
        m_target = target;
        return {};
    }
    return open_staged(target);
}

Status OutputFile::open_numbered(const fs::path& base, std::string_view ext) {
    discard();
    m_status = {};
    m_numbered = true;
    m_base = base;
    m_ext = std::string(ext);
    return open_staged(free_output_name(base, ext));
}

Status OutputFile::open_staged(const fs::path& target) {
    m_direct = false;
    m_target = target;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0) {
        fail("cannot create " + target.string() + ": " + errno_text());
        return m_status;
    }
    m_temp = pattern;
    ::fchmod(m_fd, 0644);
    return {};
}

void OutputFile::fail(std::string what) {
    if (m_status)
        m_status = Status::error(std::move(what));
}

void OutputFile::write(std::string_view bytes) {
    if (!m_status)
        return;
    if (m_fd < 0) {
        fail("output written after its file was closed: " + m_target.string());
        return;
    }
    m_buffer.append(bytes);
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void OutputFile::flush() {
    const char* p = m_buffer.data();
    size_t left = m_buffer.size();
    while (left > 0 && m_status) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write " + m_target.string() + ": " + errno_text());
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    m_buffer.clear();
}

Status OutputFile::publish() {
    if (!m_numbered) {
        if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return Status::error("cannot replace " + m_target.string() + ": " + errno_text());
        return {};
    }
    // Another plot may have taken the name since it was chosen; never overwrite.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EINVAL || errno == ENOSYS) {
            // The file system cannot refuse a rename; check, then rename.
            if (!name_taken(m_target)) {
                if (std::rename(m_temp.c_str(), m_target.c_str()) == 0)
                    return {};
                return Status::error("cannot create " + m_target.string() + ": " + errno_text());
            }
        } else if (errno != EEXIST) {
            return Status::error("cannot create " + m_target.string() + ": " + errno_text());
        }
        m_target = free_output_name(m_base, m_ext);
    }
    return Status::error("no free output name for " + m_base.string() + m_ext);
}

Status OutputFile::close() {
    if (m_fd < 0)
        return m_status;
    if (m_status)
        flush();
    if (m_direct) {
        if (::close(m_fd) != 0)
            fail("cannot write " + m_target.string() + ": " + errno_text());
        m_fd = -1;
        return m_status;
    }
    if (m_status && ::fsync(m_fd) != 0)
        fail("cannot write " + m_target.string() + ": " + errno_text());
    if (::close(m_fd) != 0)
        fail("cannot write " + m_target.string() + ": " + errno_text());
    m_fd = -1;
    if (m_status) {
        if (Status published = publish(); !published)
            m_status = published;
    }
    if (!m_status)
        ::unlink(m_temp.c_str());
    m_temp.clear();
    m_buffer.clear();
    return m_status;
}

void OutputFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        if (!m_direct)
            ::unlink(m_temp.c_str());
    }
    m_temp.clear();
    m_buffer.clear();
}

}  // namespace output
