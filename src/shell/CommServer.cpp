/*
 * Listens on the loopback interface and serves a table of connected players. on_accept_event()
 * gives a new socket a table entry and a player id; on_close_event() walks the table, reads from
 * the ready connections and closes the finished ones. send() frames a message into the player's
 * link, and pooled requests carry it out and return through on_send_complete(). Handlers may
 * change the table and removal moves entries, so connections are found again by player id, not by
 * index. A disconnect asked for while a link is being read is noted and done afterwards.
 */
#include "shell/CommServer.h"

#include "core/Misc.h"
#include "shell/CommErrors.h"
#include "shell/CommLog.h"
#include "shell/CommFrame.h"
#include "shell/IoCompletion.h"
#include "shell/PollFdArray.h"
#include "shell/RecvRequest.h"
#include "shell/SendFlush.h"
#include "shell/SendRequest.h"
#include "shell/ServerLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

// The age of freed ids is measured through this pointer, so the clock can be replaced. Taking and
// freeing ids must see the same clock.
int32_t (*CommServer::clock_seconds)() = CommServer::system_seconds;

int32_t CommServer::system_seconds() {
    return int32_t(time(nullptr));
}

// record() lays a PlayerRecord over the pool's bytes, so a size below MIN_RECORD_SIZE is raised to
// it.
CommServer::CommServer(int32_t size)
    : record_size(std::max(size, MIN_RECORD_SIZE)), players(std::max(size, MIN_RECORD_SIZE)) {}

// close() returns early when the server is not open, so the pools are freed here in their own
// right.
CommServer::~CommServer() {
    close();
    free_pools();
}

void CommServer::log(int32_t threshold, const char* format, ...) {
    va_list args;
    va_start(args, format);
    comm_log(log_function, log_level, threshold, format, args);
    va_end(args);
}

int32_t CommServer::open(PollFdArray* dispatcher, uint16_t wanted_port, ConnectHandler connect_handler,
                         DataHandler data_handler, DisconnectHandler disconnect_handler, void* owner_object,
                         int32_t frame_mode) {
    // Ends the earlier session before the new handlers are stored, so its disconnect calls reach
    // the old ones.
    close();
    on_connect = connect_handler;
    on_data = data_handler;
    on_disconnect = disconnect_handler;
    owner = owner_object;
    poll = dispatcher;
    mode = frame_mode;
    sends_done = reads_done = 0;

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        log(2, "socket error");
        poll = nullptr;
        return 0;
    }
    // With lingering off, closing a socket returns at once and the system still tries to deliver
    // what was written.
    const linger no_linger{0, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &no_linger, sizeof no_linger);
    // Set before listen so that accepted sockets take the sizes over. One unit each asks for 8192
    // bytes to send and 16384 to receive.
    int size = send_units * 8192;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    size = recv_units * 16384;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

    // Used until listen_socket is set; up to then the descriptor belongs to this function and
    // close() does not know of it.
    const auto fail = [&](int32_t threshold, const char* text) {
        log(threshold, "%s", text);
        ::close(fd);
        poll = nullptr;
        return 0;
    };
    log(301, "[attempt binding TCP port %d]", wanted_port);
    // Only this machine may connect.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(wanted_port);
    socklen_t at_size = sizeof at;
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), at_size) != 0) return fail(3, "bind error");
    // With a wanted port of 0 the system picks a free one, so the port actually bound is read
    // back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &at_size);
    port = ntohs(at.sin_port);
    log(302, "[success binding TCP port %d]", port);
    if (listen(fd, backlog) != 0) return fail(4, "fail listen");
    log(303, "[success listen TCP port %d]", port);
    if (!poll || poll->find_server(this) < 0)
        return fail(1, "This CommServer not registered in poll_fd_array");
    // A mode nobody can read would serve no one.
    if (mode < FRAME_MODE_RAW || mode > FRAME_MODE_RAW_ALT) return fail(1, "unknown frame mode");
    // From here on the server owns the descriptor and close() will close it.
    listen_socket = fd;
    poll->set_event(poll->find_server(this), PollHandle::make_socket_event(fd, POLLIN));
    // Result 3 leaves the listening socket open with active at 0; close() still ends it, because
    // it tests listen_socket too.
    if (!frame_check_compressor()) return 3;
    active = 1;
    return 1;
}

