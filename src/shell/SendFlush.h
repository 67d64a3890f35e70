#pragma once
// Hands a connection's queued chunks to background sends, one at a time, until one pends,
// fails or the queue is empty; shared by the client and the server, which differ only in
// how they take and give back requests and how they log.
#include "shell/CommErrors.h"
#include "shell/IoCompletion.h"
#include "shell/SendRequest.h"
#include "shell/ServerLink.h"

#include "core/Misc.h"

#include <cstdint>

// The texts of the flush reasons 0-3.
const char* send_reason_text(int32_t reason);

// `acquire`(chunk, length) → request or null; `release`(request); `log`(threshold, format, ...).
template <class Acquire, class Release, class Log>
void flush_link_sends(ServerLink& link, int32_t reason, IoCompletion::Routine routine, Acquire&& acquire,
                      Release&& release, Log&& log) {
    const char* why = send_reason_text(reason);
    while (!link.sending) {
        int32_t length = 0;
        uint8_t* chunk = link.queue.peek(&length);
        if (!chunk) return;
        SendRequest* request = acquire(chunk, length);
        if (!request) return;
        int32_t sent = 0;
        const int32_t error = IoCompletion::send(request, routine, &sent);
        if (request->intact()) request->status = error;
        const uint32_t now = Misc::get_time();
        if (error == COMM_OK) {
            link.queue.pop();
            log(501, "[%s, finish immediately]", why);
            link.last_send_time = now;
            link.bytes_in_flight += sent;
            ++link.sends_in_flight;
        } else if (error == COMM_IO_PENDING) {
            link.queue.pop();
            log(202, "[%s, pend success]", why);
            link.last_send_time = now;
            link.bytes_in_flight += length;
            ++link.sends_in_flight;
            link.sending = 1;
            return;
        } else if (error == COMM_CONNECTION_ABORTED || error == COMM_CONNECTION_RESET) {
            log(103, "[%s fail, connection reset]", why);
            release(request);
            link.queue.drop();
            link.send_failed = 1;
            return;
        } else {
            log(103, "[%s fail, errno=%d]", why, error);
            release(request);
            return;
        }
    }
}

// A finished send of `length` bytes on a connection that still exists (`link`, else null);
// `flush`() sends what waits next. Returns true when the send went out.
template <class Log, class Flush>
bool complete_link_send(ServerLink* link, int32_t error, int32_t status, int32_t length, Log&& log,
                        Flush&& flush) {
    if (error == COMM_OK) {
        if (status != COMM_OK) log(501, "[async send message finish]");
        if (!link) return true;
        link->sending = 0;
        link->last_done_time = Misc::get_time();
        link->bytes_in_flight -= length;
        if (--link->sends_in_flight <= 0) link->sends_in_flight = link->bytes_in_flight = 0;
        flush();
        return true;
    }
    if (error == COMM_CONNECTION_ABORTED || error == COMM_CONNECTION_RESET) {
        if (link) {
            link->queue.drop();
            link->send_failed = 1;
        }
        log(201, "[async send message fails, connection reset]");
    } else {
        if (link) link->sending = 0;
        log(201, "[async send message fails, %d]", error);
    }
    return false;
}
