#pragma once
// A TCP client for one server connection. The socket's events reach it through the event
// dispatcher (`PollFdArray`), which must list it among its clients; data is read when the
// socket is readable, and written with background sends whose completion routines run in the
// thread's alertable waits. Messages travel in the frame mode chosen at connect (CommFrame.h).
#include "shell/ScratchRing.h"

#include <cstdint>
#include <vector>

class PollFdArray;
struct ServerLink;
struct SendRequest;

class CommClient {
public:
    using ReceiveHandler = void (*)(CommClient* client, const uint8_t* data, int32_t length);
    using LogHandler = void (*)(const char* text);

    CommClient();
    CommClient(const CommClient&) = delete;
    CommClient& operator=(const CommClient&) = delete;
    ~CommClient();

    // Connects to `address` (dotted IPv4 text) at `port`: 0 failed, 1 pending, 2 connected at
    // once, 3 the compressor failed its start-up check.
    int32_t connect(PollFdArray* poll, const char* address, uint16_t port, ReceiveHandler on_receive,
                    int32_t user_value, int32_t mode);
    // 1 queued (and sending when connected), 0 refused.
    int32_t send(const void* data, uint16_t length);
    // The connection state (2 connected, 1 connecting, 0 made, -1 disconnected, -2 failed),
    // -2 when there is no connection.
    int32_t get_state() const;
    // 1 done (or deferred until the read handling ends), 0 without a connection.
    int32_t disconnect();
    // Ends everything; the client can connect again afterwards.
    void close();
    // The dispatcher's call when the connection's slot was signalled; -1 when the connection
    // closed.
    int32_t on_network_event();
    void on_send_complete(int32_t error, int32_t bytes, SendRequest* request);

    void set_log_function(LogHandler handler) { log_function = handler; }
    void set_log_level(int32_t level) { log_level = level; }
    // Send requests in use and their size in bytes; the receive figures are always 0.
    void get_stats(int32_t* requests, int32_t* request_bytes, int32_t* recv_requests,
                   int32_t* recv_request_bytes) const;

    uint8_t* get_scratch(int32_t n) { return scratch.get(n); }
    void release_scratch(uint8_t* block) { scratch.release(block); }

    int32_t active = 0; // 0 idle, 1 connect pending, 2 connected at once
    int32_t mode = 0;
    int32_t send_units = 1;
    int32_t recv_units = 1;
    ReceiveHandler on_receive = nullptr;
    int32_t user_value = 0;
    int32_t link_count = 0;
    uint32_t address = 0; // network order
    uint16_t port = 0;
    int socket = -1;
    int32_t state = 0;
    ServerLink* link = nullptr;
    PollFdArray* poll = nullptr;
    LogHandler log_function = nullptr;
    int32_t log_level = 300;
    int32_t sends_done = 0;
    int32_t reads_done = 0;

private:
    void log(int32_t threshold, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void add_server(int socket, uint32_t address, uint16_t port);
    void remove_server();
    void set_server_state(int32_t new_state);
    // Closes the socket after its pending sends were called off.
    void close_socket();
    // The socket events the connection's slot waits for in the current state.
    void watch_socket();
    void drop_send_queue();
    void flush_sends(int32_t reason);
    SendRequest* acquire_send_request(const uint8_t* data, int32_t n, int socket);
    void release_send_request(SendRequest* request);
    void free_send_pool();

    ScratchRing scratch;
    std::vector<SendRequest*> send_pool;
    int32_t requests_in_use = 0;
    int32_t request_bytes = 0;
};

// The completion routine of every client send.
void comm_client_send_done(int32_t error, int32_t bytes, SendRequest* request);
