/*
 * Waits on one table of handles for clients, servers and threaded servers, and passes each result
 * to the object that owns the slot. The slots lie in that order, followed by each server's extra
 * slots and then by spare ones lent to the caller for a single wait. poll joins the two halves,
 * wait and dispatch; a caller that needs spare slots calls reserve_extra, wait and dispatch
 * itself. Slot numbers carry the meaning, so the boundaries and extra_counts must match the
 * handles.
 */
#include "shell/PollFdArray.h"

#include "core/Misc.h"
#include "shell/CommClient.h"
#include "shell/CommServer.h"
#include "shell/IoCompletion.h"
#include "shell/ThreadedCommServer.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>
#include <poll.h>
#include <unistd.h>

namespace {
// How often a wait looks at the window's input queue.
constexpr uint32_t INPUT_CHECK_MS = 10;

template <class T> int32_t index_of(const std::vector<T*>& list, const T* object) {
    auto it = std::find(list.begin(), list.end(), object);
    return it == list.end() ? -1 : int32_t(it - list.begin());
}

// SDL's queue fills only when the main thread pumps it.
bool window_input_waiting() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // On Linux only the main thread's id equals the process id; other threads just look at what is
    // already queued.
    if (gettid() == getpid()) SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
} // namespace

bool PollFdArray::init(int32_t client_count, CommClient** client_list, int32_t server_count,
                       CommServer** server_list, int32_t threaded_count, ThreadedCommServer** threaded_list) {
    release();
    clients.assign(client_list, client_list + std::max(0, client_count));
    servers.assign(server_list, server_list + std::max(0, server_count));
    extra_counts.assign(servers.size(), 0);
    threaded.assign(threaded_list, threaded_list + std::max(0, threaded_count));
    // With 2 clients, 1 server and 1 threaded server, the clients have slots 0 and 1, the server
    // 2, the threaded server 3, and extra slots start at 4.
    first_server = int32_t(clients.size());
    first_threaded = first_server + int32_t(servers.size());
    first_extra = first_threaded + int32_t(threaded.size());
    for (int32_t i = 0; i < first_extra; ++i) {
        handles.push_back(PollHandle::make_event());
        if (!handles.back().valid()) {
            release();
            return false;
        }
    }
    used = first_extra;
    return true;
}

void PollFdArray::release() {
    // Cuts off the spare slots first, so that the caller's own handles are not closed here.
    handles.resize(std::size_t(used));
    for (std::size_t i = handles.size(); i-- > 0;)
        handles[i].close();
    handles.clear();
    clients.clear();
    servers.clear();
    extra_counts.clear();
    threaded.clear();
    used = pending_extra = 0;
    first_server = first_threaded = first_extra = 0;
}

int32_t PollFdArray::poll(uint32_t ms) {
    const uint32_t start = Misc::get_time();
    const int32_t result = wait(ms);
    const uint32_t passed = Misc::get_time() - start;
    // At least 1 ms is left for the handler even when the wait used up the time, but not more than
    // was asked for: 50 ms with 60 passed gives 1, and 0 stays 0.
    const uint32_t left = std::min(ms, std::max<uint32_t>(1, ms > passed ? ms - passed : 0));
    return dispatch(result, left);
}

int32_t PollFdArray::wait(uint32_t ms, bool input_wanted) {
    const uint32_t start = Misc::get_time();
    IoCompletion::progress();
    // Finished I/O goes before the handles. A handle that is signalled meanwhile is not reset, so
    // a later wait still finds it.
    if (IoCompletion::has_completions()) {
        IoCompletion::run_completions();
        return WAIT_RESULT_IO_COMPLETION;
    }
    std::vector<pollfd> fds;
    // Gives the slot for each entry of fds, since one slot may add two descriptors, its event and
    // its socket.
    std::vector<int32_t> slot_of;
    for (;;) {
        fds.clear();
        slot_of.clear();
        for (int32_t i = 0; i < int32_t(handles.size()); ++i) {
            const PollHandle& h = handles[std::size_t(i)];
            if (!h.valid()) continue; // a spare slot the caller left empty
            fds.push_back({h.event_fd, POLLIN, 0});
            slot_of.push_back(i);
            if (h.socket >= 0) {
                fds.push_back({h.socket, h.socket_events, 0});
                slot_of.push_back(i);
            }
        }
        // These entries come after the slots' own and have none in slot_of, so the search below
        // does not reach them; the progress call after the poll deals with them.
        IoCompletion::add_wait_fds(fds);
        const uint32_t passed = Misc::get_time() - start;
        const uint32_t left = ms > passed ? ms - passed : 0;
        const bool watch_input = input_wanted && SDL_WasInit(SDL_INIT_VIDEO) != 0;
        // The window's input has no descriptor in this poll, so the wait is cut into slices of 10
        // ms with a look at the queue after each.
        const uint32_t slice = watch_input ? std::min(left, INPUT_CHECK_MS) : left;
        if (::poll(fds.data(), nfds_t(fds.size()), int(slice)) < 0) return WAIT_RESULT_FAILED;

        IoCompletion::progress();
        if (IoCompletion::has_completions()) {
            IoCompletion::run_completions();
            return WAIT_RESULT_IO_COMPLETION;
        }
        for (std::size_t i = 0; i < slot_of.size(); ++i) {
            if (!fds[i].revents) continue;
            const PollHandle& h = handles[std::size_t(slot_of[i])];
            // Only the reported slot's event is reset. If several are ready the lowest slot wins,
            // and the others stay signalled for the next wait.
            if (fds[i].fd == h.event_fd) h.reset();
            return slot_of[i];
        }
        // Input is reported as the number just past all slots, spare ones included; dispatch tells
        // it apart by the same sum.
        if (watch_input && window_input_waiting()) return used + pending_extra;
        if (left == 0) return WAIT_RESULT_TIMEOUT;
    }
}

