/*
 * Runs one non-blocking TCP connection from connect to close. connect() makes the socket and its
 * link and puts the socket in the dispatcher's slot; on_network_event() then settles a pending
 * connect, reads and hands messages to the handler. send() frames a message into the link's queue,
 * and flush_sends() moves the queue out in pooled requests that come back through
 * on_send_complete(), which starts the next flush. link_count says whether there is a connection
 * and state how far it has come. While LINK_READING is set a disconnect is only noted, because the
 * read code still uses the link.
 */
#include "shell/CommClient.h"

#include "core/Misc.h"
#include "shell/CommErrors.h"
#include "shell/CommLog.h"
#include "shell/CommFrame.h"
#include "shell/IoCompletion.h"
#include "shell/PollFdArray.h"
#include "shell/SendFlush.h"
#include "shell/SendRequest.h"
#include "shell/ServerLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

CommClient::CommClient() = default;

// close() returns early for an idle client, so requests that came back to the pool after an
// earlier close are freed here.
CommClient::~CommClient() {
    close();
    free_send_pool();
}

// A message passes when log_level is above its threshold: at the default level 300, threshold 201
// is passed on and 302 is dropped.
void CommClient::log(int32_t threshold, const char* format, ...) {
    va_list args;
    va_start(args, format);
    comm_log(log_function, log_level, threshold, format, args);
    va_end(args);
}

int32_t CommClient::connect(PollFdArray* dispatcher, const char* address_text, uint16_t server_port,
                            ReceiveHandler handler, int32_t value, int32_t frame_mode) {
    // The old connection goes first: close() clears its slot through the old dispatcher, which the
    // next line replaces.
    close();
    poll = dispatcher;
    on_receive = handler;
    user_value = value;
    mode = frame_mode;
    sends_done = reads_done = 0;
    in_addr server_address{};
    // A mode nobody can read, an address that is none, or a client the dispatcher does not
    // list would leave a connection nobody serves.
    if (mode < FRAME_MODE_RAW || mode > FRAME_MODE_RAW_ALT || !poll || poll->find_client(this) < 0 ||
        !address_text || inet_pton(AF_INET, address_text, &server_address) != 1) {
        log(3, "connect server error, errno=%d", EINVAL);
        poll = nullptr;
        return 0;
    }

    // A non-blocking socket lets connect return at once; the outcome then shows up as a socket
    // event.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        log(2, "socket error");
        poll = nullptr;
        return 0;
    }
    // The buffer sizes are set before connecting, since TCP settles its window scaling during the
    // handshake. With one unit each this asks for 4096 bytes to send and 32768 to receive.
    int size = send_units * 4096;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    size = recv_units * 32768;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

    // The link and slot are made before the attempt, so an immediate success can flush through
    // them and a failure can undo them with remove_server().
    add_server(fd, server_address.s_addr, server_port);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = server_address;
    to.sin_port = htons(server_port);
    int result = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // A repeated call may find the attempt already under way; that comes back as COMM_ALREADY and
    // counts as pending below.
    while (result < 0 && errno == EINTR)
        result = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    const int32_t error = result == 0 ? COMM_OK : comm_error_of(errno);
    int32_t outcome = 0;
    if (error == COMM_OK) {
        log(302, "[server connected immediately]");
        // set_server_state() needs link_count set, which add_server() has done; otherwise its
        // watch and flush would do nothing.
        set_server_state(2);
        outcome = 2;
    } else if (error == COMM_WOULD_BLOCK || error == COMM_IN_PROGRESS || error == COMM_ALREADY) {
        log(302, "[connecting server...]");
        state = 1;
        outcome = 1;
    } else {
        log(3, "connect server error, errno=%d", error);
        // The order matters: remove_server() empties the link's buffers and clears the slot, so it
        // needs both link and poll before they go.
        close_socket();
        remove_server();
        delete link;
        link = nullptr;
        poll = nullptr;
        return 0;
    }
    watch_socket();
    // Result 3 leaves the socket open, the link in place and active at 0, which is why close()
    // tests link as well as active.
    if (!frame_check_compressor()) return 3;
    // active keeps this value when a pending connect succeeds later; state is what follows the
    // connection from here on.
    active = outcome;
    return outcome;
}

// Begins the connection in state 0, with both link times set to now. The slot is looked up again
// by client, so the client must still be in the dispatcher's list.
void CommClient::add_server(int fd, uint32_t server_address, uint16_t server_port) {
    delete link;
    link = new ServerLink;
    socket = fd;
    address = server_address;
    port = server_port;
    poll->set_event(poll->find_client(this), PollHandle::make_socket_event(fd, POLLIN | POLLOUT));
    state = 0;
    link->last_send_time = link->last_done_time = Misc::get_time();
    link_count = 1;
}

// While connecting, writability announces the outcome. Once connected, a socket is writable nearly
// all the time, so POLLOUT is dropped or the dispatcher would wake without pause.
void CommClient::watch_socket() {
    if (!poll || !link_count) return;
    if (PollHandle* handle = poll->get_event(poll->find_client(this)))
        handle->socket_events = int16_t(state == 1 ? POLLIN | POLLOUT : POLLIN);
}

