// The network server against plain loopback connections and the network client: handlers,
// player ids, deferred disconnects, frame modes, bad frames and closing.
#include "ServerPeer.h"
#include "shell/CommClient.h"
#include "shell/CommMessage.h"
#include "shell/CommServer.h"
#include "shell/PollFdArray.h"
#include "shell/PollHandle.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

namespace {
// A server, its dispatcher (with one client beside it) and what its handlers saw.
struct Served {
    PollFdArray poll;
    CommClient client;
    CommServer server{24};
    std::vector<std::string> events;
    std::vector<Bytes> client_received;
    std::function<void(Served&, int32_t, const Bytes&)> on_data_extra;

    // A server must stand in the dispatcher's list before it can open, so both ends are registered
    // here; the null array with count 0 leaves the dispatcher's third kind of entry empty.
    Served() {
        CommClient* clients[] = {&client};
        CommServer* servers[] = {&server};
        poll.init(1, clients, 1, servers, 0, nullptr);
    }
    // Closing belongs in the destructor's body: server.close() still calls the disconnect handler
    // for each open connection, and that handler writes to events, which is gone by the time the
    // server member itself is destroyed.
    ~Served() {
        client.close();
        server.close();
    }
    // The handlers capture nothing, so they find their Served through this one static pointer. The
    // last open() sets it, which allows only one Served with a running server at a time.
    static Served*& current() {
        static Served* served = nullptr;
        return served;
    }
    // current() is set before the server opens so that no handler can run against an earlier
    // Served. Port 0 lets the system pick a free port, which the tests then read from server.port.
    // Returns what the server's open returns, 1 on success.
    int32_t open(int32_t mode) {
        current() = this;
        return server.open(
            &poll, 0,
            [](CommServer*, int32_t id, int32_t index) {
                current()->events.push_back("connect " + std::to_string(id) + " at " + std::to_string(index));
            },
            [](CommServer*, int32_t id, const uint8_t* data, int32_t n) {
                const Bytes bytes(data, data + n);
                current()->events.push_back("data " + std::to_string(id) + " " +
                                            std::string(bytes.begin(), bytes.end()));
                // Runs after the data event is recorded, so a hook that looks at events.size()
                // already counts the message it is called for.
                if (current()->on_data_extra) current()->on_data_extra(*current(), id, bytes);
            },
            [](CommServer*, int32_t id, int32_t index, int32_t closing) {
                current()->events.push_back("disconnect " + std::to_string(id) + " at " +
                                            std::to_string(index) + (closing ? " closing" : ""));
            },
            nullptr, mode);
    }
    bool pump_until(const std::function<bool()>& done, uint32_t ms = 3000) {
        return ::pump_until(poll, done, ms);
    }
    // Waits for a total, not for n further events, and accepts more than n because one turn of the
    // dispatcher may deliver several. Tests that need an exact list compare events afterwards.
    bool pump_events(std::size_t n) {
        return ::pump_until(poll, [&] { return events.size() >= n; });
    }
};

int32_t test_seconds = 0;
int32_t read_test_seconds() {
    return test_seconds;
}
// Puts the test's clock in place for one scope. The clock is a static shared by all servers, so
// the destructor has to restore it or later tests would run on frozen time. Declared before a
// Served, it also outlasts that server's closing.
struct SetSeconds {
    explicit SetSeconds(int32_t s) {
        test_seconds = s;
        CommServer::clock_seconds = read_test_seconds;
    }
    ~SetSeconds() { CommServer::clock_seconds = CommServer::system_seconds; }
};
} // namespace

