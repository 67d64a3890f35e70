#pragma once
// The TCP server of the network code: listens on a loopback port, accepts connections, gives
// each a player id and exchanges messages with them in the client's frame modes (CommFrame.h).
// Its sockets reach it through the event dispatcher (`PollFdArray`), which must list it among
// its servers: the listening socket in the server's slot, every connection through one shared
// event in a further slot. Data is read when a connection is readable, into the receives the
// server keeps posted, and handed on as their completions would; sends go out in the
// background and complete in the thread's alertable waits.
#include "shell/PlayerTable.h"
#include "shell/ScratchRing.h"

#include <cstdint>
#include <deque>
#include <vector>

class PollFdArray;
struct RecvRequest;
struct SendRequest;
struct ServerLink;

class CommServer {
public:
    using ConnectHandler = void (*)(CommServer* server, int32_t player_id, int32_t index);
    using DataHandler = void (*)(CommServer* server, int32_t player_id, const uint8_t* data, int32_t length);
    // `closing` is 1 when the whole server closes.
    using DisconnectHandler = void (*)(CommServer* server, int32_t player_id, int32_t index, int32_t closing);
    using LogHandler = void (*)(const char* text);

    // The head of a player's record; the caller's bytes follow it.
    struct PlayerRecord {
        int32_t next;
        int32_t prev;
        int32_t in_use;
        int32_t connection;
        int32_t time; // seconds of the runtime clock at the last add or removal
    };
    static_assert(sizeof(PlayerRecord) == 20);

    static constexpr int32_t MIN_RECORD_SIZE = 20;
    static constexpr int32_t GROW_STEP = 10;
    static constexpr int32_t ID_REUSE_SECONDS = 600;
    static constexpr int32_t RECVS_PER_UNIT = 16;
    static constexpr int32_t SENDS_PER_UNIT = 32;

    // The runtime clock in seconds that stamps the player records; tests may replace it.
    static int32_t (*clock_seconds)();
    static int32_t system_seconds();

    explicit CommServer(int32_t record_size = MIN_RECORD_SIZE);
    CommServer(const CommServer&) = delete;
    CommServer& operator=(const CommServer&) = delete;
    ~CommServer();

    // Listens on `port` of the loopback address (0: the system picks one, see `port`): 1 listening,
    // 0 failed, 3 the compressor failed its start-up check.
    int32_t open(PollFdArray* poll, uint16_t port, ConnectHandler on_connect, DataHandler on_data,
                 DisconnectHandler on_disconnect, void* owner, int32_t mode);
    void close();
    // 1 queued (and sending), 0 refused.
    int32_t send(int32_t player_id, const void* data, uint16_t length);
    // 1 done, or deferred until the player's data has been handed on; 0 for an id not in use.
    int32_t disconnect_player(int32_t player_id);
    int32_t disconnect_all();

    int32_t get_player_socket(int32_t player_id, int* socket) const;
    // The player's record (its head, then the caller's bytes), or null for an id not in use.
    PlayerRecord* get_player(int32_t player_id);
    // The live players in order of arrival; 0 ends.
    int32_t first_player() const { return players.first_live; }
    int32_t next_player(int32_t player_id) const;
    bool is_player(int32_t player_id) const;

    void set_log_function(LogHandler handler) { log_function = handler; }
    void set_log_level(int32_t level) { log_level = level; }
    void get_stats(int32_t* requests, int32_t* request_bytes, int32_t* recv_requests,
                   int32_t* recv_request_bytes) const;

    // The dispatcher's calls: the listening socket's slot, and the k-th further slot.
    void on_accept_event();
    void on_close_event(int32_t k);
    void on_send_complete(int32_t error, int32_t bytes, SendRequest* request);
    void on_receive_complete(int32_t error, int32_t bytes, RecvRequest* request);

    int32_t connection_count() const { return int32_t(connections.size()); }

    int32_t active = 0;
    int32_t mode = 0;
    int32_t send_units = 1;
    int32_t recv_units = 1;
    int32_t backlog = 128;
    ConnectHandler on_connect = nullptr;
    DataHandler on_data = nullptr;
    DisconnectHandler on_disconnect = nullptr;
    void* owner = nullptr;
    int listen_socket = -1;
    uint16_t port = 0; // the port listened on
    PollFdArray* poll = nullptr;
    LogHandler log_function = nullptr;
    int32_t log_level = 300;
    int32_t sends_done = 0;
    int32_t reads_done = 0;
    int32_t record_size = MIN_RECORD_SIZE;

private:
    struct Connection {
        int socket = -1;
        int32_t player_id = 0;
        ServerLink* link = nullptr;
        std::deque<RecvRequest*> posted; // receives waiting for data, oldest first
    };
    enum class Served { KEEP, CLOSED, REMOVED };

    void log(int32_t threshold, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int32_t add_connection(int socket);
    void remove_connection(int32_t index);
    void close_connection_socket(int32_t index);
    Served serve_connection(int32_t index, int32_t* close_code);
    bool post_receive(Connection& connection);
    Connection* connection_of(int32_t player_id);
    void flush_sends(Connection& connection, int32_t reason);

    int32_t take_player_id(int32_t index);
    void free_player_id(int32_t player_id);
    PlayerRecord* record(int32_t player_id);
    const PlayerRecord* record(int32_t player_id) const;

    SendRequest* acquire_send_request(const uint8_t* data, int32_t n, const Connection& connection);
    void release_send_request(SendRequest* request);
    RecvRequest* acquire_recv_request(const Connection& connection);
    void release_recv_request(RecvRequest* request);
    void free_pools();

    std::vector<Connection> connections;
    int32_t connection_capacity = 0;
    int connection_events = -1; // the shared event of the connections (an epoll set), -1 none

    PlayerTable players;
    int32_t ids_given = 0;

    std::vector<SendRequest*> send_pool;
    RecvRequest* recv_pool = nullptr;
    int32_t recv_pool_count = 0;
    int32_t sends_in_use = 0, send_bytes = 0;
    int32_t recvs_in_use = 0, recv_bytes = 0;
    ScratchRing scratch;
};

// The completion routine of every server send.
void comm_server_send_done(int32_t error, int32_t bytes, SendRequest* request);
