#pragma once
// Where a driver's bytes go. Drivers write command by command and never look
// at a result: the first failure is remembered by the sink and the job reports
// it when the output ends, so a half-written plot is never taken for a good one.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace output {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Keeps everything in memory; for previews and tests.
class MemorySink : public OutputSink {
public:
    void write(std::string_view bytes) override { m_bytes.append(bytes); }
    const std::string& bytes() const { return m_bytes; }
    void clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};

// The first free name: base + ext, else base + "1" + ext, base + "2" + ext ...
// ("%s%i.plt" with the base name). `ext` includes the dot.
std::filesystem::path free_output_name(const std::filesystem::path& base, std::string_view ext);

// A plot or cut file. Bytes go to a temporary file beside the target; only a
// complete output reaches the target name (close), a failed or abandoned one
// is removed (discard). A character device or pipe (a plotter port) has no
// folder to stage in and is written directly.
class OutputFile : public OutputSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() override;  // discards what was not closed

    // The target is replaced when it exists.
    Status open(const std::filesystem::path& target);
    // A new file under free_output_name(base, ext); the name is taken only at
    // close, and when another file took it meanwhile the next free number is used.
    Status open_numbered(const std::filesystem::path& base, std::string_view ext);

    bool is_open() const { return m_fd >= 0; }
    // The target name; for a numbered file the one it has (or will have) after close.
    const std::filesystem::path& path() const { return m_target; }

    void write(std::string_view bytes) override;

    // First failure of open, write or close; success while nothing failed.
    const Status& status() const { return m_status; }

    // Flushes and moves the output under its name. After a failed write the
    // staged bytes are removed instead and the write's failure is returned.
    Status close();
    void discard();

private:
    Status open_staged(const std::filesystem::path& target);
    void flush();
    void fail(std::string what);
    Status publish();

    int m_fd = -1;
    bool m_direct = false;
    bool m_numbered = false;
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::filesystem::path m_base;
    std::string m_ext;
    std::string m_buffer;
    Status m_status;
};

}  // namespace output
