/*
 * Runs a socket server on a worker thread while its handlers for connections, data and
 * disconnections run on the owner's thread. The two sides talk through two lists of messages: news
 * for the owner, orders for the worker, each followed by an event that wakes the receiver. Used
 * messages go back to a shared pool. The worker alone touches the inner server; the player table
 * and the live list belong to the owner's side, which brings them up to date in process(). start()
 * needs this object to be registered with the dispatcher already, and stop() must come before a
 * new start.
 */
#include "shell/ThreadedCommServer.h"

#include "core/Misc.h"
#include "core/ThreadSignalStack.h"
#include "shell/CommLog.h"
#include "shell/CommServer.h"
#include "shell/PollFdArray.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <system_error>

ThreadedCommServer::ThreadedCommServer(int32_t size)
    : record_size(std::max(size, MIN_RECORD_SIZE)), players(std::max(size, MIN_RECORD_SIZE)) {}

// stop() returns at once when the server is not running, yet the pool can still hold messages, for
// instance those process() gave back after a handler had stopped the server. That is why it is
// emptied here again.
ThreadedCommServer::~ThreadedCommServer() {
    stop();
    free_chain(free_messages.exchange(nullptr));
}

void ThreadedCommServer::log(int32_t threshold, const char* format, ...) {
    va_list args;
    va_start(args, format);
    comm_log(log_function, log_level, threshold, format, args);
    va_end(args);
}

// One producer and one consumer per list: the producer holds the whole list between its two
// exchanges, during which the consumer finds it empty.
void ThreadedCommServer::post(std::atomic<Message*>& list, Message* message) {
    // The link must be set before the message is published, because the consumer may take the list
    // the moment the second exchange is done. The newest message ends up at the head.
    message->link = list.exchange(nullptr);
    list.exchange(message);
}

// Empties the list in one exchange, then turns it round so that the messages come out in the order
// they were posted. Posting A, B, C leaves C, B, A in the list; the loop moves each to the front
// of the result and returns A, B, C.
ThreadedCommServer::Message* ThreadedCommServer::take(std::atomic<Message*>& list) {
    Message* newest_first = list.exchange(nullptr);
    Message* ordered = nullptr;
    while (newest_first) {
        Message* next = newest_first->link;
        newest_first->link = ordered;
        ordered = newest_first;
        newest_first = next;
    }
    return ordered;
}

// Gives a filled message that the caller owns, reused from the pool or newly allocated. The data
// is copied, so the caller's buffer is free again on return. At most MESSAGE_DATA bytes are kept,
// and a negative length counts as 0.
ThreadedCommServer::Message* ThreadedCommServer::take_free(uint8_t type, int32_t id, const void* data,
                                                           int32_t length) {
    // Both threads take and return: whoever exchanges the pool away owns what it got.
    Message* message = free_messages.exchange(nullptr);
    if (message) {
        // Only the head is needed. The rest goes back before the link is cleared below, or those
        // messages would be lost.
        if (message->link) return_chain(message->link);
    } else {
        message = new Message;
    }
    message->type = type;
    message->zero = 0;
    message->length = uint16_t(std::clamp(length, 0, MESSAGE_DATA));
    message->link = nullptr;
    message->player_id = id;
    if (data && message->length) std::memcpy(message->data, data, message->length);
    return message;
}

// Puts a whole chain into the pool, in front of what is already there. The caller must not touch
// the chain afterwards, since the other thread may take it at once.
void ThreadedCommServer::return_chain(Message* chain) {
    if (!chain) return;
    Message* tail = chain;
    while (tail->link)
        tail = tail->link;
    tail->link = free_messages.exchange(nullptr);
    // Whatever the other thread put back between the two exchanges is freed.
    free_chain(free_messages.exchange(chain));
}

void ThreadedCommServer::free_chain(Message* chain) {
    while (chain) {
        Message* next = chain->link;
        delete chain;
        chain = next;
    }
}

void ThreadedCommServer::post_to_owner(uint8_t type, int32_t id, const void* data, int32_t length) {
    post(to_owner, take_free(type, id, data, length));
    // The event comes after the message: set earlier, it could wake the owner to an empty list and
    // leave the message lying without a signal.
    owner_event.set();
}

void ThreadedCommServer::post_to_worker(uint8_t type, int32_t id, const void* data, int32_t length) {
    post(to_worker, take_free(type, id, data, length));
    wake_event.set();
}

