/*
 * Allocates head and data area as one block, so a single free releases both. The guard words start
 * at zero, so intact() is false until they are set.
 */
#include "shell/RecvRequest.h"

#include "shell/CommErrors.h"

#include <cstdlib>
#include <new>

RecvRequest* RecvRequest::create() {
    void* block = std::malloc(sizeof(RecvRequest) + size_t(RECV_REQUEST_AREA));
    if (!block) return nullptr;
    RecvRequest* request = new (block) RecvRequest{};
    request->capacity = RECV_REQUEST_AREA;
    request->status = COMM_IO_PENDING;
    request->socket = -1;
    return request;
}

void RecvRequest::destroy(RecvRequest* request) {
    std::free(request);
}
