#pragma once
// A send handed to the socket layer: a head with guard words around it, followed by its data
// area. The request lives until its completion routine has run.
#include <cstdint>
#include <vector>

class CommClient;
class CommServer;

constexpr uint32_t SEND_GUARD_FRONT = 0x78563412u;
constexpr uint32_t SEND_GUARD_BACK = 0xF0DEBC9Au;
// The data area of a new request; longer messages get a request sized to them.
constexpr int32_t SEND_REQUEST_AREA = 2092;

struct SendRequest {
    uint32_t guard_front;
    int32_t ref_count;
    CommClient* owner; // none once the owner let go
    int32_t status;    // COMM_IO_PENDING when made, then the send's result
    int32_t capacity;  // bytes of the data area
    int socket;
    int32_t length;     // bytes to send from the data area
    int32_t sent;       // bytes the socket has taken so far
    CommServer* server; // a server's send: its server (none once it let go) and player
    int32_t player_id;
    uint32_t guard_back;

    uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
    bool intact() const { return guard_front == SEND_GUARD_FRONT && guard_back == SEND_GUARD_BACK; }

    // A request with a data area of `capacity` bytes; null when memory is short.
    static SendRequest* create(int32_t capacity);
    static void destroy(SendRequest* request);
    // A request for a send of the `n` bytes of `data` on `socket`, guarded and with one
    // reference: the last of `pool` when its area is large enough (a smaller one is freed),
    // else a new one sized to the bytes; null when memory is short.
    static SendRequest* take(std::vector<SendRequest*>& pool, const uint8_t* data, int32_t n, int socket);
    // Drops a reference; at the last, the request goes back into `pool` while that holds fewer
    // than `limit`, else it is freed. Returns the bytes it stood for (head and area) when it was
    // let go, 0 while it is still referenced.
    static int32_t give_back(std::vector<SendRequest*>& pool, SendRequest* request, int32_t limit);
    // Frees every request of `pool`.
    static void free_pool(std::vector<SendRequest*>& pool);
};
