#pragma once
// The reading side of File over a memory image: a whole file read at once, a caller's
// memory block, or a slice of an open File or FileMem read in one piece. It reads with
// the same operations, framing and flags as File, so a loader can be handed either.
//
// Forms: image (`read_ptr` set: reads work on the image and never fail; a read past the
// end gives what remains), pass-through (`read_ptr` null and a parent set: every call goes
// to the parent), closed (neither).
//
// A slice keeps its parent consistent: the parent is back where the slice began right
// after it is taken, and moves on by exactly the bytes consumed when the slice is closed.
//
// A pass-through over a File read through its buffer or its mapping takes what it reads in
// place from the bytes the File holds, as the File would, and hands the File every read that
// runs past them; the File is then moved on past what was read (at every call that goes to
// it, and at the close). Every answer, byte and position is the File's own.
#include <cstdint>
#include <cstring>

class File;

// The in-place side of a pass-through: the File's next bytes, read from where they lie.
struct FileWindow {
    // Bytes asked of the File at a time: a read past them is the File's own read.
    static constexpr int32_t WANT = 16 * 1024;

    File* file = nullptr;
    const uint8_t* begin = nullptr;
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
    int64_t base = 0; // the File's position of `begin`
    uint8_t framed = 0;
    uint8_t strict_end = 0;

    // False, with nothing taken, for a File read neither through its buffer nor its mapping.
    bool open(File* f);
    // The File moves past what was read.
    void close();
    // The File moves past what was read; the window is taken again after the File's call.
    void sync();
    void take();

    bool raw_read(void* out, int64_t n, int64_t* done) {
        if (n > end - at) return read_past(out, n, done);
        std::memcpy(out, at, size_t(n));
        at += n;
        *done = n;
        return true;
    }
    // A read that runs past the bytes in place: the File's own.
    bool read_past(void* out, int64_t n, int64_t* done);
    int64_t raw_pos() const { return base + (at - begin); }
    void raw_seek(int64_t position);
    bool retry_read(int64_t position);
    template <class T> T get(T (File::*slow)());
    int32_t seek(int32_t offset, int whence);
};

class FileMem {
public:
    static constexpr int MAX_NAME = 260;

    char file_name[MAX_NAME + 1] = {};
    uint8_t framed = 0;
    uint8_t show_error = 0;
    uint8_t owns_buffer = 0;
    const uint8_t* read_ptr = nullptr;
    const uint8_t* buffer = nullptr;
    int32_t size = 0;
    File* parent_file = nullptr;
    FileMem* parent_mem = nullptr;
    FileWindow window; // its file set only in a pass-through over a buffered or mapped File
    // A large file opened by name is read in place from a read-only mapping of it, which this
    // File holds until the close; null otherwise.
    File* mapped_file = nullptr;
    static constexpr int32_t MAP_AT_LEAST = 256 * 1024;

    FileMem() = default;
    FileMem(const FileMem&) = delete;
    FileMem& operator=(const FileMem&) = delete;
    ~FileMem();

    int file_open(const char* name, int show_error = 1, int framed = 0);
    int file_open_mem(const void* block, int32_t size, int show_error = 1, int framed = 0);
    int file_open_from_file(File* file, int32_t n);
    int file_open_from_mem_file(FileMem* parent, int32_t n);
    int file_open_direct(File* file);
    void file_close();

    int file_read(void* out, uint32_t n);
    int file_read_blocks(void* out, int32_t count, int32_t size);
    int16_t file_get_short();
    uint16_t file_get_ushort();
    int32_t file_get_long();
    int file_read_header(void* data, int32_t* length_out, void* header_out = nullptr,
                         int32_t* total_out = nullptr);

    int32_t file_size();
    int32_t file_pos();
    int32_t file_seek(int32_t offset, int whence);

    int read_mem(void* out, int32_t n, int32_t* done_out);

    // The framing's view of the image (FileFraming).
    bool raw_read(void* out, int64_t n, int64_t* done);
    int64_t raw_pos() const { return read_ptr - buffer; }
    void raw_seek(int64_t position) { read_ptr = buffer + position; }
    bool retry_read(int64_t) { return false; }

private:
    bool is_image() const { return read_ptr != nullptr; }
    bool is_pass_through() const { return !read_ptr && (parent_file || parent_mem); }
    void take_name(const char* name, int show_error, int framed);
    void take_image(const uint8_t* bytes, int32_t n, bool owned);
    template <class T> T get_value();
    template <class P> int open_slice(P* parent, int32_t n);
};
