#pragma once
// Errors that travel up to the user: a string-table id (0 when the failure has
// no text of its own) plus free detail such as a file name or a byte offset.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

class Status {
public:
    Status() = default;  // success
    static Status ok() { return {}; }
    static Status error(int message_id, std::string detail = {}) {
        Status s;
        s.m_failed = true;
        s.m_message_id = message_id;
        s.m_detail = std::move(detail);
        return s;
    }
    // A failure with no string-table text: the detail is the whole message.
    static Status error(std::string detail) { return error(0, std::move(detail)); }

    explicit operator bool() const { return !m_failed; }
    bool is_ok() const { return !m_failed; }
    int message_id() const { return m_message_id; }
    const std::string& detail() const { return m_detail; }

private:
    bool m_failed = false;
    int m_message_id = 0;
    std::string m_detail;
};

template <typename T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status status) : m_status(std::move(status)) {
        if (m_status.is_ok())
            m_status = Status::error("internal: Result built from a success status without a value");
    }

    explicit operator bool() const { return m_value.has_value(); }
    bool has_value() const { return m_value.has_value(); }
    const Status& status() const { return m_status; }

    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }

private:
    std::optional<T> m_value;
    Status m_status;
};

}  // namespace platform

using platform::Result;
using platform::Status;
