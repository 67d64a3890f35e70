#pragma once
// One background read: a file (or a member of a resource archive) to read with a buffer,
// an offset and a length. The owner starts it on the game thread, polls `done` once per
// frame, and then uses `buffer` and `bytes_read` (or calls `callback` itself) on the game
// thread. The request and its buffers come from the runtime heap, never from Mem, since
// the loader's worker thread touches them.
#include <atomic>
#include <cstdint>
#include <string>

class ResLx;

class AsyncFile {
public:
    using Callback = void (*)(void* user_data, void* buffer, int32_t bytes_read);

    enum Status : uint8_t { IDLE = 0, NAMED = 1, QUEUED = 2, READING = 3, FINISHED = 4 };
    enum Error : uint8_t { NO_ERROR = 0, NOT_FOUND = 1, FAILED = 2 };
    enum SourceKind : uint8_t { PLAIN_FILE = 0, ARCHIVE_MEMBER = 1 };
    static constexpr int MAX_PATH_LEN = 260;
    static constexpr int32_t DEFAULT_PRIORITY = 100;

    char path[MAX_PATH_LEN + 1] = {}; // for an archive member, the archive
    std::atomic<uint8_t> status{IDLE};
    uint8_t source_kind = PLAIN_FILE;
    std::atomic<uint8_t> done{0}; // set with status FINISHED, well or not
    uint8_t error = NO_ERROR;
    uint8_t owns_buffer = 0;
    void* buffer = nullptr;
    int32_t member_offset = 0;
    int32_t member_size = 0;
    int32_t read_offset = 0; // file position of the first byte
    int32_t length = 0;      // -1: to the end of the file or member
    int32_t bytes_read = 0;
    int32_t priority = DEFAULT_PRIORITY; // lower values first
    Callback callback = nullptr;
    void* user_data = nullptr;
    AsyncFile* queue_prev = nullptr; // towards the head of the manager's queue
    AsyncFile* queue_next = nullptr; // towards the tail, where requests are served
    int32_t queued = 0;
    uint8_t header_mode = 0;
    int32_t body_offset = 0; // position right after a header record; 0 when none

    AsyncFile();
    AsyncFile(const AsyncFile&) = delete;
    AsyncFile& operator=(const AsyncFile&) = delete;
    ~AsyncFile();

    // Names a plain file; unless no_check, a missing file is fatal.
    int file_open(const char* name, int no_check = 0);
    // Names member i of an open archive.
    int file_open_from_res_index(ResLx* archive, int32_t i);
    // Names a member by archive and member name; 0 when the member is absent.
    int file_open_from_res(const char* archive_path, const char* member_name);
    // Starts the read. Without a buffer the request allocates (and owns) one.
    int file_read(void* buffer, int32_t offset, int32_t length, Callback callback = nullptr,
                  void* user_data = nullptr);
    // Reads the header record at the start of a plain file now; a later file_read starts
    // right behind it.
    int read_header(void* buffer, Callback callback = nullptr, void* user_data = nullptr);
    void set_priority(int32_t p);
    // Cancels the request (waiting for a read in progress), releases an owned buffer.
    void file_close();

    // The read itself, on whichever thread serves the request: no Mem, no boxes. Returns
    // the error code for finish().
    uint8_t perform_read(int& handle);
    // Records the outcome: error, status FINISHED and done.
    void finish(uint8_t error_code);

private:
    std::string resolved_path; // resolved on the game thread, read by the worker

    void release_buffer();
};