// Pending sends are called off before the descriptor is closed, because the system may give the
// same number to a new socket right afterwards. The -1 makes a second call do nothing.
void CommClient::close_socket() {
    if (socket < 0) return;
    IoCompletion::cancel(socket);
    ::close(socket);
    socket = -1;
}

// Empties the link but leaves it allocated until close() or the next add_server(). link_count at 0
// is what makes send(), disconnect() and on_network_event() treat the connection as gone.
void CommClient::remove_server() {
    state = -1;
    if (link) {
        link->queue.reset();
        link->recv.reset();
    }
    if (poll) poll->set_event(poll->find_client(this), PollHandle::make_event());
    link_count = 0;
}

// Only the step into state 2 has effects: the slot stops waiting for writability, and messages
// queued while connecting go out. state is stored first because watch_socket() reads it.
void CommClient::set_server_state(int32_t new_state) {
    const int32_t old = state;
    state = new_state;
    if (new_state == 2 && old != 2) {
        watch_socket();
        flush_sends(1);
    }
}

// Without a connection the stored state is ignored: remove_server() leaves -1 in it, yet the
// result is -2.
int32_t CommClient::get_state() const {
    return link_count ? state : -2;
}

// A result of 1 means the message was framed into the queue, not that it has left. In state 1 it
// waits there until set_server_state() flushes it.
int32_t CommClient::send(const void* data, uint16_t n) {
    if (!link_count) {
        log(106, "[cannot write, invalid server]");
        return 0;
    }
    switch (state) {
    case -2:
        log(201, "[cannot write, connection failed]");
        return 0;
    case -1:
        log(201, "[cannot write, connection disconnected]");
        return 0;
    case 0:
        log(201, "[cannot write, connection not initiated]");
        return 0;
    case 1:
        log(201, "[socket not connected, queueing out whole message]");
        break;
    case 2:
        // After a failed send the link takes no more messages, though the connection may not have
        // been closed yet.
        if (link->send_failed) return 0;
        break;
    default:
        return 0;
    }
    if (!frame_queue_message(link->queue, mode, static_cast<const uint8_t*>(data), n)) return 0;
    if (state == 2) flush_sends(0);
    return 1;
}

void CommClient::drop_send_queue() {
    if (link) link->queue.drop();
}

// The reason tells who asked: 0 a new message, 1 the connection coming up, 2 a socket event, 3 a
// completed send.
void CommClient::flush_sends(int32_t reason) {
    if (!link_count) return;
    flush_link_sends(
        *link, reason, comm_client_send_done,
        [this](const uint8_t* chunk, int32_t length) { return acquire_send_request(chunk, length, socket); },
        [this](SendRequest* request) { release_send_request(request); },
        [this](int32_t threshold, const char* format, auto... args) { log(threshold, format, args...); });
}

// The request is counted only once it exists. Its size is the header plus its capacity, the same
// figure release_send_request() has to take off again.
SendRequest* CommClient::acquire_send_request(const uint8_t* data, int32_t n, int fd) {
    SendRequest* request = SendRequest::take(send_pool, data, n, fd);
    if (!request) return nullptr;
    request->owner = this;
    ++requests_in_use;
    request_bytes += int32_t(sizeof(SendRequest)) + request->capacity;
    return request;
}

// give_back() returns the bytes to take off the figures; when it returns 0 the request still
// counts as in use.
void CommClient::release_send_request(SendRequest* request) {
    if (const int32_t bytes = SendRequest::give_back(send_pool, request, send_units * 16)) {
        --requests_in_use;
        request_bytes -= bytes;
    }
}

void CommClient::free_send_pool() {
    SendRequest::free_pool(send_pool);
}

// The request carries its client, since the routine itself has no other way to find it. A request
// without an owner looks after itself and is destroyed when its last reference goes.
void comm_client_send_done(int32_t error, int32_t bytes, SendRequest* request) {
    if (request->owner) {
        request->owner->on_send_complete(error, bytes, request);
    } else if (--request->ref_count <= 0) {
        SendRequest::destroy(request);
    }
}

void CommClient::on_send_complete(int32_t error, int32_t, SendRequest* request) {
    // A completion can arrive after its connection ended. Comparing sockets keeps it from being
    // booked on the link of a later connection.
    const bool connected = link_count && request->socket == socket;
    // Copied out first, because releasing the request may recycle or destroy it.
    const int32_t status = request->status;
    const int32_t length = request->length;
    release_send_request(request);
    if (complete_link_send(
            connected ? link : nullptr, error, status, length,
            [this](int32_t threshold, const char* format, auto... args) { log(threshold, format, args...); },
            [this] { flush_sends(3); }))
        ++sends_done;
}

