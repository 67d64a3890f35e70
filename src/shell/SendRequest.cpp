/*
 * Makes and recycles send requests, each a head and data area in one block. take draws from the
 * caller's pool or allocates, then sets up the head; give_back drops a reference and, at the last
 * one, pools or frees the request.
 */
#include "shell/SendRequest.h"

#include "shell/CommErrors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

SendRequest* SendRequest::create(int32_t capacity) {
    void* block = std::malloc(sizeof(SendRequest) + size_t(capacity));
    if (!block) return nullptr;
    SendRequest* request = new (block) SendRequest{};
    request->capacity = capacity;
    request->status = COMM_IO_PENDING;
    request->socket = -1;
    return request;
}

void SendRequest::destroy(SendRequest* request) {
    std::free(request);
}

SendRequest* SendRequest::take(std::vector<SendRequest*>& pool, const uint8_t* data, int32_t n, int socket) {
    SendRequest* request = nullptr;
    if (!pool.empty()) {
        request = pool.back();
        pool.pop_back();
        // Only the pool's last request is tried: with 2092 bytes of capacity and 3000 to send, it
        // is freed and a new one of 3000 made.
        if (request->capacity < n) {
            destroy(request);
            request = nullptr;
        }
    }
    if (!request) request = create(std::max(n, SEND_REQUEST_AREA));
    if (!request) return nullptr;
    // Needed for new and pooled requests alike, since create leaves the guards zero and give_back
    // clears them.
    request->guard_front = SEND_GUARD_FRONT;
    request->guard_back = SEND_GUARD_BACK;
    request->ref_count = 1;
    request->owner = nullptr;
    request->server = nullptr;
    request->player_id = 0;
    request->status = COMM_IO_PENDING;
    request->socket = socket;
    request->length = n;
    request->sent = 0;
    if (data && n > 0) std::memcpy(request->data(), data, size_t(n));
    return request;
}

int32_t SendRequest::give_back(std::vector<SendRequest*>& pool, SendRequest* request, int32_t limit) {
    if (--request->ref_count > 0) return 0;
    // From here intact() is false, which marks a pooled request as no longer in use.
    request->guard_front = request->guard_back = 0;
    // Computed first because destroy may free the head that holds capacity.
    const int32_t bytes = int32_t(sizeof(SendRequest)) + request->capacity;
    if (int32_t(pool.size()) < limit)
        pool.push_back(request);
    else
        destroy(request);
    return bytes;
}

void SendRequest::free_pool(std::vector<SendRequest*>& pool) {
    for (SendRequest* request : pool)
        destroy(request);
    pool.clear();
}