// Takes one connection per call; further ones stay in the system's queue for the next event.
void CommServer::on_accept_event() {
    if (listen_socket < 0) return;
    const int fd = accept4(listen_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // These errors are no failures: the caller may have given up between the event and the
        // accept.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            log(102, "[accept error %d]", comm_error_of(errno));
        return;
    }
    log(302, "[accept connection success]");
    const int32_t index = add_connection(fd);
    // The connect handler may already have disconnected the player, leaving the index past the end
    // or on another connection; the socket tells them apart.
    if (index >= connection_count() || connections[std::size_t(index)].socket != fd) return; // gone at once
    log(302, "[a connection start, player id : %d]", connections[std::size_t(index)].player_id);
    // These requests are the buffers serve_connection() reads into, one per read. If memory runs
    // short, the connection works with fewer.
    for (int32_t i = 0; i < recv_units * RECVS_PER_UNIT; ++i)
        if (!post_receive(connections[std::size_t(index)])) break;
}

int32_t CommServer::add_connection(int fd) {
    if (connection_count() == connection_capacity) {
        connection_capacity += GROW_STEP;
        connections.reserve(std::size_t(connection_capacity));
        poll->resize_server_extra(this, 1);
    }
    // The first connection creates an epoll set that stands for the whole table in one dispatcher
    // slot, since the set itself becomes readable when a socket in it is ready.
    if (connections.empty()) {
        connection_events = epoll_create1(EPOLL_CLOEXEC);
        poll->set_event(poll->find_server_extra(this),
                        PollHandle::make_socket_event(connection_events, POLLIN));
    }
    epoll_event watch{};
    watch.events = EPOLLIN | EPOLLRDHUP;
    watch.data.fd = fd;
    // No matching removal is needed: closing a socket's last descriptor takes it out of the set.
    epoll_ctl(connection_events, EPOLL_CTL_ADD, fd, &watch);

    Connection connection;
    connection.socket = fd;
    // The link has its own allocation, so pointers to it hold when the table grows or entries
    // move.
    connection.link = new ServerLink;
    connection.link->last_send_time = connection.link->last_done_time = Misc::get_time();
    const int32_t index = connection_count();
    connections.push_back(std::move(connection));
    // The entry is in the table before the id and the handler come, so the handler can already
    // send to the new player.
    const int32_t id = take_player_id(index);
    connections.back().player_id = id;
    if (on_connect) on_connect(this, id, index);
    return index;
}

// Calls off pending sends before closing, as the descriptor number may soon be reused. The entry
// itself stays until remove_connection().
void CommServer::close_connection_socket(int32_t index) {
    Connection& connection = connections[std::size_t(index)];
    if (connection.socket < 0) return;
    IoCompletion::cancel(connection.socket);
    ::close(connection.socket);
    connection.socket = -1;
}

void CommServer::remove_connection(int32_t index) {
    const int32_t id = connections[std::size_t(index)].player_id;
    // The handler runs first, while the id and its record are still valid; a last argument of 0
    // marks a single departure, where close() passes 1.
    if (on_disconnect) on_disconnect(this, id, index, 0);
    // Looked up after the handler, which may have made the table move.
    Connection& connection = connections[std::size_t(index)];
    for (RecvRequest* request : connection.posted)
        release_recv_request(request);
    connection.posted.clear();
    delete connection.link; // its queue and receive buffer with it
    connection.link = nullptr;
    free_player_id(id);
    // With the last connection gone the epoll set goes too; add_connection() makes a new one when
    // the table is empty.
    if (connection_count() == 1) {
        ::close(connection_events);
        connection_events = -1;
        poll->set_event(poll->find_server_extra(this), PollHandle::make_event());
    }
    const int32_t last = connection_count() - 1;
    // The last entry fills the gap, and its player's record must follow. Removing index 1 of 4
    // moves index 3 to 1; the player keeps its id, but indexes held elsewhere go stale.
    if (index != last) {
        connections[std::size_t(index)] = std::move(connections[std::size_t(last)]);
        record(connections[std::size_t(index)].player_id)->connection = index;
    }
    connections.pop_back();
}

