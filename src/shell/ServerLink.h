#pragma once
// What one connection keeps: its outgoing chunks, its incoming bytes, and its send state.
#include "shell/RecvBuffer.h"
#include "shell/SendQueue.h"

#include <cstdint>

struct ServerLink {
    SendQueue queue;
    RecvBuffer recv;
    uint8_t sending = 0;     // a send is outstanding (no new one starts meanwhile)
    uint8_t send_failed = 0; // the connection was reset: sends are refused
    uint8_t flags = 0;       // bit 0: read handling runs; bit 1: a disconnect waits for its end
    uint32_t last_send_time = 0;
    uint32_t last_done_time = 0;
    int32_t bytes_in_flight = 0;
    int32_t sends_in_flight = 0;
};

constexpr uint8_t LINK_READING = 1;
constexpr uint8_t LINK_DISCONNECT_ASKED = 2;
