#pragma once
// One slot of the network event dispatcher: an auto-reset event (an eventfd) and, beside it,
// the socket whose readiness also signals the slot.
#include <cstdint>

struct PollHandle {
    int event_fd = -1;
    int socket = -1;           // -1 when the slot watches only its event
    int16_t socket_events = 0; // poll() events wanted from the socket

    // A fresh unsignalled event; an invalid handle when the system has none to give.
    static PollHandle make_event();
    // A fresh event beside `socket`, signalled by the socket's `events` as well.
    static PollHandle make_socket_event(int socket, int16_t events);

    bool valid() const { return event_fd >= 0; }
    // Signals the event; the next wait that sees it resets it.
    void set() const;
    // Resets the event; true when it was signalled.
    bool reset() const;
    // Closes the event (never the socket, which belongs to its owner).
    void close();
};
