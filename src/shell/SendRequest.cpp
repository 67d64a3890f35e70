#include "shell/SendRequest.h"

#include "shell/CommErrors.h"

#include <cstdlib>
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
