#pragma once
// A receive a server keeps posted on a connection: a head with guard words around it,
// followed by its data area, filled when the socket is readable and handed to the server's
// receive handler.
#include <cstdint>

class CommServer;

constexpr uint32_t RECV_GUARD_FRONT = 0x77563422u;
constexpr uint32_t RECV_GUARD_BACK = 0xFFDEBCAAu;
constexpr int32_t RECV_REQUEST_AREA = 2092;

struct RecvRequest {
    uint32_t guard_front;
    int32_t ref_count;
    CommServer* owner;
    int32_t status;   // COMM_IO_PENDING when posted, then the read's result
    int32_t capacity; // bytes of the data area
    int socket;
    int32_t player_id;
    RecvRequest* pool_next;
    uint32_t guard_back;

    uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
    bool intact() const { return guard_front == RECV_GUARD_FRONT && guard_back == RECV_GUARD_BACK; }

    // A request with the standard data area; null when memory is short.
    static RecvRequest* create();
    static void destroy(RecvRequest* request);
};
