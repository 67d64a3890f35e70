/*
 * Sends request bytes without blocking and reports the outcome later through callbacks. An
 * unfinished send moves from `pending` to `completed` when progress finishes it or cancel ends it;
 * run_completions then calls its routine. alertable_sleep drives the whole cycle while it waits.
 * Both lists hold plain request pointers, so a request must stay alive until its routine has run.
 */
#include "shell/IoCompletion.h"

#include "core/Misc.h"
#include "shell/CommErrors.h"
#include "shell/SendRequest.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>

namespace {
struct PendingSend {
    SendRequest* request;
    IoCompletion::Routine routine;
};

struct Completion {
    SendRequest* request;
    IoCompletion::Routine routine;
    int32_t error;
    int32_t bytes;
};

// Each thread completes its own sends.
thread_local std::vector<PendingSend> pending;
// Being per thread, the lists need no lock, but cancel, progress and run_completions see only the
// calling thread's sends.
thread_local std::vector<Completion> completed;

// Writes what the socket takes now; COMM_OK when all is gone, COMM_IO_PENDING for more later.
int32_t push(SendRequest* request) {
    // `sent` lives in the request, so a later call resumes where the last partial write stopped. A
    // length of 0 succeeds without touching the socket.
    while (request->sent < request->length) {
        const ssize_t n = ::send(request->socket, request->data() + request->sent,
                                 size_t(request->length - request->sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            request->sent += int32_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return COMM_IO_PENDING;
        } else {
            // A return of 0 with bytes still to go is treated as a lost connection, since errno
            // says nothing then.
            return comm_error_of(n < 0 ? errno : ECONNRESET);
        }
    }
    return COMM_OK;
}
} // namespace

int32_t IoCompletion::send(SendRequest* request, Routine routine, int32_t* sent) {
    request->sent = 0;
    const int32_t result = push(request);
    if (sent) *sent = request->sent;
    if (result == COMM_OK)
        completed.push_back({request, routine, COMM_OK, request->length});
    else if (result == COMM_IO_PENDING)
        pending.push_back({request, routine});
    return result;
}

void IoCompletion::cancel(int socket) {
    for (std::size_t i = 0; i < pending.size();) {
        if (pending[i].request->socket == socket) {
            completed.push_back(
                {pending[i].request, pending[i].routine, COMM_OPERATION_ABORTED, pending[i].request->sent});
            // The next entry slides into slot i, so i must not advance here.
            pending.erase(pending.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void IoCompletion::add_wait_fds(std::vector<pollfd>& fds) {
    for (const PendingSend& p : pending)
        fds.push_back({p.request->socket, POLLOUT, 0});
}

void IoCompletion::progress() {
    for (std::size_t i = 0; i < pending.size();) {
        const int32_t result = push(pending[i].request);
        if (result == COMM_IO_PENDING) {
            ++i;
            continue;
        }
        completed.push_back({pending[i].request, pending[i].routine, result, pending[i].request->sent});
        pending.erase(pending.begin() + std::ptrdiff_t(i));
    }
}

bool IoCompletion::has_completions() {
    return !completed.empty();
}

int32_t IoCompletion::run_completions() {
    std::vector<Completion> due;
    // Routines may start new sends, which append to `completed`; swapping first keeps this loop's
    // vector stable and leaves those for the next run.
    due.swap(completed);
    for (const Completion& c : due)
        c.routine(c.error, c.bytes, c.request);
    return int32_t(due.size());
}

int32_t IoCompletion::alertable_sleep(uint32_t ms) {
    const uint32_t start = Misc::get_time();
    for (;;) {
        progress();
        if (has_completions()) {
            run_completions();
            return WAIT_RESULT_IO_COMPLETION;
        }
        const uint32_t passed = Misc::get_time() - start;
        if (passed >= ms) return 0;
        // Rebuilt on each pass because progress may have removed sends. With none pending, poll
        // simply sleeps for the time left.
        std::vector<pollfd> fds;
        add_wait_fds(fds);
        ::poll(fds.data(), nfds_t(fds.size()), int(ms - passed));
    }
}