// The event does not say which connection is ready, so the table is walked. The index advances
// only when a connection stays.
void CommServer::on_close_event(int32_t) {
    for (int32_t index = 0; index < connection_count();) {
        int32_t code = 0;
        const Served served = serve_connection(index, &code);
        if (served == Served::KEEP) {
            ++index;
        } else if (served == Served::CLOSED) {
            log(302, "[client disconnect, %d]", code);
            close_connection_socket(index);
            remove_connection(index);
        } // removed: the connection moved into its place is examined next
    }
}

// Reads at most recv_units * RECVS_PER_UNIT times, so a busy player cannot hold up the others. The
// id is kept to recognise the connection after handlers have run.
CommServer::Served CommServer::serve_connection(int32_t index, int32_t* close_code) {
    const int32_t id = connections[std::size_t(index)].player_id;
    for (int32_t reads = 0; reads < recv_units * RECVS_PER_UNIT; ++reads) {
        // Fetched anew in each round, since the handler of the round before may have moved the
        // table.
        Connection& connection = connections[std::size_t(index)];
        pollfd ready{connection.socket, POLLIN | POLLRDHUP, 0};
        if (::poll(&ready, 1, 0) <= 0) return Served::KEEP;
        if (connection.posted.empty()) {
            // Nothing more is read from a connection that failed: it is closed.
            *close_code = connection.link->send_failed ? COMM_CONNECTION_RESET : 0;
            return Served::CLOSED;
        }
        RecvRequest* request = connection.posted.front();
        connection.posted.pop_front();
        const ssize_t n = ::recv(connection.socket, request->data(), size_t(request->capacity), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // Nothing was read, so the request goes back to the front and the number of posted
            // requests stays the same.
            connection.posted.push_front(request);
            return Served::KEEP;
        }
        const int32_t error = n < 0 ? comm_error_of(errno) : COMM_OK;
        if (request->intact()) request->status = error;
        // This call gives the request back, so n and error are what may be used afterwards.
        on_receive_complete(error, n > 0 ? int32_t(n) : 0, request);
        // Another connection may have been moved to this index, so the id is compared as well as
        // the range.
        if (index >= connection_count() || connections[std::size_t(index)].player_id != id)
            return Served::REMOVED;
        if (n <= 0) {
            *close_code = n == 0 ? 0 : error;
            return Served::CLOSED;
        }
    }
    return Served::KEEP;
}

// Ends one receive: passes on its bytes or marks the link failed, gives the request back, then
// carries out a deferred disconnect or posts a replacement.
void CommServer::on_receive_complete(int32_t error, int32_t bytes, RecvRequest* request) {
    const int32_t id = request->player_id;
    Connection* connection = connection_of(id);
    if (error == COMM_OK && bytes > 0) {
        log(501, "[async receive message finish]");
        ++reads_done;
        if (connection) {
            // The handler may change the connection table; the link stays where it is.
            ServerLink* link = connection->link;
            const bool outermost = !(link->flags & LINK_READING);
            // While this is set, disconnect_player() and disconnect_all() leave a note instead of
            // deleting the link that frame_hand_on() is using.
            link->flags |= LINK_READING;
            frame_hand_on(mode, link->recv, scratch, request->data(), bytes,
                          [this, id](const uint8_t* data, int32_t length) {
                              if (on_data) on_data(this, id, data, length);
                          });
            if (outermost) link->flags &= uint8_t(~LINK_READING);
        }
    } else if (error == COMM_OK || error == COMM_CONNECTION_ABORTED || error == COMM_CONNECTION_RESET) {
        if (connection) {
            if (!connection->link->send_failed) log(302, "[async receive disconnect message]");
            // From now on send() refuses and no receive is posted; serve_connection() then reports
            // the connection as closed.
            connection->link->send_failed = 1;
        }
    } else if (connection) {
        log(201, "[async send message fails, %d]", error);
    }
    release_recv_request(request);
    // The handler may have removed the player or moved the table, so the earlier pointer is not
    // used again.
    connection = connection_of(id);
    if (!connection) return;
    if (connection->link->flags & LINK_DISCONNECT_ASKED) {
        connection->link->flags &= uint8_t(~LINK_DISCONNECT_ASKED);
        // In a nested read LINK_READING is still set, so this call only renews the note and the
        // outer read carries it out.
        disconnect_player(id);
        return;
    }
    // Replaces the request just used, so the number of posted receives holds steady.
    if (!connection->link->send_failed) post_receive(*connection);
}

