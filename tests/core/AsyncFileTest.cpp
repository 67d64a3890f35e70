/*
 * Runs file requests through the loader, on the calling thread and on its worker thread, and
 * checks what each request holds afterwards. A request is opened, given a read and then polled
 * through `done`; closing it brings it back to idle. To test queue order, cancelling and stopping,
 * the worker is held inside a named pipe, so that other requests stay queued until the test writes
 * to it. The fixture tests share one global loader, which is stopped and has its mode set back
 * after each of them.
 */
#include "core/AsyncFile.h"
#include "core/AsyncFileMan.h"
#include "core/FileTestDir.h"
#include "core/ResLx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// i * 7 alone would repeat every 256 bytes. Adding i / 256 shifts each block by one, so byte 0 is
// 0 and byte 256 is 1, and data read from a position wrong by a whole block doesn't compare equal.
std::vector<uint8_t> pattern(int n) {
    std::vector<uint8_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return v;
}

// The owner's per-frame poll, with a generous cap so a broken loader fails instead of hanging.
bool wait_done(const AsyncFile& r) {
    // At most 10000 waits of a millisecond, so about ten seconds before the test gives up.
    for (int i = 0; i < 10000 && !r.done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return r.done != 0;
}

// A loader in the given mode over a folder with a 5000-byte file, an empty file and a pipe.
class Loader : public ::testing::Test {
protected:
    void start(int32_t mode) {
        // The old worker has to be gone before the mode changes, so that the next start sets the
        // loader up afresh in the new one.
        async_file_man.stop();
        async_file_man.mode = mode;
        async_file_man.start();
    }
    void SetUp() override {
        dir.write("five.bin", pattern(5000));
        dir.write("empty.bin", {});
        ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
    }
    void TearDown() override {
        // Runs before the member `dir` is destroyed, so the worker no longer reads from the folder
        // by then.
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_UNDECIDED;
    }

    // Starts a read of the pipe and waits until the worker is blocked inside it: opening
    // the writing end returns only once the worker has opened the reading end.
    int block_worker(AsyncFile& r) {
        // Works only with a worker thread, since opening the writing end waits until another
        // thread opens the reading one. The caller owns the returned descriptor; the worker stays
        // blocked until four bytes are written or it is closed.
        r.file_open(dir.path("pipe").c_str());
        r.file_read(nullptr, 0, 4);
        int fd = ::open(dir.path("pipe").c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        return fd;
    }

    FileTestDir dir;
};

// Both modes run this same list, so a request must end with the same fields whether it was read at
// once or by the worker.
void check_reads(const FileTestDir& dir) {
    const auto bytes = pattern(5000);
    struct Case {
        const char* file;
        int32_t offset, length;
        uint8_t error;
        int32_t bytes_read;
    } cases[] = {
        {"five.bin", 1000, -1, AsyncFile::NO_ERROR, 4000}, // to the end, into an owned buffer of that size
        {"five.bin", 4950, 100, AsyncFile::NO_ERROR, 50},  // runs past the end: a short read
        {"five.bin", 5000, -1, AsyncFile::FAILED, 0},      // nothing at a non-zero position
        {"five.bin", 6000, 10, AsyncFile::FAILED, 0},      {"empty.bin", 0, -1, AsyncFile::NO_ERROR, 0},
        {"none.bin", 0, -1, AsyncFile::NOT_FOUND, 0},
    };
    // Getting no bytes is an error only past the start: five.bin at 5000 fails, while empty.bin at
    // 0 succeeds with 0 bytes. A read of 100 at 4950 is no error either and gives the 50 bytes
    // that are there.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " at " << c.offset);
        AsyncFile r;
        // The 1 allows the file to be missing, which then shows as NOT_FOUND after the read.
        // Without it, opening a missing file ends the program, as the last test expects.
        r.file_open(dir.path(c.file).c_str(), 1);
        r.file_read(nullptr, c.offset, c.length);
        ASSERT_TRUE(wait_done(r));
        // The status says only that the loader has dealt with the request, so it is FINISHED for
        // failed reads too. The outcome is in `error`.
        EXPECT_EQ(r.status, AsyncFile::FINISHED);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.bytes_read, c.bytes_read);
        if (c.bytes_read > 0) {
            EXPECT_EQ(std::memcmp(r.buffer, bytes.data() + c.offset, c.bytes_read), 0);
        }
        // A length of -1 asks for everything up to the end, and the loader replaces it with the
        // real size.
        if (c.length == -1 && c.error == AsyncFile::NO_ERROR) {
            EXPECT_EQ(r.length, c.bytes_read);
        }
        // A successful read without a given buffer owns one even if it got 0 bytes, as with the
        // empty file.
        EXPECT_TRUE(r.owns_buffer || c.error != AsyncFile::NO_ERROR);
        // Closing returns the request to idle and frees what it owns.
        r.file_close();
        EXPECT_EQ(r.status, AsyncFile::IDLE);
        EXPECT_EQ(r.buffer, nullptr);
    }

    // Declared before the request, so it outlives the request that holds a pointer to it.
    uint8_t given[100] = {};
    AsyncFile part;
    part.file_open(dir.path("five.bin").c_str());
    part.file_read(given, 10, 100);
    ASSERT_TRUE(wait_done(part));
    EXPECT_EQ(part.bytes_read, 100);
    EXPECT_FALSE(part.owns_buffer);
    EXPECT_EQ(std::memcmp(given, bytes.data() + 10, 100), 0);
    part.file_close();
    EXPECT_EQ(part.buffer, given); // the caller's buffer stays the caller's
}
} // namespace

