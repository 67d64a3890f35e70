/*
 * Implements the event half of a slot on a nonblocking eventfd, whose kernel counter is nonzero
 * while the event is signalled.
 */
#include "shell/PollHandle.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

PollHandle PollHandle::make_event() {
    PollHandle handle;
    handle.event_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return handle;
}

PollHandle PollHandle::make_socket_event(int socket, int16_t events) {
    PollHandle handle = make_event();
    handle.socket = socket;
    handle.socket_events = events;
    return handle;
}

// Several sets before a reset add up in the counter, yet one read clears them all.
void PollHandle::set() const {
    if (event_fd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(event_fd, &one, sizeof one);
}

bool PollHandle::reset() const {
    if (event_fd < 0) return false;
    uint64_t count = 0;
    return read(event_fd, &count, sizeof count) == sizeof count;
}

// The fields return to -1, so a second close does nothing.
void PollHandle::close() {
    if (event_fd >= 0) ::close(event_fd);
    event_fd = -1;
    socket = -1;
    socket_events = 0;
}
