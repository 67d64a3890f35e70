#pragma once
// The TCP server of the network code: listens on a port and serves its players through the
// event dispatcher.
#include <cstdint>

class CommServer {
public:
    int32_t active = 0; // 1 while open

    // The listening socket's slot was signalled.
    void on_accept_event();
    // The k-th further slot (the shared event of its connections) was signalled.
    void on_close_event(int32_t k);
};
