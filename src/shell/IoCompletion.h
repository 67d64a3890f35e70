#pragma once
// Background sends and their completion routines. A send the socket cannot take at once stays
// pending and goes on whenever the thread waits alertably (the event dispatcher's poll, or
// `alertable_sleep`); completion routines run only inside those waits, on the thread that
// started the send, as the network code expects.
#include <cstdint>
#include <vector>

struct SendRequest;
struct pollfd;

class IoCompletion {
public:
    using Routine = void (*)(int32_t error, int32_t bytes, SendRequest* request);

    // Starts sending the request's bytes on its socket. COMM_OK when the socket took them all
    // (`*sent` is their count; the routine still runs in the next alertable wait),
    // COMM_IO_PENDING when the rest waits for the socket, else the error (no routine runs).
    static int32_t send(SendRequest* request, Routine routine, int32_t* sent);
    // Pending sends on `socket` end with COMM_OPERATION_ABORTED; call before closing it.
    static void cancel(int socket);
    // Adds the sockets whose sends wait for room to a poll() set.
    static void add_wait_fds(std::vector<pollfd>& fds);
    // Hands the waiting sends to their sockets as far as they take them.
    static void progress();
    static bool has_completions();
    // Runs the completion routines that are due; returns how many ran.
    static int32_t run_completions();
    // Waits up to `ms` while the pending sends go on; returns early with 192 once completion
    // routines ran, else 0 when the time is up.
    static int32_t alertable_sleep(uint32_t ms);
};

// The wait results of an alertable wait.
constexpr int32_t WAIT_RESULT_IO_COMPLETION = 192;
constexpr int32_t WAIT_RESULT_TIMEOUT = 258;
constexpr int32_t WAIT_RESULT_FAILED = -1;