int32_t CommClient::on_network_event() {
    if (!link_count) return 0;
    // The socket is asked again with a zero timeout, so what follows rests on its present state
    // and not on the earlier signal.
    pollfd events{socket, int16_t(state == 1 ? POLLIN | POLLOUT : POLLIN), 0};
    if (::poll(&events, 1, 0) < 0) return 0;
    const short ready = events.revents;
    int32_t close_code = 0; // 0: no close event

    if (state == 1 && (ready & (POLLOUT | POLLERR | POLLHUP))) {
        int err = 0;
        socklen_t size = sizeof err;
        // SO_ERROR holds the outcome of a non-blocking connect, 0 for success. ECONNREFUSED, for
        // example, becomes 10061, sets state -2 and leads to the close below with code 10053.
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &err, &size);
        const int32_t error = err ? comm_error_of(err) : COMM_OK;
        if (error == COMM_OK) {
            log(302, "[server connected]");
            set_server_state(2);
        } else if (error != COMM_WOULD_BLOCK && error != COMM_IN_PROGRESS && error != COMM_ALREADY) {
            state = -2;
            log(102, "connect server error, errno=%d", error);
            close_code = COMM_CONNECTION_ABORTED;
        }
    }

    // This is no else branch: a connection that came up just above can be read in the same call.
    // Errors and hang-ups come here too, so that recv reports what happened.
    if (!close_code && state == 2 && (ready & (POLLIN | POLLERR | POLLHUP))) {
        // Each call takes its own block, since a nested read runs while the outer one is still
        // handing its block on.
        uint8_t* block = get_scratch(ScratchRing::BLOCK);
        const ssize_t n = ::recv(socket, block, ScratchRing::BLOCK, MSG_DONTWAIT);
        // A handler that pumps messages can bring a nested read: only the outermost one ends
        // the read handling and carries out a disconnect asked for meanwhile.
        const bool outermost = !(link->flags & LINK_READING);
        if (n > 0) {
            ++reads_done;
            link->flags |= LINK_READING;
            frame_hand_on(mode, link->recv, scratch, block, int32_t(n),
                          [this](const uint8_t* data, int32_t length) {
                              if (on_receive) on_receive(this, data, length);
                          });
            if (outermost) link->flags &= uint8_t(~LINK_READING);
        } else if (n == 0) {
            // Zero bytes means the peer closed its side in good order; it is reported under the
            // reset code.
            close_code = COMM_CONNECTION_RESET;
        } else {
            const int32_t error = comm_error_of(errno);
            if (error == COMM_NOT_CONNECTED) {
                log(203, "[read before connection established]");
                close_code = COMM_CONNECTION_ABORTED;
            } else if (error == COMM_CONNECTION_RESET) {
                log(103, "[read return errno is %d, disconnect now]", error);
                close_code = COMM_CONNECTION_RESET;
            } else if (error != COMM_WOULD_BLOCK) {
                // Other errors are logged and the connection stays; only a would-block result
                // passes silently.
                log(103, "[read returns fail, errno is %d]", error);
            }
        }
        release_scratch(block);
        if (!outermost) {
            // The outer read still hands out frames from the buffer: a close waits for it.
            if (close_code) link->flags |= LINK_DISCONNECT_ASKED;
            return 0;
        }
        if (link->flags & LINK_DISCONNECT_ASKED) {
            // LINK_READING was cleared above, so this disconnect() goes through instead of being
            // deferred again.
            link->flags &= uint8_t(~LINK_DISCONNECT_ASKED);
            disconnect();
            return -1;
        }
    }

    if (state == 2 && !close_code) flush_sends(2);
    if (close_code) {
        log(302, "[server disconnect, %d]", close_code);
        close_socket();
        remove_server();
        return -1;
    }
    return 0;
}

// The handler may call this in the middle of a read. The request is then noted and still answered
// with 1, and on_network_event() closes the connection once the outermost read ends.
int32_t CommClient::disconnect() {
    if (!link_count) return 0;
    if (link->flags & LINK_READING) {
        link->flags |= LINK_DISCONNECT_ASKED;
        return 1;
    }
    log(302, "[disconnecting from server]");
    close_socket();
    remove_server();
    return 1;
}

void CommClient::close() {
    // A connection left by a failed compressor check is closed too.
    if (!active && !link) return;
    if (link_count) {
        state = -1;
        close_socket();
        remove_server();
    }
    link_count = 0;
    // Completion routines still due find no connection and give their requests back.
    IoCompletion::alertable_sleep(2);
    // Freed after the wait, so that requests given back by those last completions are freed with
    // the rest.
    free_send_pool();
    delete link;
    link = nullptr;
    poll = nullptr;
    active = 0;
}

// A null pointer skips its figure. Reads go straight into a scratch block, so there are no receive
// requests to count.
void CommClient::get_stats(int32_t* requests, int32_t* bytes, int32_t* recv_requests,
                           int32_t* recv_bytes) const {
    if (requests) *requests = requests_in_use;
    if (bytes) *bytes = request_bytes;
    if (recv_requests) *recv_requests = 0;
    if (recv_bytes) *recv_bytes = 0;
}
