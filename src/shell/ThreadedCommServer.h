#pragma once
// A network server run on a worker thread of its own. The worker owns a `CommServer` and its
// dispatcher; the owner sees players connect, send data and disconnect through its handlers,
// and sends to them and disconnects them. The two threads exchange fixed-size messages
// through lock-free lists; the owner's dispatcher wakes the owner through the owner event in
// this server's slot, and the owner handles the worker's news within a time budget.
#include "shell/PlayerTable.h"
#include "shell/PollHandle.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class CommServer;
class PollFdArray;

class ThreadedCommServer {
public:
    using ConnectHandler = void (*)(ThreadedCommServer* server, int32_t player_id, int32_t index);
    using DataHandler = void (*)(ThreadedCommServer* server, int32_t player_id, const uint8_t* data,
                                 int32_t length);
    using DisconnectHandler = void (*)(ThreadedCommServer* server, int32_t player_id, int32_t index,
                                       int32_t closing);
    using LogHandler = void (*)(const char* text);

    // The head of a player's record on the owner's side; the caller's bytes follow it.
    struct PlayerRecord {
        int32_t next;
        int32_t prev;
        int32_t in_use;
        int32_t index;         // in the live table
        int32_t time;          // seconds of the runtime clock at the last add or removal
        uint16_t peer_port;    // network order
        uint32_t peer_address; // IPv4, network order
    };
    static_assert(sizeof(PlayerRecord) == 28);

    // Message types: owner to worker, worker to owner.
    enum : uint8_t {
        MSG_CONNECTED = 1,
        MSG_DISCONNECT = 2,
        MSG_SEND = 3,
        MSG_DATA = 4,
        MSG_LOG_LEVEL = 5,
        MSG_LOG_FUNCTION = 6
    };
    static constexpr int32_t MESSAGE_DATA = 2048;
    struct Message {
        uint8_t type;
        uint8_t zero;
        uint16_t length;
        Message* link;
        int32_t player_id;
        uint8_t data[MESSAGE_DATA];
    };

    static constexpr int32_t MIN_RECORD_SIZE = 28;
    static constexpr int32_t GROW_STEP = 10;
    static constexpr uint32_t WORKER_WAIT_MS = 10;
    static constexpr uint32_t STOP_WAIT_MS = 5000;
    static constexpr int32_t BUDGET_CHECK_EVERY = 32;

    explicit ThreadedCommServer(int32_t record_size = MIN_RECORD_SIZE);
    ThreadedCommServer(const ThreadedCommServer&) = delete;
    ThreadedCommServer& operator=(const ThreadedCommServer&) = delete;
    virtual ~ThreadedCommServer();

    // 1 running, 0 failed. The object must be one of the dispatcher's threaded servers.
    int32_t start(PollFdArray* poll, uint16_t port, ConnectHandler on_connect, DataHandler on_data,
                  DisconnectHandler on_disconnect, int32_t user_value, int32_t mode);
    void stop();
    // 1 posted (at most 2048 bytes), 0 refused.
    int32_t send(int32_t player_id, const void* data, int32_t length);
    // 1 (the owner's `on_disconnect` has run), 0 for an id not in use.
    int32_t disconnect(int32_t player_id);
    // The owner's dispatcher's call: handles the worker's news for about `ms` milliseconds.
    virtual void process(uint32_t ms);

    void set_log_function(LogHandler handler) { log_function = handler; }
    void set_server_log_function(LogHandler handler);
    void set_log_level(int32_t level);

    int32_t first_player() const { return players.first_live; }
    int32_t next_player(int32_t player_id) const;
    bool is_player(int32_t player_id) const;
    PlayerRecord* get_player(int32_t player_id);
    int32_t get_player_address(int32_t player_id, uint32_t* address, uint16_t* port) const;
    PollHandle get_owner_event() const { return owner_event; }
    int32_t live_count() const { return int32_t(live.size()); }

    int32_t running = 0;
    int32_t send_units = 1;
    int32_t recv_units = 1;
    int32_t backlog = 128;
    int32_t mode = 0;
    ConnectHandler on_connect = nullptr;
    DataHandler on_data = nullptr;
    DisconnectHandler on_disconnect = nullptr;
    int32_t user_value = 0;
    uint16_t port = 0;
    std::atomic<uint16_t> listening_port{0}; // the port the worker's server listens on
    std::atomic<uint8_t> stop_requested{0};
    std::atomic<uint8_t> start_failed{0};
    PollFdArray* poll = nullptr;
    LogHandler log_function = nullptr;
    std::atomic<LogHandler> server_log{nullptr};
    std::atomic<int32_t> log_level{300};
    std::atomic<int32_t> sends_done{0};
    std::atomic<int32_t> reads_done{0};
    int32_t record_size = MIN_RECORD_SIZE;

private:
    void log(int32_t threshold, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void run_worker();
    void carry_out_owner_messages(CommServer& server);
    static void worker_connected(CommServer* server, int32_t id, int32_t index);
    static void worker_data(CommServer* server, int32_t id, const uint8_t* data, int32_t length);
    static void worker_disconnected(CommServer* server, int32_t id, int32_t index, int32_t closing);
    void post_to_owner(uint8_t type, int32_t id, const void* data, int32_t length);
    void post_to_worker(uint8_t type, int32_t id, const void* data, int32_t length);

    // The lock-free lists.
    static void post(std::atomic<Message*>& list, Message* message);
    static Message* take(std::atomic<Message*>& list); // in posting order
    Message* take_free(uint8_t type, int32_t id, const void* data, int32_t length);
    void return_chain(Message* chain);
    static void free_chain(Message* chain);

    void add_player(int32_t id);
    void remove_live(int32_t index);
    PlayerRecord* record(int32_t id);
    const PlayerRecord* record(int32_t id) const;
    void release_events();

    std::vector<int32_t> live; // player ids in connection order
    PlayerTable players;
    int32_t highest_id = 0;

    std::atomic<Message*> to_worker{nullptr};
    std::atomic<Message*> to_owner{nullptr};
    std::atomic<Message*> free_messages{nullptr};
    Message* pending_first = nullptr; // taken from the owner's list, not yet handled
    Message* pending_last = nullptr;
    PollHandle wake_event;
    PollHandle owner_event; // sits in this server's slot of the owner's dispatcher
    std::thread worker;
    std::atomic<bool> worker_finished{true};
};
