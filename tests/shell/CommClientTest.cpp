// The network client against a loopback peer, and the event dispatcher's waits and routing.
#include "LoopbackPeer.h"
#include "ServerPeer.h"
#include "shell/CommClient.h"
#include "shell/CommServer.h"
#include "shell/IoCompletion.h"
#include "shell/PollFdArray.h"
#include "shell/SendRequest.h"
#include "shell/ThreadedCommServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace {
// A client, its dispatcher and its peer; what the client's receive handler was given.
struct Link {
    // Members are destroyed in reverse order, so the client goes before the dispatcher it was
    // registered with and before the peer it talks to.
    LoopbackPeer peer;
    PollFdArray poll;
    CommClient client;
    std::vector<Bytes> received;
    std::function<void(Link&)> on_receive_extra;
    int32_t connect_result = 0;

    Link() {
        CommClient* clients[] = {&client};
        // The client takes its place in the dispatcher before it has a connection; the two server
        // lists stay empty, so the waits here serve this one client and window input.
        poll.init(1, clients, 0, nullptr, 0, nullptr);
    }
    // Closing here, before the members go, means that no read can still reach the received list or
    // the extra handler while they are being destroyed.
    ~Link() { client.close(); }

    // The receive handler is a plain function with no room for a context pointer, so it finds its
    // Link through this static. It must point at the live Link before frames arrive, and only one
    // Link can be served at a time.
    static Link*& current() {
        static Link* link = nullptr;
        return link;
    }
    static void on_receive(CommClient*, const uint8_t* data, int32_t n) {
        Link& link = *current();
        // The payload is stored before the extra handler runs, so that handler sees a count that
        // includes its own message: 1 during the first, 2 during the second.
        link.received.emplace_back(data, data + n);
        if (link.on_receive_extra) link.on_receive_extra(link);
    }

    // Connects and accepts; with `wait`, pumps until the connection is made.
    bool open(int32_t mode, bool wait = true) {
        current() = this;
        connect_result = client.connect(&poll, "127.0.0.1", peer.port, on_receive, 0, mode);
        if (connect_result == 0 || !peer.accept_one()) return false;
        return !wait || pump_until([&] { return client.get_state() == 2; });
    }
    // Runs the dispatcher in slices of at most 10 ms until the condition holds or the time is up.
    // The condition is tested before the first slice, so one already met costs no wait, and once
    // more at the end, so news from the last slice counts.
    bool pump_until(const std::function<bool()>& done, uint32_t ms = 3000) {
        const uint32_t start = Misc::get_time();
        while (!done() && Misc::get_time() - start < ms)
            poll.poll(10);
        return done();
    }
    // The condition is never met, so the full time is spent. Cases use this to show that nothing
    // more arrives: a second copy of a frame or a wrongly accepted one would turn up in that time.
    void pump(uint32_t ms = 50) {
        pump_until([] { return false; }, ms);
    }
    // The dispatcher is run between the peer's reads because the client shares this thread: a send
    // that needs a further wait to finish would otherwise stall while the peer waits for its
    // bytes.
    Bytes peer_reads(std::size_t n) {
        return peer.read_bytes(n, [&] { poll.poll(1); });
    }
};

// A named scenario for the table below; it is handed a Link of its own, so a connection left half
// open cannot disturb the next one.
struct Case {
    const char* what;
    std::function<void(Link&)> run;
};
} // namespace