TEST_F(Loader, SynchronousReads) {
    start(AsyncFileMan::MODE_SYNC);
    ASSERT_FALSE(async_file_man.threaded());
    check_reads(dir);
}

TEST_F(Loader, WorkerThreadReads) {
    // With the mode left open, start makes the choice itself and is expected to take the worker
    // thread.
    start(AsyncFileMan::MODE_UNDECIDED);
    ASSERT_EQ(async_file_man.mode, AsyncFileMan::MODE_THREAD);
    check_reads(dir);
}

TEST_F(Loader, HeaderRecordThenBody) {
    start(AsyncFileMan::MODE_THREAD);
    // uint16 total length (data + 10), 8 header bytes, 3 data bytes, then the body.
    dir.write("head.bin", {13, 0, 'H', 'E', 'A', 'D', 'E', 'R', '0', '1', 'a', 'b', 'c', 'B', 'O', 'D', 'Y'});
    AsyncFile r;
    r.file_open(dir.path("head.bin").c_str());
    r.read_header(nullptr);
    ASSERT_TRUE(r.done); // read at once, on the calling thread
    EXPECT_EQ(r.error, AsyncFile::NO_ERROR);
    // The record is 2 + 8 + 3 = 13 bytes long, which is also the number in its first two bytes.
    // The buffer keeps the whole record, so the data begins at byte 10.
    EXPECT_EQ(r.body_offset, 13);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(r.buffer) + 10, "abc", 3), 0);
    // After the header, positions count from body_offset: 0 here is byte 13 of the file, and -1
    // reads the four bytes left after it.
    r.file_read(nullptr, 0, -1);
    ASSERT_TRUE(wait_done(r));
    EXPECT_EQ(r.bytes_read, 4);
    EXPECT_EQ(std::memcmp(r.buffer, "BODY", 4), 0);
}

TEST_F(Loader, HandsOverThroughTheCallbackOnTheOwnersThread) {
    start(AsyncFileMan::MODE_THREAD);
    struct Seen {
        std::thread::id thread;
        int32_t bytes = -1;
        uint8_t first = 0;
    } seen;
    // A lambda without captures turns into a plain function pointer, so the results have to travel
    // through the user pointer.
    auto cb = [](void* user, void* buffer, int32_t n) {
        auto* s = static_cast<Seen*>(user);
        s->thread = std::this_thread::get_id();
        s->bytes = n;
        s->first = *static_cast<uint8_t*>(buffer);
    };
    AsyncFile r;
    r.file_open(dir.path("five.bin").c_str());
    r.file_read(nullptr, 10, 20, cb, &seen);
    ASSERT_TRUE(wait_done(r));
    // The loader only stores the callback and sets `done`; the owner makes the call. That is why
    // the thread seen inside is the test's own. Byte 10 of the pattern is 10 x 7 = 70.
    r.callback(r.user_data, r.buffer, r.bytes_read);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.bytes, 20);
    EXPECT_EQ(seen.first, pattern(5000)[10]);
}