// Starts the worker and blocks until it has either opened its port or failed. Returns 1 when it is
// listening, with listening_port filled in, and 0 otherwise with both events closed and the thread
// ended.
int32_t ThreadedCommServer::start(PollFdArray* dispatcher, uint16_t listen_port,
                                  ConnectHandler connect_handler, DataHandler data_handler,
                                  DisconnectHandler disconnect_handler, int32_t value, int32_t frame_mode) {
    stop();
    on_connect = connect_handler;
    on_data = data_handler;
    on_disconnect = disconnect_handler;
    user_value = value;
    port = listen_port;
    mode = frame_mode;
    poll = dispatcher;
    stop_requested = 0;
    start_failed = 0;
    sends_done = reads_done = 0;
    listening_port = 0;
    // A missing dispatcher and an unregistered server both give a negative slot and end the start
    // below.
    const int32_t slot = poll ? poll->find_threaded_server(this) : -1;
    wake_event = PollHandle::make_event();
    owner_event = PollHandle::make_event();
    if (slot < 0 || !wake_event.valid() || !owner_event.valid()) {
        release_events();
        return 0;
    }
    poll->set_event(slot, owner_event);
    // Cleared before the thread exists; done afterwards, it could overwrite the true that a
    // quickly failing worker has already stored.
    worker_finished = false;
    try {
        worker = std::thread([this] { run_worker(); });
    } catch (const std::system_error&) {
        worker_finished = true;
        poll->set_event(slot, PollHandle::make_event()); // closes the owner event
        // The dispatcher has closed this event already, so the handle is dropped to keep
        // release_events() from closing the same descriptor a second time.
        owner_event = PollHandle();
        release_events();
        return 0;
    }
    pollfd first{owner_event.event_fd, POLLIN, 0};
    // A signal may interrupt the wait before the worker has reported; only EINTR makes it wait
    // again.
    while (::poll(&first, 1, -1) < 0 && errno == EINTR) {
    }
    // The reset has to come before the look at to_owner further down. In the opposite order, news
    // arriving between the two would have its signal wiped out.
    owner_event.reset();
    if (start_failed) {
        stop_requested = 1;
        // The worker returns right after signalling a failure, so this join is short.
        worker.join();
        poll->set_event(slot, PollHandle::make_event());
        owner_event = PollHandle();
        release_events();
        return 0;
    }
    // News posted before the owner took the start signal must still wake it.
    if (to_owner.load()) owner_event.set();
    running = 1;
    return 1;
}

void ThreadedCommServer::release_events() {
    wake_event.close();
    owner_event.close();
}

// The worker's whole life. Its poll array and inner server are locals, so they are built, used and
// closed on this thread, and the owner reaches them only through messages.
void ThreadedCommServer::run_worker() {
    const ThreadSignalStack signal_stack;
    PollFdArray local;
    CommServer server(CommServer::MIN_RECORD_SIZE);
    server.send_units = send_units;
    server.recv_units = recv_units;
    server.backlog = backlog;
    CommServer* servers[] = {&server};
    local.init(0, nullptr, 1, servers, 0, nullptr);
    server.set_log_function(server_log);
    server.set_log_level(log_level);
    // Passing this as the owner lets the static worker_ callbacks find their way back to the
    // object.
    if (server.open(&local, port, worker_connected, worker_data, worker_disconnected, this, mode) != 1) {
        server.close();
        local.release();
        start_failed = 1;
        worker_finished = true;
        owner_event.set();
        return;
    }
    // Stored before the event is set, so the port is known when start() returns.
    listening_port = server.port;
    start_failed = 0;
    owner_event.set();
    while (!stop_requested) {
        // The wake event sits just behind the array's own entries. It is placed anew in each pass,
        // at whatever count() gives then.
        PollHandle* slots = local.reserve_extra(1);
        const int32_t wake_slot = local.count();
        slots[wake_slot] = wake_event;
        const int32_t result = local.wait(WORKER_WAIT_MS, false);
        if (result == wake_slot) carry_out_owner_messages(server);
        local.dispatch(result, WORKER_WAIT_MS);
        // The inner counters are added to the totals and zeroed in each pass, so nothing is
        // counted twice.
        sends_done += server.sends_done;
        reads_done += server.reads_done;
        server.sends_done = server.reads_done = 0;
    }
    server.close();
    local.release();
    worker_finished = true;
}

// Carries out the owner's orders in the order they were given, so data sent before a disconnect is
// handed to the inner server first. The two log orders carry no value: they tell the worker to
// read the current field again.
void ThreadedCommServer::carry_out_owner_messages(CommServer& server) {
    Message* messages = take(to_worker);
    for (Message* m = messages; m; m = m->link) {
        switch (m->type) {
        case MSG_DISCONNECT:
            server.disconnect_player(m->player_id);
            break;
        case MSG_SEND:
            server.send(m->player_id, m->data, m->length);
            break;
        case MSG_LOG_LEVEL:
            server.set_log_level(log_level);
            break;
        case MSG_LOG_FUNCTION:
            server.set_log_function(server_log);
            break;
        default:
            break;
        }
    }
    return_chain(messages);
}

