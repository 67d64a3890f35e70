#pragma once
// Keeps the game to one running copy per user: the first copy holds an exclusive advisory lock
// (flock) on a file and writes its process id into it; a second copy cannot take the lock and
// can name the holder. The kernel drops the lock with the process, however it ends, so a
// crashed or killed copy never blocks the next start.
#include <string>
#include <sys/types.h>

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

    // The process id the holder of the lock file wrote; 0 when it cannot be read.
    static pid_t holder(const std::string& path);
    // In a child process that must not keep the lock (a box's helper process): closes this
    // process's copies of every held lock. Safe between fork and exec.
    static void drop_all_in_child();

private:
    int fd = -1;
};