int32_t PollFdArray::dispatch(int32_t r, uint32_t ms_left) {
    // The count is saved before it is cleared because the result still has to be read with it.
    // With 5 used slots and 2 spare ones, 0 to 4 are routed, 5 and 6 are the caller's, and 7 means
    // input.
    const int32_t k = pending_extra;
    pending_extra = 0;
    handles.resize(std::size_t(used)); // the spare slots hold the caller's own handles
    const int32_t n = used;
    if (r >= 0 && r < n) {
        route(r, ms_left);
        return 1;
    }
    if (r >= n && r < n + k) return 1;
    if (r == n + k) return 0;
    // An abandoned handle carries the same slot number, shifted by ABANDONED, and is routed in the
    // same way.
    if (r >= ABANDONED && r < ABANDONED + n) {
        route(r - ABANDONED, ms_left);
        return 1;
    }
    if (r >= ABANDONED + n && r < ABANDONED + n + k) return 1;
    if (r == WAIT_RESULT_IO_COMPLETION) return 1;
    if (r == WAIT_RESULT_TIMEOUT) return 0;
    return r;
}

void PollFdArray::route(int32_t slot, uint32_t ms_left) {
    if (slot < first_server) {
        CommClient* client = clients[std::size_t(slot)];
        if (client && client->active) client->on_network_event();
    } else if (slot < first_threaded) {
        CommServer* server = servers[std::size_t(slot - first_server)];
        if (server && server->active) server->on_accept_event();
    } else if (slot < first_extra) {
        ThreadedCommServer* server = threaded[std::size_t(slot - first_threaded)];
        if (server && server->running) server->process(ms_left);
    } else {
        int32_t begin = first_extra;
        for (std::size_t s = 0; s < servers.size(); ++s) {
            // Walks the servers' blocks to find the owner. With first_extra 4 and counts 2 and 3,
            // slot 7 is past the first block, which ends at 6, and becomes close event 1 of the
            // second server.
            if (slot < begin + extra_counts[s]) {
                if (servers[s] && servers[s]->active) servers[s]->on_close_event(slot - begin);
                return;
            }
            begin += extra_counts[s];
        }
    }
}

// The returned pointer leads to the whole table, so the caller's slots start at index used. It
// goes stale once the table is resized, as dispatch does.
PollHandle* PollFdArray::reserve_extra(int32_t k) {
    pending_extra = std::max(0, k);
    handles.resize(std::size_t(used));
    handles.resize(std::size_t(used + pending_extra)); // spare slots start invalid
    return handles.data();
}

int32_t PollFdArray::find_client(const CommClient* client) const {
    const int32_t i = index_of(clients, client);
    return i < 0 ? -1 : i;
}

int32_t PollFdArray::find_server(const CommServer* server) const {
    const int32_t i = index_of(servers, server);
    return i < 0 ? -1 : first_server + i;
}

int32_t PollFdArray::find_threaded_server(const ThreadedCommServer* server) const {
    const int32_t i = index_of(threaded, server);
    return i < 0 ? -1 : first_threaded + i;
}

int32_t PollFdArray::find_server_extra(const CommServer* server) const {
    const int32_t i = index_of(servers, server);
    if (i < 0) return -1;
    // The block starts after those of all earlier servers: with first_extra 4 and counts 2, 0 and
    // 3, the third server's begins at 6.
    return first_extra + std::accumulate(extra_counts.begin(), extra_counts.begin() + i, 0);
}

void PollFdArray::resize_server_extra(const CommServer* server, int32_t k) {
    const int32_t i = index_of(servers, server);
    if (i < 0 || k < 0 || k == extra_counts[std::size_t(i)]) return;
    // Spare slots must go first, because used is taken from the table's full size at the end.
    handles.resize(std::size_t(used));
    pending_extra = 0;
    const int32_t begin = find_server_extra(server);
    const int32_t old = extra_counts[std::size_t(i)];
    if (k < old) {
        for (int32_t s = begin + k; s < begin + old; ++s)
            handles[std::size_t(s)].close();
        // Later slots move down, or up when the block grows, so other servers' extra slot numbers
        // must be looked up again afterwards.
        handles.erase(handles.begin() + begin + k, handles.begin() + begin + old);
    } else {
        for (int32_t s = old; s < k; ++s)
            handles.insert(handles.begin() + begin + s, PollHandle::make_event());
    }
    extra_counts[std::size_t(i)] = k;
    used = int32_t(handles.size());
}

// The pointer is valid only until the table is next resized; spare slots give null.
PollHandle* PollFdArray::get_event(int32_t slot) {
    return slot >= 0 && slot < used ? &handles[std::size_t(slot)] : nullptr;
}

// The table takes over the handle and closes it on release or when it is replaced here.
void PollFdArray::set_event(int32_t slot, PollHandle handle) {
    if (slot < 0 || slot >= used) return;
    handles[std::size_t(slot)].close();
    handles[std::size_t(slot)] = handle;
}

void PollFdArray::new_event(int32_t slot) {
    if (slot >= 0 && slot < used) handles[std::size_t(slot)] = PollHandle::make_event();
}

// Only the handles change places; each slot number still routes to the same object.
void PollFdArray::swap_events(int32_t a, int32_t b) {
    if (a >= 0 && a < used && b >= 0 && b < used) std::swap(handles[std::size_t(a)], handles[std::size_t(b)]);
}