// Called on the worker thread. The first 16 bytes of the peer's socket address travel as the
// message data; if the address cannot be read they stay zero, and process() then records port and
// address 0.
void ThreadedCommServer::worker_connected(CommServer* server, int32_t id, int32_t) {
    auto* self = static_cast<ThreadedCommServer*>(server->owner);
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    uint8_t address[16] = {};
    int socket = -1;
    if (server->get_player_socket(id, &socket) &&
        getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0)
        std::memcpy(address, &peer, std::min<std::size_t>(sizeof address, size));
    self->post_to_owner(MSG_CONNECTED, id, address, sizeof address);
}

void ThreadedCommServer::worker_data(CommServer* server, int32_t id, const uint8_t* data, int32_t length) {
    static_cast<ThreadedCommServer*>(server->owner)->post_to_owner(MSG_DATA, id, data, length);
}

void ThreadedCommServer::worker_disconnected(CommServer* server, int32_t id, int32_t, int32_t closing) {
    // When closing is set nothing is posted; stop() tells the owner's handler about its players
    // itself.
    if (!closing)
        static_cast<ThreadedCommServer*>(server->owner)->post_to_owner(MSG_DISCONNECT, id, nullptr, 0);
}

// Handles the worker's news on the owner's thread, calling the handlers from here. It stops once
// more than ms milliseconds have passed, but the clock is read only after every BUDGET_CHECK_EVERY
// messages, so even a budget of 0 lets that many through.
void ThreadedCommServer::process(uint32_t ms) {
    const uint32_t start_time = Misc::get_time();
    Message* news = take(to_owner);
    // New messages go behind those left over from an earlier call, which keeps each player's
    // connection, data and disconnection in order.
    if (news) {
        (pending_last ? pending_last->link : pending_first) = news;
        while (news->link)
            news = news->link;
        pending_last = news;
    }
    Message* done_first = nullptr;
    Message* done_last = nullptr;
    int32_t handled = 0;
    while (pending_first) {
        Message* m = pending_first;
        pending_first = m->link;
        // Without this the next append would write its link into a message that has already been
        // handled.
        if (!pending_first) pending_last = nullptr;
        // The message moves to the done chain before its handler runs. A handler that calls stop()
        // frees the pending chain, but not the message whose data it is reading.
        m->link = nullptr;
        (done_last ? done_last->link : done_first) = m;
        done_last = m;

        const int32_t id = m->player_id;
        if (m->type == MSG_CONNECTED) {
            log(302, "[accept connection success]");
            add_player(id);
            log(302, "[a connection start, player id : %d]", id);
            sockaddr_in peer{};
            std::memcpy(&peer, m->data, sizeof peer);
            if (PlayerRecord* player = get_player(id)) {
                const bool ipv4 = peer.sin_family == AF_INET;
                // Port and address are kept in network byte order, and are 0 for a peer that is
                // not IPv4.
                player->peer_port = ipv4 ? peer.sin_port : 0;
                player->peer_address = ipv4 ? peer.sin_addr.s_addr : 0;
            }
        } else if (m->type == MSG_DISCONNECT) {
            log(302, "[client disconnect]");
            // The player may be gone already, since disconnect() removes it before the worker
            // acts. The late report is then ignored, and so is data still under way.
            if (is_player(id)) remove_live(record(id)->index);
        } else if (m->type == MSG_DATA) {
            if (is_player(id) && on_data) on_data(this, id, m->data, m->length);
        }
        if (++handled % BUDGET_CHECK_EVERY == 0 && Misc::get_time() - start_time > ms) break;
    }
    return_chain(done_first);
    // What is left waits for the next poll, which the owner event brings.
    if (pending_first && running) owner_event.set();
}

ThreadedCommServer::PlayerRecord* ThreadedCommServer::record(int32_t id) {
    return reinterpret_cast<PlayerRecord*>(players.at(id));
}

const ThreadedCommServer::PlayerRecord* ThreadedCommServer::record(int32_t id) const {
    return reinterpret_cast<const PlayerRecord*>(players.at(id));
}

bool ThreadedCommServer::is_player(int32_t id) const {
    return players.in_use(id, players.capacity);
}

ThreadedCommServer::PlayerRecord* ThreadedCommServer::get_player(int32_t id) {
    return is_player(id) ? record(id) : nullptr;
}

