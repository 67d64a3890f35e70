#pragma once
// Serves the background reads. Mode 0 reads inside the start call (synchronous); mode 1
// has one worker thread read the requests one at a time in priority order. Overlapped
// unbuffered reads are a facility of another system and not offered here: a manager set
// to that mode before its start runs the worker thread instead.
//
// Locks: `current_lock` guards the request being read, `queue_lock` the queue; when both
// are needed, `current_lock` comes first. The worker never touches Mem or the error boxes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class AsyncFile;

class AsyncFileMan {
public:
    static constexpr int32_t MODE_UNDECIDED = -1;
    static constexpr int32_t MODE_SYNC = 0;
    static constexpr int32_t MODE_THREAD = 1;
    static constexpr int32_t MODE_OVERLAPPED = 2;

    int32_t started = 0;
    int32_t mode = MODE_UNDECIDED;
    std::mutex queue_lock;
    AsyncFile* queue_tail = nullptr; // served from here: lowest priority value, first queued
    AsyncFile* queue_head = nullptr;
    std::mutex current_lock;
    AsyncFile* current = nullptr; // the request the worker reads; null when idle
    std::thread worker;
    std::atomic<int32_t> stopping{0};
    int read_handle = -1; // the worker's open file

    AsyncFileMan();
    AsyncFileMan(const AsyncFileMan&) = delete;
    AsyncFileMan& operator=(const AsyncFileMan&) = delete;
    ~AsyncFileMan();

    void start();
    void stop();
    bool threaded() const { return started && mode != MODE_SYNC; }

    void enqueue(AsyncFile* request);
    void cancel(AsyncFile* request);
    void requeue(AsyncFile* request, int32_t p);

private:
    // The worker's events, auto-reset: a wait takes the signal it ends on.
    std::mutex event_lock;
    std::condition_variable event_cv;
    bool new_request_event = false;
    bool request_done_event = false;
    bool stop_event = false;
    bool thread_ended_event = false;

    void signal(bool& event);
    void worker_main();
    void take_next();
    void unlink(AsyncFile* request);
    void link_before(AsyncFile* at, AsyncFile* request);
    void insert_by_priority(AsyncFile* request, int32_t p);
};

extern AsyncFileMan async_file_man;