TEST(CommServer, HandlersSeeConnectDataAndDisconnectInOrder) {
    Served s;
    ASSERT_EQ(s.open(0), 1);
    EXPECT_NE(s.server.port, 0);
    // Only this machine can reach it.
    sockaddr_in at{};
    socklen_t size = sizeof at;
    getsockname(s.server.listen_socket, reinterpret_cast<sockaddr*>(&at), &size);
    EXPECT_EQ(at.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    // Counted after opening but before any connection, so that base is also the index the server's
    // first further slot will get.
    const int32_t base = s.poll.count();
    EXPECT_EQ(s.poll.find_server_extra(&s.server), base); // no further slot yet

    {
        ServerPeer peer(s.server.port);
        ASSERT_TRUE(peer.connected);
        peer.write_bytes(bytes_of("abc"));
        // The peer closes without waiting for the server, so the data and the close may both be
        // pending at once; the bytes must still reach the handler ahead of the disconnect.
        peer.close_now();
        ASSERT_TRUE(s.pump_events(3));
    }
    EXPECT_EQ(s.events, (std::vector<std::string>{"connect 1 at 0", "data 1 abc", "disconnect 1 at 0"}));
    // The first connection gave the server one further slot; it stays with a fresh plain event.
    EXPECT_EQ(s.poll.count(), base + 1);
    const PollHandle* slot = s.poll.get_event(base);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->valid());
    EXPECT_EQ(slot->socket, -1);
    EXPECT_EQ(s.server.connection_count(), 0);
    EXPECT_FALSE(s.server.is_player(1));

    // A second round on the same slot; the moved connection keeps its index right.
    ServerPeer a(s.server.port), b(s.server.port), c(s.server.port);
    ASSERT_TRUE(s.pump_until([&] { return s.server.connection_count() == 3; }));
    EXPECT_EQ(s.poll.count(), base + 1);
    int32_t requests = 0, bytes = 0;
    s.server.get_stats(nullptr, nullptr, &requests, &bytes);
    EXPECT_EQ(requests, 3 * 16); // each connection keeps its receives posted
    EXPECT_GT(bytes, 3 * 16 * 2092);
    EXPECT_EQ(s.server.first_player(), 2);
    EXPECT_EQ(s.server.next_player(2), 3);
    a.close_now();
    ASSERT_TRUE(s.pump_until([&] { return s.server.connection_count() == 2; }));
    EXPECT_EQ(s.server.get_player(4)->connection, 0); // the last moved into the freed place
    // Players are walked by id and not by place: id 4 now sits at index 0, yet id 3 at index 1
    // comes first.
    EXPECT_EQ(s.server.first_player(), 3);
    c.write_bytes(bytes_of("xyz"));
    ASSERT_TRUE(s.pump_until([&] { return s.events.back() == "data 4 xyz"; }));
    EXPECT_EQ(s.server.send(4, "back", 4), 1);
    // Server and peer share this thread, so the read has to keep turning the dispatcher while it
    // waits.
    EXPECT_EQ(c.read_bytes(4, [&] { s.poll.poll(1); }), bytes_of("back"));
    EXPECT_EQ(s.server.send(2, "x", 1), 0); // gone
    EXPECT_EQ(s.server.disconnect_player(2), 0);

    // Closing tells the handler of every connection, last first, and frees the slots.
    s.events.clear();
    // After the move id 4 is at 0 and id 3 at 1, so going from the last index down reports 3
    // before 4. ~Served closes the server once more, so a second close has to be harmless.
    s.server.close();
    EXPECT_EQ(s.events, (std::vector<std::string>{"disconnect 3 at 1 closing", "disconnect 4 at 0 closing"}));
    EXPECT_EQ(s.poll.count(), base);
    EXPECT_EQ(s.server.listen_socket, -1);
    // The server's own slot stays in the dispatcher after closing, only without a socket; just the
    // further slot is removed.
    EXPECT_EQ(s.poll.get_event(s.poll.find_server(&s.server))->socket, -1);
    EXPECT_TRUE(b.sees_close());
    EXPECT_EQ(s.server.send(3, "x", 1), 0);
}

