#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    return TAKEN;
}

void InstanceLock::release() {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}