// No system call is made here: the request waits in the list as a buffer for a later recv.
bool CommServer::post_receive(Connection& connection) {
    RecvRequest* request = acquire_recv_request(connection);
    if (!request) return false;
    connection.posted.push_back(request);
    return true;
}

// A result of 1 means queued; a send that fails later shows up as send_failed, which makes further
// calls return 0.
int32_t CommServer::send(int32_t id, const void* data, uint16_t n) {
    Connection* connection = connection_of(id);
    if (!connection) {
        log(106, "[cannot write, unknown player id %d]", id);
        return 0;
    }
    if (connection->link->send_failed) return 0;
    if (!frame_queue_message(connection->link->queue, mode, static_cast<const uint8_t*>(data), n)) return 0;
    flush_sends(*connection, 0);
    return 1;
}

// The reason is 0 for a new message and 3 for a completed send. Requests carry the player id, so
// their completion can find the connection again.
void CommServer::flush_sends(Connection& connection, int32_t reason) {
    flush_link_sends(
        *connection.link, reason, comm_server_send_done,
        [&](const uint8_t* chunk, int32_t length) { return acquire_send_request(chunk, length, connection); },
        [this](SendRequest* request) { release_send_request(request); },
        [this](int32_t threshold, const char* format, auto... args) { log(threshold, format, args...); });
}

// Finds the server through the request; one without a server is destroyed when its last reference
// goes.
void comm_server_send_done(int32_t error, int32_t bytes, SendRequest* request) {
    if (request->server) {
        request->server->on_send_complete(error, bytes, request);
    } else if (--request->ref_count <= 0) {
        SendRequest::destroy(request);
    }
}

void CommServer::on_send_complete(int32_t error, int32_t, SendRequest* request) {
    Connection* connection = connection_of(request->player_id);
    // An id or a socket number alone may have been reused by the time a send completes, so both
    // must match before the link is touched.
    if (connection && connection->socket != request->socket) connection = nullptr;
    // Copied before the release, which may recycle or destroy the request.
    const int32_t status = request->status;
    const int32_t length = request->length;
    release_send_request(request);
    if (complete_link_send(
            connection ? connection->link : nullptr, error, status, length,
            [this](int32_t threshold, const char* format, auto... args) { log(threshold, format, args...); },
            [&] { flush_sends(*connection, 3); }))
        ++sends_done;
}

// Returns 1 for a disconnect done or noted for the end of the read, and 0 for an unknown player.
int32_t CommServer::disconnect_player(int32_t id) {
    Connection* connection = connection_of(id);
    if (!connection) return 0;
    if (connection->link->flags & LINK_READING) {
        connection->link->flags |= LINK_DISCONNECT_ASKED;
        return 1;
    }
    log(302, "[disconnecting player %d]", id);
    // connection_of() points into the table, so the distance from its start is the index.
    const int32_t index = int32_t(connection - connections.data());
    close_connection_socket(index);
    remove_connection(index);
    return 1;
}