TEST(CommServer, PlayerIdsComeBackOnlyAfterTenMinutesOldestFirst) {
    SetSeconds clock(1000);
    Served s;
    ASSERT_EQ(s.open(0), 1);
    std::vector<std::unique_ptr<ServerPeer>> peers;
    // Waits for the connect event before returning, so the id is chosen at the current
    // test_seconds. The peers are kept in the vector because a destroyed one could not hold its
    // connection open.
    const auto connect = [&] {
        const std::size_t before = s.events.size();
        peers.push_back(std::make_unique<ServerPeer>(s.server.port));
        EXPECT_TRUE(s.pump_events(before + 1));
        return s.events.back();
    };
    // The argument is the peer's position in the vector, not its player id. Waiting for the event
    // makes sure the id is freed before the test moves the clock on.
    const auto drop = [&](std::size_t peer) {
        const std::size_t before = s.events.size();
        peers[peer]->close_now();
        EXPECT_TRUE(s.pump_events(before + 1));
    };
    EXPECT_EQ(connect(), "connect 1 at 0");
    EXPECT_EQ(connect(), "connect 2 at 1");
    drop(0); // id 1 freed at 1000
    test_seconds = 1100;
    drop(1);             // id 2 freed at 1100
    test_seconds = 1600; // exactly 600 s: not yet
    EXPECT_EQ(connect(), "connect 3 at 0");
    test_seconds = 1601;
    // Id 1 has been free for 1601 - 1000 = 601 s, and the wait must be more than 600, so it
    // returns ahead of a new id.
    EXPECT_EQ(connect(), "connect 1 at 1");
    EXPECT_EQ(connect(), "connect 4 at 2"); // id 2 is only 501 s free
    test_seconds = 1701;
    // Now 1701 - 1100 = 601 s have passed for id 2 as well; it takes index 3 behind ids 3, 1 and
    // 4.
    EXPECT_EQ(connect(), "connect 2 at 3");
}

TEST(CommServer, ADisconnectAskedForInsideTheDataHandlerWaitsForItsEnd) {
    Served s;
    ASSERT_EQ(s.open(1), 1);
    bool still_there = false;
    s.on_data_extra = [&](Served& served, int32_t id, const Bytes&) {
        // Acts on the first message only: events then holds the connect and "data 1 one". At the
        // second message it holds four entries, so the hook returns at once.
        if (served.events.size() != 2) return;
        EXPECT_EQ(served.server.disconnect_player(id), 1);
        still_there = served.server.is_player(id);
        served.events.push_back("handler ends");
    };
    ServerPeer peer(s.server.port);
    Bytes both = scrambled_frame(bytes_of("one"));
    const Bytes second = scrambled_frame(bytes_of("two"));
    // Both frames go out in one write so that a single read can hold them together, which is the
    // case the expected order below depends on.
    both.insert(both.end(), second.begin(), second.end());
    peer.write_bytes(both);
    ASSERT_TRUE(s.pump_events(5));
    EXPECT_TRUE(still_there);
    // The frames of the read already in hand are handed on before the disconnect.
    EXPECT_EQ(s.events, (std::vector<std::string>{"connect 1 at 0", "data 1 one", "handler ends",
                                                  "data 1 two", "disconnect 1 at 0"}));
    EXPECT_FALSE(s.server.is_player(1));
    EXPECT_TRUE(peer.sees_close());
}

