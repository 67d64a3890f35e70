#pragma once
// Keeps the game to one running copy per user: the first copy holds an exclusive lock on
// a file; a second copy cannot take it. The lock goes with the process, however it ends,
// so a crashed copy never blocks the next start.
#include <string>

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { release(); }

    enum Result { TAKEN, HELD_ELSEWHERE, FAILED };

    // Creates the file when missing and takes the lock without waiting.
    Result acquire(const std::string& path);
    void release();
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};