int32_t CommServer::disconnect_all() {
    log(302, "[disconnecting all players]");
    // Going backwards, an entry moved into a gap is one already visited. The bound is tested again
    // because a disconnect handler can shrink the table further.
    for (int32_t index = connection_count() - 1; index >= 0; --index) {
        if (index >= connection_count()) continue;
        Connection& connection = connections[std::size_t(index)];
        // A connection whose data is being handed on goes when that ends.
        if (connection.link->flags & LINK_READING) {
            connection.link->flags |= LINK_DISCONNECT_ASKED;
            continue;
        }
        close_connection_socket(index);
        remove_connection(index);
    }
    return 1;
}

// Handlers hear of every player first, while the records are intact; then ids, sockets and links
// go, and last the slots, the listening socket and the pools.
void CommServer::close() {
    if (!active && listen_socket < 0) return;
    if (on_disconnect)
        for (int32_t index = connection_count() - 1; index >= 0; --index)
            on_disconnect(this, connections[std::size_t(index)].player_id, index, 1);
    // With no ids given out, connection_of() finds nobody, so late completions touch no link.
    ids_given = 0;
    players.clear();
    // remove_connection() is not used here: it would call the disconnect handler a second time and
    // write to records already cleared.
    for (int32_t index = connection_count() - 1; index >= 0; --index) {
        close_connection_socket(index);
        Connection& connection = connections[std::size_t(index)];
        for (RecvRequest* request : connection.posted)
            release_recv_request(request);
        delete connection.link;
    }
    connections.clear();
    // Completion routines still due find no connection and give their requests back.
    IoCompletion::alertable_sleep(2);
    if (connection_events >= 0) ::close(connection_events);
    connection_events = -1;
    connection_capacity = 0;
    if (poll) {
        // Both slots are released before poll is forgotten, as nothing could reach them
        // afterwards.
        poll->resize_server_extra(this, 0);
        const int32_t slot = poll->find_server(this);
        if (slot >= 0) poll->set_event(slot, PollHandle::make_event());
    }
    poll = nullptr;
    if (listen_socket >= 0) ::close(listen_socket);
    listen_socket = -1;
    free_pools();
    active = 0;
}

// There is no range check here, so callers make sure of the id first, by is_player() or by having
// just taken it.
CommServer::PlayerRecord* CommServer::record(int32_t id) {
    return reinterpret_cast<PlayerRecord*>(players.at(id));
}

const CommServer::PlayerRecord* CommServer::record(int32_t id) const {
    return reinterpret_cast<const PlayerRecord*>(players.at(id));
}

bool CommServer::is_player(int32_t id) const {
    return players.in_use(id, ids_given);
}

CommServer::PlayerRecord* CommServer::get_player(int32_t id) {
    return is_player(id) ? record(id) : nullptr;
}

// Ids start at 1, so 0 can mean the end. An id that is no longer a player also gives 0, so a walk
// that disconnects players has to fetch the next id beforehand.
int32_t CommServer::next_player(int32_t id) const {
    return is_player(id) ? record(id)->next : 0;
}

// A known player gives 1 even when it has no connection; the socket is then -1.
int32_t CommServer::get_player_socket(int32_t id, int* socket) const {
    if (!is_player(id)) return 0;
    const int32_t index = record(id)->connection;
    if (socket)
        *socket = index >= 0 && index < connection_count() ? connections[std::size_t(index)].socket : -1;
    return 1;
}

// The pointer goes into the table and is good until a connection is added or removed.
CommServer::Connection* CommServer::connection_of(int32_t id) {
    if (!is_player(id)) return nullptr;
    const int32_t index = record(id)->connection;
    return index >= 0 && index < connection_count() ? &connections[std::size_t(index)] : nullptr;
}

