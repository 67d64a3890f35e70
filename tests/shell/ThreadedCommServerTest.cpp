// The threaded network server: the worker's news reach the owner in order and within a time
// budget, messages are cut to their size, the owner's disconnects come first, and stopping
// ends the worker.
#include "ServerPeer.h"
#include "shell/PollFdArray.h"
#include "shell/ThreadedCommServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
// An owner thread's dispatcher with one threaded server, and what its handlers saw.
struct Owner {
    // Declared before the server, so it is destroyed after it; the server is started with its
    // address.
    PollFdArray poll;
    ThreadedCommServer server;
    std::vector<std::string> events;
    std::vector<Bytes> data;
    // Runs after each data message is recorded, when a test has set it, for example to make the
    // handler slow.
    std::function<void()> on_data_extra;

    // The server has to be listed in the dispatcher before it is started; a start with a
    // dispatcher that does not list it returns 0.
    Owner() {
        ThreadedCommServer* threaded[] = {&server};
        poll.init(0, nullptr, 0, nullptr, 1, threaded);
    }
    // Stopping reports the remaining players through the handlers, which append to the events.
    // Doing it in the destructor body means those members still exist.
    ~Owner() { server.stop(); }
    // The handlers capture nothing, so they find their owner here. The owner that called start
    // last receives the events.
    static Owner*& current() {
        static Owner* owner = nullptr;
        return owner;
    }
    // Port 0 lets the system pick a free port, which tests read back from the server. In mode 0
    // the tests send plain bytes; in mode 1 they send scrambled frames.
    int32_t start(int32_t mode, uint16_t port = 0) {
        current() = this;
        return server.start(
            &poll, port,
            [](ThreadedCommServer*, int32_t id, int32_t index) {
                current()->events.push_back("connect " + std::to_string(id) + " at " + std::to_string(index));
            },
            [](ThreadedCommServer*, int32_t id, const uint8_t* bytes, int32_t n) {
                current()->events.push_back("data " + std::to_string(id));
                // The bytes are copied, so tests can compare them after the handler has returned.
                current()->data.emplace_back(bytes, bytes + n);
                if (current()->on_data_extra) current()->on_data_extra();
            },
            [](ThreadedCommServer*, int32_t id, int32_t index, int32_t closing) {
                current()->events.push_back("disconnect " + std::to_string(id) + " at " +
                                            std::to_string(index) + (closing ? " closing" : ""));
            },
            0, mode);
    }
    bool pump_until(const std::function<bool()>& done, uint32_t ms = 3000) {
        // The leading colons pick the free function, which this member would otherwise hide.
        return ::pump_until(poll, done, ms);
    }
    // Counts events since the owner was created, not new ones, so a later wait has to include the
    // earlier events.
    bool pump_events(std::size_t n) {
        return ::pump_until(poll, [&] { return events.size() >= n; });
    }
};

// Waits without polling, so the worker can queue its news while the owner handles none of it.
void let_the_worker_run() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
} // namespace

TEST(ThreadedCommServer, OneBatchReachesTheOwnerInOrder) {
    Owner owner;
    ASSERT_EQ(owner.start(0), 1);
    EXPECT_EQ(owner.server.running, 1);
    ASSERT_NE(owner.server.listening_port.load(), 0);
    {
        // The peer closes at the end of this block, before the owner first polls; that close is
        // the source of the disconnect event.
        ServerPeer peer(owner.server.listening_port);
        ASSERT_TRUE(peer.connected);
        peer.write_bytes(bytes_of("abc"));
    }
    let_the_worker_run(); // connect, data and disconnect wait together
    ASSERT_TRUE(owner.pump_events(3));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"connect 1 at 0", "data 1", "disconnect 1 at 0"}));
    EXPECT_EQ(owner.data, std::vector<Bytes>{bytes_of("abc")});
    EXPECT_FALSE(owner.server.is_player(1));
}

TEST(ThreadedCommServer, MessagesAreCutTo2048BytesBothWays) {
    Owner owner;
    ASSERT_EQ(owner.start(1), 1);
    ServerPeer peer(owner.server.listening_port);
    const Bytes long_message = noise(3000);
    peer.write_bytes(scrambled_frame(long_message));
    // Two events: the connect and the one shortened message.
    ASSERT_TRUE(owner.pump_events(2));
    ASSERT_EQ(owner.data.size(), 1u);
    EXPECT_EQ(owner.data[0], Bytes(long_message.begin(), long_message.begin() + 2048));

    EXPECT_EQ(owner.server.send(1, long_message.data(), int32_t(long_message.size())), 1);
    // The frame is four bytes longer than its payload. The owner's dispatcher is polled while the
    // peer reads.
    const Bytes frame = peer.read_bytes(2048 + 4, [&] { owner.poll.poll(1); });
    EXPECT_EQ(unscrambled_payload(frame), Bytes(long_message.begin(), long_message.begin() + 2048));
    EXPECT_EQ(owner.server.send(9, "x", 1), 0); // no such player

    // The peer's address is kept.
    uint32_t address = 0;
    uint16_t port = 0;
    ASSERT_EQ(owner.server.get_player_address(1, &address, &port), 1);
    // Address and port are both in network byte order, so the port below is compared with the
    // socket's own field unconverted.
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
    sockaddr_in own{};
    socklen_t size = sizeof own;
    getsockname(peer.fd, reinterpret_cast<sockaddr*>(&own), &size);
    EXPECT_EQ(port, own.sin_port);
    EXPECT_EQ(owner.server.get_player_address(2, &address, &port), 0);
}

