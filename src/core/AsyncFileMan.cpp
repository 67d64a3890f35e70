#include "core/AsyncFileMan.h"

#include "core/AsyncFile.h"
#include "core/Misc.h"
#include "core/ThreadSignalStack.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace {
constexpr uint32_t BUSY_MS = 500;    // the worker yields once after this much work in a row
constexpr int IDLE_WAIT_MS = 5000;   // an idle worker looks round this often
constexpr int CANCEL_WAIT_MS = 1000; // a cancel waits in steps of this
constexpr int STOP_WAIT_MS = 10000;  // stop waits this long for the worker to end
} // namespace

AsyncFileMan::AsyncFileMan() {}

AsyncFileMan::~AsyncFileMan() {
    stop();
}

void AsyncFileMan::start() {
    if (started) stop();
    if (mode == MODE_UNDECIDED) {
        try {
            std::thread probe([] {});
            probe.join();
            mode = MODE_THREAD;
        } catch (const std::system_error&) {
            mode = MODE_SYNC;
        }
    }
    if (mode == MODE_OVERLAPPED) mode = MODE_THREAD;
    if (mode == MODE_THREAD) {
        current = nullptr;
        queue_head = queue_tail = nullptr;
        stopping = 0;
        new_request_event = request_done_event = stop_event = thread_ended_event = false;
        try {
            worker = std::thread(&AsyncFileMan::worker_main, this);
        } catch (const std::system_error&) {
            mode = MODE_SYNC;
        }
    }
    started = 1;
}

void AsyncFileMan::stop() {
    if (!started) return;
    if (mode == MODE_THREAD) {
        // Queued requests are taken out and closed; the one being read is closed once its
        // read is over. No lock is held while waiting, so the worker can finish.
        for (;;) {
            AsyncFile* request;
            {
                std::lock_guard<std::mutex> q(queue_lock);
                request = queue_tail;
            }
            if (!request) break;
            request->file_close();
        }
        AsyncFile* reading;
        {
            std::lock_guard<std::mutex> c(current_lock);
            reading = current;
        }
        if (reading) reading->file_close();
        signal(stop_event);
        bool ended;
        {
            std::unique_lock<std::mutex> e(event_lock);
            ended = event_cv.wait_for(e, std::chrono::milliseconds(STOP_WAIT_MS),
                                      [this] { return thread_ended_event; });
        }
        if (worker.joinable()) {
            if (ended)
                worker.join();
            else
                worker.detach();
        }
        if (read_handle >= 0) ::close(read_handle);
        read_handle = -1;
    }
    started = 0;
}

void AsyncFileMan::signal(bool& event) {
    {
        std::lock_guard<std::mutex> e(event_lock);
        event = true;
    }
    event_cv.notify_all();
}

void AsyncFileMan::unlink(AsyncFile* r) {
    if (!r->queued) return;
    (r->queue_prev ? r->queue_prev->queue_next : queue_head) = r->queue_next;
    (r->queue_next ? r->queue_next->queue_prev : queue_tail) = r->queue_prev;
    r->queue_prev = r->queue_next = nullptr;
    r->queued = 0;
}

// Links r on the head side of `at`, or at the tail when `at` is null.
void AsyncFileMan::link_before(AsyncFile* at, AsyncFile* r) {
    r->queue_next = at;
    r->queue_prev = at ? at->queue_prev : queue_tail;
    (r->queue_prev ? r->queue_prev->queue_next : queue_head) = r;
    (at ? at->queue_prev : queue_tail) = r;
    r->queued = 1;
}

// From the head the priority values fall towards the tail: the request goes in front of
// (on the head side of) the first one whose value is lower than or equal to p, so among
// equals the one queued first is served first.
void AsyncFileMan::insert_by_priority(AsyncFile* r, int32_t p) {
    AsyncFile* at = queue_head;
    while (at && at->priority > p)
        at = at->queue_next;
    link_before(at, r);
}

void AsyncFileMan::enqueue(AsyncFile* r) {
    {
        std::lock_guard<std::mutex> c(current_lock);
        if (!current && !queue_tail) {
            std::lock_guard<std::mutex> q(queue_lock);
            if (!queue_tail) {
                current = r;
                signal(new_request_event);
                return;
            }
        }
    }
    std::lock_guard<std::mutex> q(queue_lock);
    unlink(r);
    insert_by_priority(r, r->priority);
}

void AsyncFileMan::requeue(AsyncFile* r, int32_t p) {
    std::lock_guard<std::mutex> q(queue_lock);
    if (!r->queued) return;
    unlink(r);
    if (p != r->priority) {
        insert_by_priority(r, p);
        return;
    }
    // Same priority: served next among its equals, so it goes right behind (on the tail
    // side of) the nearest request from the tail whose value is not lower.
    AsyncFile* at = queue_tail;
    while (at && at->priority < p)
        at = at->queue_prev;
    link_before(at ? at->queue_next : queue_head, r);
}

void AsyncFileMan::cancel(AsyncFile* r) {
    std::unique_lock<std::mutex> c(current_lock);
    if (current == r) {
        c.unlock();
        std::unique_lock<std::mutex> e(event_lock);
        while (!r->done)
            event_cv.wait_for(e, std::chrono::milliseconds(CANCEL_WAIT_MS), [r] { return r->done != 0; });
        return;
    }
    std::lock_guard<std::mutex> q(queue_lock);
    c.unlock();
    unlink(r);
}

void AsyncFileMan::take_next() {
    if (stopping) return;
    bool taken = false;
    {
        std::lock_guard<std::mutex> c(current_lock);
        std::lock_guard<std::mutex> q(queue_lock);
        if (!current && queue_tail) {
            AsyncFile* r = queue_tail;
            unlink(r);
            r->status = AsyncFile::READING;
            current = r;
            taken = true;
        }
    }
    if (taken) signal(new_request_event);
}

void AsyncFileMan::worker_main() {
    const ThreadSignalStack signal_stack;
    uint32_t busy_since = Misc::get_time();
    for (;;) {
        take_next();
        AsyncFile* request;
        {
            std::lock_guard<std::mutex> c(current_lock);
            request = current;
        }
        bool stop_seen = false, timed_out = false;
        if (!request || Misc::get_time() - busy_since > BUSY_MS) {
            std::unique_lock<std::mutex> e(event_lock);
            timed_out = !event_cv.wait_for(e, std::chrono::milliseconds(IDLE_WAIT_MS),
                                           [this] { return new_request_event || stop_event; });
            stop_seen = stop_event;
            // The wait takes the signal it ended on; a stop outranks a new request.
            if (stop_seen)
                stop_event = false;
            else
                new_request_event = false;
            busy_since = Misc::get_time();
        }
        if (stop_seen) stopping = 1;
        {
            std::lock_guard<std::mutex> c(current_lock);
            request = current;
        }
        if (!request) {
            if (stopping) break;
            continue;
        }
        if (timed_out) continue;

        uint8_t code = request->perform_read(read_handle);
        {
            // The owner may release the request as soon as it is done: it is not touched after this.
            std::lock_guard<std::mutex> c(current_lock);
            request->finish(code);
            current = nullptr;
        }
        signal(request_done_event);
        if (stopping) signal(stop_event);
    }
    signal(thread_ended_event);
}
