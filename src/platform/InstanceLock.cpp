#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The descriptors of the held locks, for a child to close; a handful at most.
constexpr int MAX_HELD = 4;
volatile int held_fds[MAX_HELD] = {-1, -1, -1, -1};

void remember(int fd) {
    for (volatile int& slot : held_fds)
        if (slot < 0) {
            slot = fd;
            return;
        }
}

void forget(int fd) {
    for (volatile int& slot : held_fds)
        if (slot == fd) slot = -1;
}
} // namespace

InstanceLock::Result InstanceLock::acquire(const std::string& path) {
    release();
    int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (f < 0) return FAILED;
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        Result r = errno == EWOULDBLOCK ? HELD_ELSEWHERE : FAILED;
        ::close(f);
        return r;
    }
    fd = f;
    remember(fd);
    // Who holds it, for a second start to name.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(::getpid()));
    const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text, size_t(length), 0) == length;
    (void)written; // a holder that cannot be named is still the holder
    return TAKEN;
}

void InstanceLock::release() {
    if (fd < 0) return;
    forget(fd);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

pid_t InstanceLock::holder(const std::string& path) {
    const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0) return 0;
    char text[32] = {};
    const ssize_t got = ::pread(f, text, sizeof text - 1, 0);
    ::close(f);
    if (got <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? pid_t(pid) : 0;
}

void InstanceLock::drop_all_in_child() {
    // close() alone: the child's copy goes, the lock stays with the parent's open file.
    for (volatile int& slot : held_fds)
        if (slot >= 0) {
            ::close(slot);
            slot = -1;
        }
}