TEST(ThreadedCommServer, ABatchOverItsBudgetFinishesAtTheNextPoll) {
    Owner owner;
    ASSERT_EQ(owner.start(1), 1);
    ServerPeer peer(owner.server.listening_port);
    Bytes frames;
    for (int i = 0; i < 40; ++i) {
        const Bytes frame = scrambled_frame(bytes_of("m" + std::to_string(i)));
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    // All 40 frames go out in a single write, so the server has to split them apart again.
    peer.write_bytes(frames);
    let_the_worker_run();
    owner.on_data_extra = [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
    // At 200 microseconds each, five data messages already use up the 1 ms, yet 31 are delivered:
    // the budget ends the work only after a full batch of 32. The other 9 come with later polls.
    owner.server.process(1); // 32 messages (the connect and 31 data) outlast 1 ms
    EXPECT_EQ(owner.data.size(), 31u);
    ASSERT_TRUE(owner.pump_until([&] { return owner.data.size() == 40; }));
    EXPECT_EQ(owner.data.front(), bytes_of("m0"));
    EXPECT_EQ(owner.data.back(), bytes_of("m39"));
}

TEST(ThreadedCommServer, TheOwnersDisconnectComesFirstAndTheWorkersReportIsDropped) {
    Owner owner;
    // Static because the log function captures nothing, and locked because the worker may log
    // while the test reads. The clear below drops lines from an earlier run in the same process.
    static std::mutex lock;
    static std::vector<std::string> server_lines;
    server_lines.clear();
    owner.server.set_log_level(1000);
    owner.server.set_server_log_function([](const char* text) {
        std::lock_guard<std::mutex> guard(lock);
        server_lines.emplace_back(text);
    });
    ASSERT_EQ(owner.start(0), 1);
    ServerPeer a(owner.server.listening_port), b(owner.server.listening_port);
    ASSERT_TRUE(owner.pump_events(2));
    EXPECT_EQ(owner.server.first_player(), 1);
    EXPECT_EQ(owner.server.next_player(1), 2);

    EXPECT_EQ(owner.server.disconnect(1), 1);
    // The handler runs inside the disconnect call, before any poll.
    EXPECT_EQ(owner.events.back(), "disconnect 1 at 0"); // at once
    // An index is a position among the current players and moves down when one leaves; the id
    // stays the same.
    EXPECT_EQ(owner.server.get_player(2)->index, 0);
    EXPECT_EQ(owner.server.disconnect(1), 0);
    EXPECT_TRUE(a.sees_close([&] { owner.poll.poll(1); }));
    // The condition is never true, so this polls for the full 100 ms and gives a late report time
    // to arrive.
    owner.pump_until([] { return false; }, 100);
    // Two connects and one disconnect.
    EXPECT_EQ(owner.events.size(), 3u); // the worker's report of the close found no player
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_NE(std::find(server_lines.begin(), server_lines.end(), "[disconnecting player 1]"),
                  server_lines.end());
    }

    // Stopping tells the owner of every player and ends the worker.
    owner.server.stop();
    // No poll is needed after the stop: the handler has already run, with its closing argument
    // set.
    EXPECT_EQ(owner.events.back(), "disconnect 2 at 0 closing");
    EXPECT_EQ(owner.server.running, 0);
    EXPECT_TRUE(b.sees_close());
    // The dispatcher's entry outlives the server's run: its socket is cleared, but the event
    // itself stays valid.
    EXPECT_EQ(owner.poll.get_event(0)->socket, -1);
    EXPECT_TRUE(owner.poll.get_event(0)->valid());
    EXPECT_EQ(owner.server.is_player(2), false);
}

TEST(ThreadedCommServer, AStartWhoseServerCannotOpenFails) {
    Owner first;
    ASSERT_EQ(first.start(0), 1);
    Owner second;
    EXPECT_EQ(second.start(0, first.server.listening_port), 0); // the port is taken
    EXPECT_EQ(second.server.running, 0);
    // A failed start also leaves the dispatcher's event valid.
    EXPECT_TRUE(second.poll.get_event(0)->valid());
    ThreadedCommServer stray; // not in any dispatcher
    EXPECT_EQ(stray.start(&first.poll, 0, nullptr, nullptr, nullptr, 0, 0), 0);
}
