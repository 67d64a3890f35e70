#pragma once
// The program's binary file. Two flags, given at every open, set the behaviour of the
// whole file: show_error decides whether failures are reported (fatal boxes for writes, a
// retry question for reads) or only returned, and framing makes every record carry its
// own size on the file, so a reader whose record layout grew or shrank since the file was
// written still reads it. Everything on the file is little-endian.
//
// Names are given as the game spells them ("RESOURCE\STD.SET") and go through the path
// resolver at every open; the name as given is what every message shows.
#include <cstdint>
#include <cstring>

class File {
public:
    static constexpr int MAX_NAME = 260;

    char file_name[MAX_NAME + 1] = {};
    int file_handle = -1; // -1: closed
    int32_t show_error = 0;
    uint8_t framed = 0;
    // Set by the caller after opening: a read that the end of the file cuts off fails.
    uint8_t strict_end = 0;
    // The size of a file opened only for reading, taken when it was opened: the readers bound
    // every record by it, and asking the system each time cost a call per field. -1 otherwise.
    int64_t read_only_size = -1;
    static constexpr int32_t BUFFER_SIZE = 64 * 1024;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File();

    // Each opening closes what the object still holds; a failure to open is fatal.
    int file_open(const char* name, int show_error = 1, int framed = 0);   // read, others may read
    int file_create(const char* name, int show_error = 1, int framed = 0); // write, truncated
    int file_append(const char* name, int show_error = 1, int framed = 0); // write, at the end
    int file_open_rw(const char* name, int show_error = 1, int framed = 0);
    void file_close();
    bool is_open() const { return file_handle >= 0; }
    // Reads of a file opened for reading, or writes of one opened for writing, go through a
    // buffer from now until it is closed (a file of many small records). `flush` writes what
    // is buffered; false when any buffered write did not reach the file.
    void set_buffered();
    // The same for a file just opened at its start for reading or writing: nothing to ask.
    // The buffer holds `capacity` bytes (at least BUFFER_SIZE): a file written through it goes
    // out in pieces of that size, each at a multiple of it from the start, and a file read
    // through it comes in by read calls of that size.
    void set_buffered_from_start(bool writing, int32_t capacity = BUFFER_SIZE);
    bool flush();
    // A file just opened at its start for reading only is read from a read-only mapping of
    // the whole file from now until it is closed: no copy through the system's read call, and
    // every read still bounded by the size the file had when it was opened. False, with
    // nothing changed, where it cannot be mapped (empty, not a regular file, too large): the
    // caller reads it as before.
    bool set_mapped();
    bool is_mapped() const { return map_base != nullptr; }
    // A file read through its mapping: the bytes from its position to its end, in place until
    // it is closed, and their count in `*n`; null (and 0) for a file read otherwise.
    const uint8_t* view_mapped_rest(int64_t* n) const {
        const int64_t at = map_pos < map_size ? map_pos : map_size;
        *n = map_base ? map_size - at : 0;
        return map_base ? map_base + at : nullptr;
    }
    // A file read through its buffer or its mapping: the next bytes in place, up to `want` (at
    // most BUFFER_SIZE), for a reader that takes many small records in place instead of a
    // read call each; `*have` says how many there are, fewer only at the file's end or after a
    // failed read. `skip_viewed` then moves past n of them (n <= *have). Null for a file read
    // neither way: its reader takes the bytes by `raw_read`.
    const uint8_t* view_buffered(int32_t want, int32_t* have) {
        if (map_base) {
            const int64_t at = map_pos < map_size ? map_pos : map_size;
            *have = map_size - at < want ? int32_t(map_size - at) : want;
            return map_base + at;
        }
        if (!io_buffer || io_writing) return nullptr;
        if (io_fill - io_pos < want) fill_view(want);
        *have = io_fill - io_pos < want ? io_fill - io_pos : want;
        return io_buffer + io_pos;
    }
    void skip_viewed(int32_t n) {
        if (map_base)
            map_pos += n;
        else
            io_pos += n;
    }

    // A file read through its buffer: the unread bytes the buffer holds; -1 for a file read
    // otherwise (mapped, unbuffered, or written).
    int32_t buffered_unread() const { return io_buffer && !io_writing ? io_fill - io_pos : -1; }

    int file_write(const void* data, uint32_t n);
    // A record that the read buffer already holds whole, with its exact size word on a framed
    // file (or 0, "as many as asked"), is copied from there: the framing's general path costs
    // more than the copy for the many small records of a save. Any other goes that way.
    int file_read(void* buffer, uint32_t n) {
        const uint32_t frame = framed ? 2 : 0;
        if (io_buffer && !io_writing && uint64_t(n) + frame <= uint32_t(io_fill - io_pos)) {
            const uint8_t* at = io_buffer + io_pos;
            uint16_t size = 0;
            if (framed) std::memcpy(&size, at, 2);
            if (size == 0 || size == n) {
                std::memcpy(buffer, at + frame, n);
                io_pos += int32_t(frame + n);
                return 1;
            }
        }
        return read_general(buffer, n);
    }
    int file_write_blocks(const void* data, int32_t count, int32_t size);
    int file_read_blocks(void* buffer, int32_t count, int32_t size);

    int file_put_short(int16_t value);
    int file_put_ushort(uint16_t value);
    int file_put_long(int32_t value);
    int16_t file_get_short();
    uint16_t file_get_ushort();
    int32_t file_get_long();

    int file_write_header(const void* data, int32_t n, const void* header);
    int file_read_header(void* data, int32_t* length_out, void* header_out = nullptr,
                         int32_t* total_out = nullptr);

    // whence: -1 or 0 from the start, 1 from the current position, 2 from the end.
    int32_t file_seek(int32_t offset, int whence);
    int32_t file_pos();
    int32_t file_size();
    static int file_delete(const char* name);

    int ask_retry_header(int32_t position);

    // The framing's view of the file (FileFraming).
    bool raw_read(void* buffer, int64_t n, int64_t* done);
    bool raw_write(const void* data, int64_t n);
    int64_t raw_pos();
    void raw_seek(int64_t position);
    bool retry_read(int64_t position);

private:
    uint8_t* io_buffer = nullptr;
    int64_t io_base = 0; // file offset of the buffer's first byte
    int32_t io_fill = 0; // bytes in the buffer
    int32_t io_capacity = BUFFER_SIZE;
    int32_t io_pos = 0;  // next byte to read
    uint8_t io_writing = 0;
    uint8_t io_failed = 0;
    // The mapping of a file read through `set_mapped`: its bytes, their count and the next
    // position to read (past the end after a seek there, as the system's position may be).
    const uint8_t* map_base = nullptr;
    int64_t map_size = 0;
    int64_t map_pos = 0;

    int read_general(void* buffer, uint32_t n);
    bool buffered_read(uint8_t* out, int64_t n, int64_t* done);
    void mapped_read(uint8_t* out, int64_t n, int64_t* done);
    void fill_view(int32_t want);
    bool buffered_write(const uint8_t* in, int64_t n);
    bool write_through(const uint8_t* in, int64_t n);
    int open_with(const char* name, int show_error, int framed, int flags, const char* fail_text);
    void write_failed();
    int put_value(const void* value, int n);
    int get_value(void* value, int n);
};