TEST_F(Loader, QueueOrderPriorityChangesAndCancel) {
    start(AsyncFileMan::MODE_THREAD);
    AsyncFile blocker;
    int writer = block_worker(blocker);
    ASSERT_GE(writer, 0);

    AsyncFile a110, b100, c110, d100;
    AsyncFile* order[] = {&a110, &b100, &c110, &d100};
    for (AsyncFile* r : order) {
        r->file_open(dir.path("five.bin").c_str());
        // The priority is set before file_read, which puts the request in the queue by it. Once
        // queued, a request is moved with set_priority.
        r->priority = r == &a110 || r == &c110 ? 110 : 100;
        r->file_read(nullptr, 0, 10);
    }
    auto served = [] {
        std::vector<AsyncFile*> v;
        // The worker uses the same list, so it is walked under the queue lock. The tail is the
        // next request to be served, and queue_prev leads to those served later.
        std::lock_guard<std::mutex> q(async_file_man.queue_lock);
        for (AsyncFile* r = async_file_man.queue_tail; r; r = r->queue_prev)
            v.push_back(r);
        return v;
    };
    // The lower number is served first, and equal numbers go in the order they were queued: b and
    // d with 100 come before a and c with 110, though a was queued first.
    EXPECT_EQ(served(), (std::vector<AsyncFile*>{&b100, &d100, &a110, &c110}));

    d100.set_priority(100); // the front of its class
    EXPECT_EQ(served(), (std::vector<AsyncFile*>{&d100, &b100, &a110, &c110}));
    c110.set_priority(105); // ahead of every 110 still queued, behind the 100s
    EXPECT_EQ(served(), (std::vector<AsyncFile*>{&d100, &b100, &c110, &a110}));
    c110.set_priority(90);
    EXPECT_EQ(served(), (std::vector<AsyncFile*>{&c110, &d100, &b100, &a110}));
    a110.set_priority(110); // alone in its class
    EXPECT_EQ(served(), (std::vector<AsyncFile*>{&c110, &d100, &b100, &a110}));

    b100.file_close(); // a queued request leaves at once
    EXPECT_EQ(served(), (std::vector<AsyncFile*>{&c110, &d100, &a110}));
    // A cancelled request was never read, so its owner must not wait for `done`.
    EXPECT_FALSE(b100.done);

    // Lets the worker finish the pipe and go on to the queue.
    ASSERT_EQ(::write(writer, "PIPE", 4), 4);
    ::close(writer);
    for (AsyncFile* r : {&blocker, &c110, &d100, &a110}) {
        ASSERT_TRUE(wait_done(*r));
        EXPECT_EQ(r->error, AsyncFile::NO_ERROR);
    }
    EXPECT_EQ(std::memcmp(blocker.buffer, "PIPE", 4), 0);
    EXPECT_TRUE(served().empty());
}

TEST_F(Loader, ClosingTheRequestBeingReadWaitsForIt) {
    start(AsyncFileMan::MODE_THREAD);
    AsyncFile blocker;
    int writer = block_worker(blocker);
    ASSERT_GE(writer, 0);
    std::atomic<bool> written{false};
    std::atomic<bool> closed_before_write{false};
    std::thread closer([&] {
        blocker.file_close();
        // Set to true if file_close came back while the pipe was still unwritten, which would mean
        // that it hadn't waited.
        closed_before_write = !written;
    });
    // Set before the write. The read can't end until the data arrives, so a close that waits for
    // it always finds this true.
    written = true;
    ASSERT_EQ(::write(writer, "DATA", 4), 4);
    ::close(writer);
    closer.join();
    EXPECT_FALSE(closed_before_write);
    // The read ran to its end, so `done` is set although the close has brought the status back to
    // idle.
    EXPECT_TRUE(blocker.done);
    EXPECT_EQ(blocker.status, AsyncFile::IDLE);
}