int32_t ThreadedCommServer::next_player(int32_t id) const {
    return is_player(id) ? record(id)->next : 0;
}

int32_t ThreadedCommServer::get_player_address(int32_t id, uint32_t* address, uint16_t* peer_port) const {
    if (!is_player(id)) return 0;
    if (address) *address = record(id)->peer_address;
    if (peer_port) *peer_port = record(id)->peer_port;
    return 1;
}

// Enters a player under the id the worker gave it. Ids below 1 are ignored, and an id still in use
// is first removed, with its disconnect handler called.
void ThreadedCommServer::add_player(int32_t id) {
    if (id < 1) return;
    if (is_player(id)) remove_live(record(id)->index);
    if (id > players.capacity) players.grow(id + GROW_STEP);
    highest_id = std::max(highest_id, id);
    players.add_live(id);
    PlayerRecord* player = record(id);
    // The index is the position the id is about to take in live: with three players present, the
    // new one gets 3.
    player->index = int32_t(live.size());
    player->time = CommServer::clock_seconds();
    live.push_back(id);
    if (on_connect) on_connect(this, id, player->index);
}

// Takes a player out by its position in live. The handler runs first, while the id can still be
// looked up.
void ThreadedCommServer::remove_live(int32_t index) {
    const int32_t id = live[std::size_t(index)];
    if (on_disconnect) on_disconnect(this, id, index, 0);
    players.remove_live(id, false);
    record(id)->time = CommServer::clock_seconds();
    const std::size_t last = live.size() - 1;
    // The last id fills the gap, so nothing else has to shift. With live 4, 7, 9, removing index 0
    // leaves 9, 7, and player 9's index changes from 2 to 0; an index is therefore not a lasting
    // name for a player.
    if (std::size_t(index) != last) {
        live[std::size_t(index)] = live[last];
        record(live[std::size_t(index)])->index = index;
    }
    live.pop_back();
}

// Queues a copy of the data for the worker. A result of 1 means it was queued, not that it has
// been sent; 0 means the player is unknown.
int32_t ThreadedCommServer::send(int32_t id, const void* data, int32_t length) {
    if (!is_player(id)) {
        log(106, "[cannot write, unknown player id %d]", id);
        return 0;
    }
    const int32_t index = record(id)->index;
    if (index < 0 || index >= live_count()) return 0;
    post_to_worker(MSG_SEND, id, data, length);
    return 1;
}

int32_t ThreadedCommServer::disconnect(int32_t id) {
    if (!is_player(id)) return 0;
    log(302, "[disconnecting player %d]", id);
    const int32_t index = record(id)->index;
    if (index < 0 || index >= live_count()) return 0;
    // The owner's side forgets the player at once, so the disconnect handler has run by the time
    // this returns; the socket itself is closed later by the worker.
    remove_live(index);
    post_to_worker(MSG_DISCONNECT, id, nullptr, 0);
    return 1;
}

void ThreadedCommServer::set_server_log_function(LogHandler handler) {
    server_log = handler;
    // Before a start the stored value is enough, because run_worker() reads it when it sets up its
    // server.
    if (running) post_to_worker(MSG_LOG_FUNCTION, 0, nullptr, 0);
}

void ThreadedCommServer::set_log_level(int32_t level) {
    log_level = level;
    if (running) post_to_worker(MSG_LOG_LEVEL, 0, nullptr, 0);
}

// Tells the handler about each live player with closing set to 1, ends the worker and clears the
// tables for another start. Does nothing when not running.
void ThreadedCommServer::stop() {
    if (!running) return;
    if (on_disconnect)
        for (int32_t index = live_count() - 1; index >= 0; --index) {
            const int32_t id = live[std::size_t(index)];
            on_disconnect(this, id, index, 1);
            record(id)->in_use = 0;
        }
    stop_requested = 1;
    // Cuts the worker's wait short, so that it sees the request without sitting out
    // WORKER_WAIT_MS.
    wake_event.set();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(STOP_WAIT_MS);
    while (!worker_finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (worker.joinable()) {
        if (worker_finished)
            worker.join();
        else
            worker.detach(); // a worker that does not end in time is left to itself
    }
    if (poll) {
        const int32_t slot = poll->find_threaded_server(this);
        if (slot >= 0) poll->set_event(slot, PollHandle::make_event()); // closes the owner event
    }
    owner_event = PollHandle();
    wake_event.close();
    free_chain(take(to_worker));
    free_chain(take(to_owner));
    free_chain(pending_first);
    pending_first = pending_last = nullptr;
    free_chain(free_messages.exchange(nullptr));
    live.clear();
    players.clear();
    highest_id = 0;
    running = 0;
}
