#pragma once
// Tells the first running copy of the program from later ones: the first
// holds an exclusive lock on a file in the data folder until it ends (the
// system drops the lock with the process, also after a crash). A later copy
// still starts; it only learns that it is not the first.
#include <filesystem>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock, also when the file cannot be
    // created (then no other copy can hold it either).
    bool acquire(const std::filesystem::path& file);
    void release();

private:
    int m_fd = -1;
};
