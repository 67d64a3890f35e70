#pragma once
// The network code's event dispatcher: one table of event slots for any number of clients,
// servers and threaded servers, one wait for all of them (that also runs the pending sends'
// completion routines and notices window input), and the routing of a signalled slot to the
// object that owns it. Slots: the clients from slot 0, then the servers, then the threaded
// servers, then the servers' further slots in server order.
#include "shell/PollHandle.h"

#include <cstdint>
#include <vector>

class CommClient;
class CommServer;
class ThreadedCommServer;

class PollFdArray {
public:
    PollFdArray() = default;
    PollFdArray(const PollFdArray&) = delete;
    PollFdArray& operator=(const PollFdArray&) = delete;
    ~PollFdArray() { release(); }

    // Lays the slots out and gives each a fresh unsignalled event; false when events run out
    // (the table is then empty).
    bool init(int32_t client_count, CommClient** clients, int32_t server_count, CommServer** servers,
              int32_t threaded_count, ThreadedCommServer** threaded);
    // Closes every event (last first) and empties the tables.
    void release();

    // Waits up to `ms` milliseconds for a slot, a completion or window input, then routes it:
    // 1 when something was handled, 0 on time-out or window input, a failed wait's result.
    int32_t poll(uint32_t ms);
    // Routes the result of a wait on the slots (and any spare slots reserved before it).
    int32_t dispatch(int32_t wait_result, uint32_t ms_left);
    // Reserves `k` spare slots behind those in use, each invalid, for a caller's own wait.
    PollHandle* reserve_extra(int32_t k);
    // Waits up to `ms` milliseconds on the slots and the valid spare slots, and, when
    // `watch_input` is set, on window input; returns the signalled slot, the slot behind the
    // spare ones for window input, or a wait result (IoCompletion.h). Nothing is routed.
    int32_t wait(uint32_t ms, bool watch_input = true);

    int32_t find_client(const CommClient* client) const;
    int32_t find_server(const CommServer* server) const;
    int32_t find_threaded_server(const ThreadedCommServer* server) const;
    int32_t find_server_extra(const CommServer* server) const;
    // Gives the server `k` further slots, moving those behind it.
    void resize_server_extra(const CommServer* server, int32_t k);

    PollHandle* get_event(int32_t slot);
    // Closes the slot's event and stores `handle`.
    void set_event(int32_t slot, PollHandle handle);
    // Stores a fresh event without closing the old one.
    void new_event(int32_t slot);
    void swap_events(int32_t a, int32_t b);

    // Slots in use.
    int32_t count() const { return used; }

    // Wait results beyond the slots' own numbers.
    static constexpr int32_t ABANDONED = 128;

private:
    void route(int32_t slot, uint32_t ms_left);

    std::vector<PollHandle> handles; // n slots in use, then the spare slots
    int32_t used = 0;                // n
    int32_t pending_extra = 0;
    std::vector<CommClient*> clients;
    std::vector<CommServer*> servers;
    std::vector<int32_t> extra_counts; // per server
    std::vector<ThreadedCommServer*> threaded;
    int32_t first_server = 0;
    int32_t first_threaded = 0;
    int32_t first_extra = 0;
};