TEST(CommServer, FramesRoundTripWithTheClientAndBadFramesAreDropped) {
    // A run of one byte and noise are opposite extremes for any packing of the data, and both have
    // to come back unchanged in either frame mode.
    const Bytes repeated(3000, 'r');
    const Bytes random = noise(3000);
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Served s;
        ASSERT_EQ(s.open(mode), 1);
        ASSERT_GT(s.client.connect(
                      &s.poll, "127.0.0.1", s.server.port,
                      [](CommClient*, const uint8_t* data, int32_t n) {
                          Served::current()->client_received.emplace_back(data, data + n);
                      },
                      0, mode),
                  0);
        // Both ends have to be ready: the client can count itself connected before the server has
        // taken the connection in.
        ASSERT_TRUE(
            s.pump_until([&] { return s.client.get_state() == 2 && s.server.connection_count() == 1; }));
        ASSERT_EQ(s.client.send(repeated.data(), uint16_t(repeated.size())), 1);
        ASSERT_EQ(s.client.send(random.data(), uint16_t(random.size())), 1);
        ASSERT_TRUE(s.pump_events(3));
        EXPECT_EQ(s.events[1], "data 1 " + std::string(repeated.begin(), repeated.end()));
        EXPECT_EQ(s.events[2], "data 1 " + std::string(random.begin(), random.end()));
        // Messages longer than a request's standard area go out whole.
        EXPECT_EQ(s.server.send(1, random.data(), uint16_t(random.size())), 1);
        EXPECT_EQ(s.server.send(1, repeated.data(), uint16_t(repeated.size())), 1);
        ASSERT_TRUE(s.pump_until([&] { return s.client_received.size() == 2; }));
        EXPECT_EQ(s.client_received, (std::vector<Bytes>{random, repeated}));

        // A peer whose frames fail their checks loses them; the others are still served.
        ServerPeer bad(s.server.port);
        ASSERT_TRUE(s.pump_events(4));
        // In mode 2 the frame states its plain length: 4 is right for "fine", while the bad frame
        // below states 3 for a much longer text. In mode 1 the second argument, 0x0100, spoils the
        // frame instead.
        const Bytes good_frame =
            mode == 1 ? scrambled_frame(bytes_of("fine")) : stored_frame(bytes_of("fine"), 4);
        Bytes stream = mode == 1 ? scrambled_frame(bytes_of("spoilt"), 0x0100)
                                 : stored_frame(bytes_of("longer than its plain"), 3);
        // The good frame follows the bad one in the same stream, so it arrives only if the server
        // skips exactly the bad frame and stays in step.
        stream.insert(stream.end(), good_frame.begin(), good_frame.end());
        bad.write_bytes(stream);
        ASSERT_TRUE(s.pump_events(5));
        EXPECT_EQ(s.events[4], "data 2 fine");
        // A frame that claims more bytes than ever come is never read past.
        Bytes huge;
        put16(huge, 0xFFFF);
        // The length field claims 65535, but only 98 bytes follow it. The server must go on
        // waiting without an event, so the client's "next" is the sixth.
        huge.resize(100, 7);
        bad.write_bytes(huge);
        ASSERT_EQ(s.client.send("next", 4), 1);
        ASSERT_TRUE(s.pump_events(6));
        EXPECT_EQ(s.events[5], "data 1 next");
        bad.close_now();
        ASSERT_TRUE(s.pump_events(7));
        EXPECT_EQ(s.events[6], "disconnect 2 at 1");
        EXPECT_EQ(s.server.send(1, "still", 5), 1);
        ASSERT_TRUE(s.pump_until([&] { return s.client_received.size() == 3; }));
        EXPECT_EQ(s.client_received.back(), bytes_of("still"));
    }
}

TEST(CommServer, ServersThatCannotServeDoNotOpen) {
    Served s;
    EXPECT_EQ(s.open(7), 0); // no such frame mode
    EXPECT_EQ(s.server.active, 0);
    EXPECT_EQ(s.server.listen_socket, -1);
    CommServer stray;
    EXPECT_EQ(stray.open(&s.poll, 0, nullptr, nullptr, nullptr, nullptr, 0), 0); // not in the dispatcher
    // The refused mode left nothing behind, so the same server can still open.
    ASSERT_EQ(s.open(0), 1);
    CommServer* servers[] = {&stray};
    PollFdArray other;
    // Here stray is registered, which leaves the port already held by the first server as the
    // reason for the refusal.
    other.init(0, nullptr, 1, servers, 0, nullptr);
    EXPECT_EQ(stray.open(&other, s.server.port, nullptr, nullptr, nullptr, nullptr, 0), 0); // port taken
}

TEST(CommServer, AMessageKeepsItsOwnCopy) {
    char bytes[] = "payload";
    CommMessage message(4, bytes, 7);
    // Changing the source after construction would show through if the message only pointed at it.
    // The length 7 leaves out the terminating zero, so the text is rebuilt from data and size.
    bytes[0] = 'X';
    EXPECT_EQ(message.type, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(message.data), std::size_t(message.size)), "payload");
}