TEST(CommClient, ExchangesFramesWithALoopbackPeer) {
    const Bytes hello = bytes_of("hello"), world = bytes_of("world"), next = bytes_of("next");
    const Bytes repeated(3000, 'a');
    const Case cases[] = {
        {"mode 1 round trip",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             EXPECT_EQ(l.client.send(hello.data(), uint16_t(hello.size())), 1);
             // A mode 1 frame is the payload plus 4 bytes, so "hello" travels as 9.
             EXPECT_EQ(unscrambled_payload(l.peer_reads(hello.size() + 4)), hello);
             l.peer.write_bytes(scrambled_frame(world));
             EXPECT_TRUE(l.pump_until([&] { return !l.received.empty(); }));
             EXPECT_EQ(l.received, std::vector<Bytes>{world});
         }},
        {"mode 2 round trip, compressed both ways",
         [&](Link& l) {
             ASSERT_TRUE(l.open(2));
             ASSERT_EQ(l.client.send(repeated.data(), uint16_t(repeated.size())), 1);
             // A mode 2 frame opens with two 16-bit lengths: m, the bytes stored, then n, the
             // bytes they expand to. The m stored bytes follow, then a 2-byte check word, which
             // makes m + 6 in total.
             Bytes head = l.peer_reads(4);
             ASSERT_EQ(head.size(), 4u);
             const uint16_t m = get16(head, 0);
             EXPECT_LT(m, repeated.size());
             EXPECT_EQ(get16(head, 2), repeated.size());
             Bytes rest = l.peer_reads(m + 2u);
             ASSERT_EQ(rest.size(), m + 2u);
             // The check word sits right behind the stored bytes, at offset m of the rest.
             // Unscrambling comes before expanding, since the sender compresses first and
             // scrambles the result.
             Bytes stored(rest.begin(), rest.begin() + m);
             ASSERT_TRUE(frame_unscramble(m, stored.data(), stored.data(), get16(rest, m)));
             Bytes plain(repeated.size());
             // LZO reads this as the room in the output buffer and writes back the length
             // produced. With exactly 3000 bytes of room, a stream that expands further fails
             // instead of overrunning.
             lzo_uint size = plain.size();
             ASSERT_EQ(lzo1x_decompress_safe(stored.data(), m, plain.data(), &size, nullptr), LZO_E_OK);
             EXPECT_EQ(plain, repeated);
             l.peer.write_bytes(stored_frame(compressed(repeated), uint32_t(repeated.size())));
             EXPECT_TRUE(l.pump_until([&] { return !l.received.empty(); }));
             EXPECT_EQ(l.received, std::vector<Bytes>{repeated});
         }},
        {"a frame split across reads is handed on once",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             const Bytes frame = scrambled_frame(world);
             // Only 3 of the frame's 9 bytes go out at first, so the client has to keep them and
             // join them to the 6 that follow.
             l.peer.write_bytes(Bytes(frame.begin(), frame.begin() + 3));
             l.pump();
             EXPECT_TRUE(l.received.empty());
             l.peer.write_bytes(Bytes(frame.begin() + 3, frame.end()));
             EXPECT_TRUE(l.pump_until([&] { return !l.received.empty(); }));
             l.pump();
             EXPECT_EQ(l.received, std::vector<Bytes>{world});
         }},
        {"two frames in one read come in order",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             // Both frames leave in one write, so a single read can bring them together; the
             // client must carry on parsing after the first one.
             Bytes both = scrambled_frame(hello);
             const Bytes second = scrambled_frame(world);
             both.insert(both.end(), second.begin(), second.end());
             l.peer.write_bytes(both);
             EXPECT_TRUE(l.pump_until([&] { return l.received.size() == 2; }));
             EXPECT_EQ(l.received, (std::vector<Bytes>{hello, world}));
         }},
        {"a bad check word is dropped and the next frame still read",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             // Two spoiled frames go ahead of the good one, each with a different bit of its check
             // word altered. The client has to step over both by their lengths to find where the
             // good frame starts.
             Bytes both = scrambled_frame(hello, 0x0100);
             const Bytes low_bad = scrambled_frame(world, 0x0001);
             const Bytes good = scrambled_frame(next);
             both.insert(both.end(), low_bad.begin(), low_bad.end());
             both.insert(both.end(), good.begin(), good.end());
             l.peer.write_bytes(both);
             EXPECT_TRUE(l.pump_until([&] { return !l.received.empty(); }));
             l.pump();
             EXPECT_EQ(l.received, std::vector<Bytes>{next});
         }},
        {"a stored length above the plain one, or a stored form that does not expand to it, is dropped",
         [&](Link& l) {
             ASSERT_TRUE(l.open(2));
             Bytes all = stored_frame(noise(40), 20);                            // m > n
             const Bytes short_plain = stored_frame(compressed(repeated), 2000); // expands to 3000
             const Bytes garbage = stored_frame(noise(30), 500);                 // no LZO stream
             // Here m equals n, which marks a payload stored without compression, so this short
             // text is handed on without passing through LZO.
             const Bytes good = stored_frame(next, uint32_t(next.size()));
             for (const Bytes* frame : {&short_plain, &garbage, &good})
                 all.insert(all.end(), frame->begin(), frame->end());
             l.peer.write_bytes(all);
             EXPECT_TRUE(l.pump_until([&] { return !l.received.empty(); }));
             // The bad frames were sent ahead of the good one, so any that got through would
             // already be in the list; the extra time catches a late surplus.
             l.pump();
             EXPECT_EQ(l.received, std::vector<Bytes>{next});
         }},
        {"an unknown mode is refused at connect",
         [&](Link& l) {
             // The peer is listening, so the refusal comes from mode 4 alone and not from a failed
             // connection. The client stays in state -2 and its sends return 0.
             EXPECT_EQ(l.client.connect(&l.poll, "127.0.0.1", l.peer.port, Link::on_receive, 0, 4), 0);
             EXPECT_EQ(l.client.get_state(), -2);
             EXPECT_EQ(l.client.send(hello.data(), 5), 0);
         }},
        {"an incompressible mode-2 payload travels with m = n",
         [&](Link& l) {
             ASSERT_TRUE(l.open(2));
             const Bytes payload = noise(100);
             ASSERT_EQ(l.client.send(payload.data(), 100), 1);
             // Noise does not shrink, so the payload is stored as it is: 4 bytes of lengths, 100
             // of payload and 2 of check word make 106.
             const Bytes frame = l.peer_reads(106);
             ASSERT_EQ(frame.size(), 106u);
             EXPECT_EQ(get16(frame, 0), 100);
             EXPECT_EQ(get16(frame, 2), 100);
         }},
        {"a message sent while connecting goes out once connected",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1, false));
             // A loopback connect may finish at once or still be under way, so both outcomes are
             // allowed for. A result of 1 means under way: the send is accepted in state 1 and
             // must reach the peer after the connection is made.
             if (l.connect_result == 1) {
                 EXPECT_EQ(l.client.get_state(), 1);
                 EXPECT_EQ(l.client.send(hello.data(), 5), 1);
                 EXPECT_TRUE(l.pump_until([&] { return l.client.get_state() == 2; }));
             } else {
                 EXPECT_EQ(l.client.send(hello.data(), 5), 1);
             }
             EXPECT_EQ(unscrambled_payload(l.peer_reads(9)), hello);
         }},
        {"5000-byte messages go out whole in modes 1 and 2",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             const Bytes big = noise(5000);
             ASSERT_EQ(l.client.send(big.data(), 5000), 1);
             EXPECT_EQ(unscrambled_payload(l.peer_reads(5004)), big);
             // The same client and peer are used again for mode 2, so both ends are closed first;
             // the second open then accepts a new connection.
             l.client.close();
             l.peer.close_peer();
             ASSERT_TRUE(l.open(2));
             ASSERT_EQ(l.client.send(big.data(), 5000), 1);
             const Bytes frame = l.peer_reads(5006);
             ASSERT_EQ(frame.size(), 5006u);
             EXPECT_EQ(get16(frame, 0), 5000);
             Bytes stored(frame.begin() + 4, frame.begin() + 5004);
             EXPECT_TRUE(frame_unscramble(5000, stored.data(), stored.data(), get16(frame, 5004)));
             EXPECT_EQ(stored, big);
         }},
        {"the state is -2 without a connection and after the peer closes",
         [&](Link& l) {
             EXPECT_EQ(l.client.get_state(), -2);
             EXPECT_EQ(l.client.send(hello.data(), 5), 0);
             ASSERT_TRUE(l.open(1));
             l.peer.close_peer();
             // The client learns of the peer's departure only while the dispatcher runs, so the
             // state is pumped for rather than read straight away.
             EXPECT_TRUE(l.pump_until([&] { return l.client.get_state() == -2; }));
             EXPECT_EQ(l.client.send(hello.data(), 5), 0);
             EXPECT_EQ(l.client.disconnect(), 0);
         }},
        {"a disconnect asked for inside the handler waits for its end",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             std::vector<int32_t> states;
             l.on_receive_extra = [&](Link& link) {
                 // Inside the handler disconnect returns 1 but the state stays 2. The second
                 // frame, already sent with the first, is still handed on, which gives two calls
                 // and two states of 2 before the state drops to -2.
                 EXPECT_EQ(link.client.disconnect(), 1);
                 states.push_back(link.client.get_state());
             };
             Bytes both = scrambled_frame(hello);
             const Bytes second = scrambled_frame(world);
             both.insert(both.end(), second.begin(), second.end());
             l.peer.write_bytes(both);
             EXPECT_TRUE(l.pump_until([&] { return l.client.get_state() == -2; }));
             EXPECT_EQ(states, (std::vector<int32_t>{2, 2}));
             EXPECT_EQ(l.received.size(), 2u);
         }},
        {"a read nested in the handler is handed on after it, and a close it sees waits for it",
         [&](Link& l) {
             ASSERT_TRUE(l.open(1));
             int depth = 0, deepest = 0;
             std::vector<int32_t> states;
             l.on_receive_extra = [&](Link& link) {
                 deepest = std::max(deepest, ++depth);
                 // Only the first message pumps the dispatcher from within the handler; without
                 // this test the second would write and wait again.
                 if (link.received.size() == 1) {
                     // The handler pumps the dispatcher while more arrives, then the peer leaves.
                     link.peer.write_bytes(scrambled_frame(world));
                     // Waiting on the count of finished reads shows that "world" has arrived while
                     // the handler for "hello" is still running. Its delivery has to be held back,
                     // which is why the deepest nesting stays at 1.
                     link.pump_until([&] { return link.client.reads_done >= 2; });
                     link.peer.close_peer();
                     link.pump();
                     // The peer has gone by now, yet the client must still report 2, because the
                     // close waits until the handler has returned.
                     states.push_back(link.client.get_state());
                 }
                 --depth;
             };
             l.peer.write_bytes(scrambled_frame(hello));
             EXPECT_TRUE(l.pump_until([&] { return l.client.get_state() == -2; }));
             EXPECT_EQ(l.received, (std::vector<Bytes>{hello, world}));
             EXPECT_EQ(deepest, 1);
             EXPECT_EQ(states, std::vector<int32_t>{2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link link;
        // Set here as well as in open(), since a case may call connect directly with the shared
        // handler.
        Link::current() = &link;
        c.run(link);
        // A failed ASSERT leaves only the case's own function, so the close and the count below
        // still run. Closing first lets outstanding requests come back before they are counted;
        // the -1 start value shows that the count was really written.
        link.client.close();
        int32_t in_use = -1;
        link.client.get_stats(&in_use, nullptr, nullptr, nullptr);
        EXPECT_EQ(in_use, 0); // every request came back
    }
}

TEST(PollFdArray, WaitsEndByTimeOutCompletionOrFailure) {
    PollFdArray poll;
    ASSERT_TRUE(poll.init(0, nullptr, 0, nullptr, 0, nullptr));
    uint32_t start = Misc::get_time();
    EXPECT_EQ(poll.poll(30), 0);
    EXPECT_GE(Misc::get_time() - start, 29u);

    // A send the socket takes at once completes in the next wait, which then returns at once.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // The completion handler is a lambda without captures, passed as a plain function, so it can
    // only count in a static. The reset keeps a repeated run of the test from starting at an old
    // total.
    static int completions = 0;
    completions = 0;
    SendRequest* request = SendRequest::create(16);
    request->socket = pair[0];
    request->length = 16;
    int32_t sent = 0;
    ASSERT_EQ(IoCompletion::send(
                  request,
                  [](int32_t error, int32_t, SendRequest* r) {
                      completions += error == 0;
                      // The request belongs to the completion once the send is accepted, and is
                      // destroyed there; it must not be touched after the wait.
                      SendRequest::destroy(r);
                  },
                  &sent),
              0);
    EXPECT_EQ(completions, 0); // not before a wait
    start = Misc::get_time();
    EXPECT_EQ(poll.poll(2000), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(Misc::get_time() - start, 1000u);
    close(pair[0]);
    close(pair[1]);

    // Window input ends a wait with 0, once SDL's video runs.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    // A time-out also returns 0, so only the elapsed time tells the two apart: well under the 2000
    // ms allowed means the event ended the wait.
    start = Misc::get_time();
    EXPECT_EQ(poll.poll(2000), 0);
    EXPECT_LT(Misc::get_time() - start, 1000u);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    // A wait broken by a signal fails with its own result. The signal comes again until the
    // wait has ended, so a slow start of the wait cannot miss it.
    struct sigaction action {};
    // An empty handler is enough to break the wait, but there must be one: the default action of
    // SIGUSR1 ends the process.
    action.sa_handler = [](int) {};
    sigaction(SIGUSR1, &action, nullptr);
    const pthread_t waiter = pthread_self();
    std::atomic<bool> waited{false};
    std::thread interrupter([&] {
        // At most 100 signals 20 ms apart take about 2 seconds, which is inside the 3 second wait.
        // They are sent to the waiting thread itself, since a signal to the whole process could be
        // taken by another thread.
        for (int i = 0; i < 100 && !waited; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!waited) pthread_kill(waiter, SIGUSR1);
        }
    });
    EXPECT_EQ(poll.poll(3000), WAIT_RESULT_FAILED);
    waited = true;
    // The thread is joined before the default action is restored, because a signal sent just as
    // the wait ended would otherwise kill the process.
    interrupter.join();
    signal(SIGUSR1, SIG_DFL);
}

TEST(PollFdArray, RoutesSlotsToTheirOwners) {
    CommServer server;
    ThreadedCommServer threaded;
    CommServer* servers[] = {&server};
    ThreadedCommServer* threads[] = {&threaded};
    PollFdArray poll;
    ASSERT_TRUE(poll.init(0, nullptr, 1, servers, 1, threads));
    // Slots are numbered in the order servers, threaded servers, then the servers' further slots:
    // here 0, 1 and, once resized, 2.
    EXPECT_EQ(poll.count(), 2);
    EXPECT_EQ(poll.find_server(&server), 0);
    EXPECT_EQ(poll.find_threaded_server(&threaded), 1);
    poll.resize_server_extra(&server, 1);
    EXPECT_EQ(poll.count(), 3);
    EXPECT_EQ(poll.find_server_extra(&server), 2);
    poll.resize_server_extra(&server, 0);
    EXPECT_EQ(poll.count(), 2);
    EXPECT_EQ(poll.dispatch(0, 5), 1); // closed objects are not called
    EXPECT_EQ(poll.dispatch(1, 5), 1);

    static std::vector<std::string> seen;
    seen.clear();
    ASSERT_EQ(server.open(
                  &poll, 0,
                  [](CommServer*, int32_t id, int32_t) { seen.push_back("connect " + std::to_string(id)); },
                  [](CommServer*, int32_t, const uint8_t* data, int32_t n) {
                      seen.push_back("data " + std::string(data, data + n));
                  },
                  [](CommServer*, int32_t id, int32_t, int32_t) {
                      seen.push_back("disconnect " + std::to_string(id));
                  },
                  nullptr, 0),
              1);
    // Routes a slot's result until the handlers saw `n` events.
    const auto route_until = [&](int32_t result, std::size_t n) {
        for (int i = 0; i < 300 && seen.size() < n; ++i) {
            EXPECT_EQ(poll.dispatch(result, 7), 1);
            if (seen.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seen.size() >= n;
    };
    ServerPeer peer(server.port);
    EXPECT_TRUE(route_until(0, 1)); // the listening slot accepts
    EXPECT_EQ(poll.count(), 3);     // and the connections' further slot came
    peer.write_bytes(bytes_of("abc"));
    EXPECT_TRUE(route_until(2, 2)); // the further slot reads
    peer.close_now();
    EXPECT_TRUE(route_until(128 + 2, 3)); // an abandoned handle routes as its slot
    EXPECT_EQ(seen, (std::vector<std::string>{"connect 1", "data abc", "disconnect 1"}));

    // The threaded server's slot hands the worker's news to the owner.
    ASSERT_EQ(threaded.start(
                  &poll, 0,
                  [](ThreadedCommServer*, int32_t id, int32_t) {
                      seen.push_back("threaded " + std::to_string(id));
                  },
                  nullptr, nullptr, 0, 0),
              1);
    ServerPeer threaded_peer(threaded.listening_port);
    EXPECT_TRUE(route_until(1, 4));
    EXPECT_EQ(seen.back(), "threaded 1");

    // Window input is the slot behind the spare ones; a spare slot counts as handled.
    poll.reserve_extra(2);
    EXPECT_EQ(poll.dispatch(4, 5), 1);
    poll.reserve_extra(2);
    EXPECT_EQ(poll.dispatch(5, 5), 0);
    EXPECT_EQ(poll.dispatch(3, 5), 0);
    EXPECT_EQ(poll.dispatch(WAIT_RESULT_TIMEOUT, 5), 0);
    // A negative result is not a slot and comes back unchanged, so the caller can still see the
    // failure.
    EXPECT_EQ(poll.dispatch(-7, 5), -7);

    // A signalled slot event wakes the wait.
    poll.get_event(1)->set();
    EXPECT_EQ(poll.poll(2000), 1);
    threaded.stop();
    server.close();
    // Closing the server takes its further slot away, while the two owners' own slots stay
    // registered.
    EXPECT_EQ(poll.count(), 2);
}