TEST_F(Loader, StopClosesQueuedRequestsAndWaitsForTheBlockedOne) {
    start(AsyncFileMan::MODE_THREAD);
    AsyncFile blocker;
    int writer = block_worker(blocker);
    ASSERT_GE(writer, 0);
    AsyncFile queued_a, queued_b;
    for (AsyncFile* r : {&queued_a, &queued_b}) {
        r->file_open(dir.path("five.bin").c_str());
        r->file_read(nullptr, 0, -1);
    }
    std::atomic<bool> written{false};
    std::atomic<bool> stopped_before_write{false};
    // Has to run on its own thread: stop doesn't return until the blocked read ends, and it is
    // this thread that will write the data.
    std::thread stopper([&] {
        async_file_man.stop();
        stopped_before_write = !written;
    });
    // The queue empties before stop waits for the read in progress.
    for (int i = 0; i < 10000 && (queued_a.status != AsyncFile::IDLE || queued_b.status != AsyncFile::IDLE);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Both are idle while the worker is still held in the pipe, since nothing has been written
    // yet.
    EXPECT_EQ(queued_a.status, AsyncFile::IDLE);
    EXPECT_EQ(queued_b.status, AsyncFile::IDLE);
    written = true;
    ASSERT_EQ(::write(writer, "DATA", 4), 4);
    ::close(writer);
    stopper.join();
    EXPECT_FALSE(stopped_before_write);
    EXPECT_FALSE(async_file_man.started);
    // Stop has joined the thread, so a later start can create a new worker.
    EXPECT_FALSE(async_file_man.worker.joinable());
    EXPECT_FALSE(queued_a.done);
    EXPECT_TRUE(blocker.done);

    // A stopped loader starts again and serves new requests.
    async_file_man.start();
    AsyncFile again;
    again.file_open(dir.path("five.bin").c_str());
    again.file_read(nullptr, 0, 5);
    ASSERT_TRUE(wait_done(again));
    EXPECT_EQ(again.bytes_read, 5);
}

namespace {
// A long-name archive of two members, "ALPHA" (5 bytes) and "B" (7 bytes), in that order.
std::vector<uint8_t> two_member_archive() {
    // Layout: a count of 4 bytes, then entries of 38 bytes with the name first and the position at
    // byte 34. The zero fill ends each name. A third entry with an empty name marks the end, so a
    // member's size is the next position minus its own: "B" starts at 123, the end is 130, which
    // gives 7.
    std::vector<uint8_t> out(4 + 38 * 3, 0);
    int32_t n = 2;
    std::memcpy(out.data(), &n, 4);
    const char* names[] = {"ALPHA", "B", ""};
    int32_t offsets[] = {4 + 38 * 3, 4 + 38 * 3 + 5, 4 + 38 * 3 + 12};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(out.data() + 4 + 38 * i, names[i], std::strlen(names[i]));
        std::memcpy(out.data() + 4 + 38 * i + 34, &offsets[i], 4);
    }
    for (char c : std::string("alphaBMEMBER"))
        out.push_back(uint8_t(c));
    return out;
}
} // namespace

TEST_F(Loader, ArchiveMembers) {
    start(AsyncFileMan::MODE_THREAD);
    dir.write("PACK.RES", two_member_archive());
    ResLx archive;
    archive.init(dir.path("PACK.RES").c_str(), false, false);
    AsyncFile whole, rest;
    // Members are counted from 1, so 2 is "B". The end entry is not a member, and index 3 is
    // refused below.
    ASSERT_TRUE(whole.file_open_from_res_index(&archive, 2));
    EXPECT_EQ(whole.source_kind, AsyncFile::ARCHIVE_MEMBER);
    whole.file_read(nullptr, 0, -1);
    ASSERT_TRUE(rest.file_open_from_res(dir.path("PACK.RES").c_str(), "B"));
    rest.file_read(nullptr, 2, -1); // to the end of the member, not of the archive
    ASSERT_TRUE(wait_done(whole));
    ASSERT_TRUE(wait_done(rest));
    EXPECT_EQ(whole.bytes_read, 7);
    EXPECT_EQ(std::memcmp(whole.buffer, "BMEMBER", 7), 0);
    EXPECT_EQ(rest.bytes_read, 5);
    EXPECT_EQ(std::memcmp(rest.buffer, "EMBER", 5), 0);

    AsyncFile absent;
    // A name that isn't in the archive gives 0 and lets the caller go on. An archive that can't be
    // opened ends the program, as the next test shows.
    EXPECT_EQ(absent.file_open_from_res(dir.path("PACK.RES").c_str(), "b"), 0); // names are exact
    EXPECT_EQ(absent.file_open_from_res_index(&archive, 3), 0);
}

TEST(LoaderDeath, ArchiveMistakesAreFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    AsyncFile r;
    // EXPECT_EXIT runs the call in a child process, so the exit with code 254 doesn't end the test
    // run. The text is matched against what the child writes to its error output.
    EXPECT_EXIT(r.file_open_from_res("no/such.res", "MEMBER"), ::testing::ExitedWithCode(254),
                "Cannot open MEMBER");
    EXPECT_EXIT(r.file_open_from_res_index(nullptr, 1), ::testing::ExitedWithCode(254),
                "null pointer resourceFile in AsyncFile::file_open_from_res_index");
}

TEST(LoaderDeath, OpeningAMissingFileIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    AsyncFile r;
    // The dots in the expected text match any character, so the test holds whether the message
    // shows the path with backslashes or with slashes.
    EXPECT_EXIT(r.file_open("no\\such\\file.bin"), ::testing::ExitedWithCode(254),
                "Cannot open no.such.file.bin");
}