int32_t CommServer::take_player_id(int32_t index) {
    const int32_t now = clock_seconds();
    int32_t id = 0;
    // An id freed at time 1000 is reused only once the clock is past 1000 + ID_REUSE_SECONDS. If
    // the id freed longest ago is too recent, so are the others, and a new number is taken.
    if (ids_given > 0 && players.first_free && now - record(players.first_free)->time > ID_REUSE_SECONDS) {
        id = players.take_first_free(); // freed longest ago
    } else {
        // ids_given is also the highest id handed out, so reaching the capacity means the next one
        // has no record yet.
        if (ids_given == players.capacity) players.grow(players.capacity + GROW_STEP);
        id = ++ids_given;
    }
    players.add_live(id);
    record(id)->connection = index;
    record(id)->time = now;
    return id;
}

void CommServer::free_player_id(int32_t id) {
    players.remove_live(id, true);
    // The same field held the time the id was taken; from now on it is the time of freeing, which
    // take_player_id() compares.
    record(id)->time = clock_seconds();
}

SendRequest* CommServer::acquire_send_request(const uint8_t* data, int32_t n, const Connection& connection) {
    SendRequest* request = SendRequest::take(send_pool, data, n, connection.socket);
    if (!request) return nullptr;
    // These two fields lead the completion routine back to this server and player.
    request->server = this;
    request->player_id = connection.player_id;
    ++sends_in_use;
    send_bytes += int32_t(sizeof(SendRequest)) + request->capacity;
    return request;
}

void CommServer::release_send_request(SendRequest* request) {
    // A return of 0 means the request still counts as in use, so the figures stay.
    if (const int32_t bytes = SendRequest::give_back(send_pool, request, send_units * SENDS_PER_UNIT)) {
        --sends_in_use;
        send_bytes -= bytes;
    }
}

RecvRequest* CommServer::acquire_recv_request(const Connection& connection) {
    RecvRequest* request = recv_pool;
    if (request) {
        recv_pool = request->pool_next;
        --recv_pool_count;
    } else {
        request = RecvRequest::create();
        if (!request) return nullptr;
    }
    // The fields are set anew for a pooled request too, since releasing it cleared the guards and
    // it may now serve another player.
    request->guard_front = RECV_GUARD_FRONT;
    request->guard_back = RECV_GUARD_BACK;
    request->ref_count = 1;
    request->owner = this;
    request->status = COMM_IO_PENDING;
    request->socket = connection.socket;
    request->player_id = connection.player_id;
    request->pool_next = nullptr;
    ++recvs_in_use;
    recv_bytes += int32_t(sizeof(RecvRequest)) + request->capacity;
    return request;
}

void CommServer::release_recv_request(RecvRequest* request) {
    // Until the last reference goes, the request is neither pooled nor taken off the figures.
    if (--request->ref_count > 0) return;
    request->guard_front = request->guard_back = 0;
    --recvs_in_use;
    recv_bytes -= int32_t(sizeof(RecvRequest)) + request->capacity;
    // The pool keeps as many idle requests as one connection posts; the surplus is destroyed.
    if (recv_pool_count < recv_units * RECVS_PER_UNIT) {
        request->pool_next = recv_pool;
        recv_pool = request;
        ++recv_pool_count;
    } else {
        RecvRequest::destroy(request);
    }
}

// Frees idle requests only; those still in use are not in the pools and are untouched.
void CommServer::free_pools() {
    SendRequest::free_pool(send_pool);
    while (recv_pool) {
        RecvRequest* next = recv_pool->pool_next;
        RecvRequest::destroy(recv_pool);
        recv_pool = next;
    }
    recv_pool_count = 0;
}

// A null pointer skips its figure. Idle requests in the pools are not counted, in number or in
// bytes.
void CommServer::get_stats(int32_t* requests, int32_t* request_bytes, int32_t* recv_requests,
                           int32_t* recv_request_bytes) const {
    if (requests) *requests = sends_in_use;
    if (request_bytes) *request_bytes = send_bytes;
    if (recv_requests) *recv_requests = recvs_in_use;
    if (recv_request_bytes) *recv_request_bytes = recv_bytes;
}
