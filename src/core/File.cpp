/*
 * Moves records and single values between memory and a binary file by one of three routes: plain
 * system calls, one buffer that serves either reading or writing, or a read-only mapping. An open
 * sets the handle and flags, after which a buffer or a mapping may be chosen, but not both;
 * closing drops it. Apart from the inline paths in the header, data passes through raw_read and
 * raw_write, which pick the route, while raw_pos and raw_seek keep one logical position for all
 * three. Size words are written here, and records that carry them are read back through
 * FileFraming.
 */
#include "core/File.h"

#include "core/ErrorReport.h"
#include "core/FileFraming.h"
#include "platform/PathResolve.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Retry questions are formatted into buffers of this size; a longer name is cut.
constexpr int QUESTION_SIZE = 100;

// The cut falls on the end of the whole question, at 99 characters. "Error reading file " and ",
// Retry ?" take 28 of them, so there a name of up to 71 characters leaves the question whole.
bool ask_question(const char* before, const char* name, const char* after) {
    std::string full = std::string(before) + name + after;
    if (full.size() >= size_t(QUESTION_SIZE)) full.resize(QUESTION_SIZE - 1);
    return msg_box.ask(full.c_str()) != 0;
}
} // namespace

File::~File() {
    file_close();
}

int File::open_with(const char* name, int show_error_flag, int framed_flag, int flags,
                    const char* fail_text) {
    // Checked before file_close, so a refused name leaves the file already held open. MAX_NAME
    // characters still fit, as file_name has one more byte for the terminator.
    if (!name || std::strlen(name) > size_t(MAX_NAME)) {
        error_report.fatal("File : file name is too long.");
        return 0;
    }
    file_close();
    std::strcpy(file_name, name);
    show_error = show_error_flag;
    framed = uint8_t(framed_flag);
    strict_end = 0;

    // A name that opens as it is spelled is the file the resolver would give, after a status
    // call of its own: only a name that does not open goes through the resolver, and so does a
    // file that may be made, which must take the spelling of one there in another case.
    std::string path;
    int fd = -1;
    if (!(flags & O_CREAT)) {
        path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    }
    if (fd < 0) {
        // For a file that may be made, path is still empty here, so the resolved name is the first
        // one tried. Otherwise an equal name has just failed and is not tried again.
        const std::string resolved = resolve_game_path(name);
        if (resolved != path) fd = ::open(resolved.c_str(), flags | O_CLOEXEC, 0644);
    }
    struct stat st {};
    if (fd >= 0) {
        // The system lets a directory be opened for reading, so the type is checked after the open
        // and a directory counts as a failure.
        if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        // fatal comes back only when another report is already up; the caller then gets 0 and the
        // object stays closed, since file_close ran above.
        error_report.fatal(fail_text, file_name);
        return 0;
    }
    file_handle = fd;
    read_only_size = (flags & O_ACCMODE) == O_RDONLY ? int64_t(st.st_size) : -1;
    return 1;
}

int File::file_open(const char* name, int show_error_flag, int framed_flag) {
    return open_with(name, show_error_flag, framed_flag, O_RDONLY, "Error opening file %s.");
}

int File::file_create(const char* name, int show_error_flag, int framed_flag) {
    return open_with(name, show_error_flag, framed_flag, O_WRONLY | O_CREAT | O_TRUNC,
                     "Error creating file %s");
}

// The end is reached by a seek and not by O_APPEND, so a later file_seek can go back and write
// over earlier bytes.
int File::file_append(const char* name, int show_error_flag, int framed_flag) {
    if (!open_with(name, show_error_flag, framed_flag, O_WRONLY | O_CREAT, "Error appending file %s."))
        return 0;
    ::lseek(file_handle, 0, SEEK_END);
    return 1;
}

int File::file_open_rw(const char* name, int show_error_flag, int framed_flag) {
    return open_with(name, show_error_flag, framed_flag, O_RDWR, "Error opening file %s.");
}

// Pending buffered bytes must go out while the handle is still open, so the flush comes before the
// close. Pointers taken from view_mapped_rest or view_buffered end here. Calling it on a closed
// object does nothing harmful, and open_with relies on that.
void File::file_close() {
    if (map_base) {
        ::munmap(const_cast<uint8_t*>(map_base), size_t(map_size));
        map_base = nullptr;
        map_size = map_pos = 0;
    }
    if (io_buffer) {
        if (io_writing) flush();
        delete[] io_buffer;
        io_buffer = nullptr;
    }
    io_fill = io_pos = 0;
    io_failed = 0;
    if (file_handle >= 0) ::close(file_handle);
    file_handle = -1;
    read_only_size = -1;
}

bool File::set_mapped() {
    // read_only_size is -1 for a file that can be written and 0 for an empty one, so this one test
    // turns both away.
    if (file_handle < 0 || io_buffer || map_base || read_only_size <= 0) return false;
    struct stat st {};
    // The size is asked again because reads are bounded by the one taken at opening; if the file
    // has changed length since, the mapping is refused.
    if (::fstat(file_handle, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != read_only_size) return false;
    // The pages come in as they are read; a save written in large pieces keeps them together,
    // so the system takes them in few steps.
    void* at = ::mmap(nullptr, size_t(read_only_size), PROT_READ, MAP_PRIVATE, file_handle, 0);
    if (at == MAP_FAILED) return false;
    map_base = static_cast<const uint8_t*>(at);
    map_size = read_only_size;
    map_pos = 0;
    return true;
}

void File::set_buffered() {
    if (file_handle < 0 || io_buffer || map_base) return;
    const int mode = ::fcntl(file_handle, F_GETFL) & O_ACCMODE;
    // One buffer holds either unread or unwritten bytes, with io_writing fixed for its life, so a
    // file open both ways stays unbuffered.
    if (mode == O_RDWR) return;
    set_buffered_from_start(mode == O_WRONLY);
    // Replaces the 0 set by set_buffered_from_start: after file_append, for example, the position
    // is already the end of the file, and raw_pos counts from io_base.
    io_base = ::lseek(file_handle, 0, SEEK_CUR);
}

void File::set_buffered_from_start(bool writing, int32_t capacity) {
    if (file_handle < 0 || io_buffer || map_base) return;
    io_writing = writing ? 1 : 0;
    io_capacity = std::max(capacity, BUFFER_SIZE);
    io_buffer = new uint8_t[size_t(io_capacity)];
    io_base = 0;
    io_fill = io_pos = 0;
    io_failed = 0;
}

// The system may take fewer bytes than offered, so the loop goes on from what was put. A result of
// 0 counts as failure, or the loop could spin without progress.
bool File::write_through(const uint8_t* in, int64_t n) {
    int64_t put = 0;
    while (put < n) {
        ssize_t r = ::write(file_handle, in + put, size_t(n - put));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        put += r;
    }
    return true;
}

// io_failed stays set until the file is closed or buffered anew, so a failure met while the buffer
// was emptied during an earlier write is still reported by a later flush. The buffer is emptied
// even then, and its bytes are not tried again.
bool File::flush() {
    if (!io_buffer || !io_writing) return true;
    if (io_fill > 0 && !io_failed) {
        if (!write_through(io_buffer, io_fill)) io_failed = 1;
        io_base += io_fill;
    }
    io_fill = 0;
    return !io_failed;
}

bool File::buffered_write(const uint8_t* in, int64_t n) {
    // The buffer goes out only when full, so the file is written in equal pieces at multiples
    // of its size: the system keeps a large piece's pages together, and a reader that maps
    // the file later takes them in far fewer steps.
    while (n > 0) {
        if (io_failed) return false;
        // Flushing waits until a further byte needs room. With a capacity of 65536 and 65000 bytes
        // held, a write of 1000 copies 536, flushes the full piece and starts the next with 464; a
        // last partial piece waits for flush, a seek, file_size or the close.
        if (io_fill == io_capacity && !flush()) return false;
        const int32_t take = int32_t(std::min<int64_t>(n, io_capacity - io_fill));
        std::memcpy(io_buffer + io_fill, in, size_t(take));
        io_fill += take;
        in += take;
        n -= take;
    }
    return true;
}

// Returns false only on a system error, with `*done` telling how much arrived before it; at the
// end of the file it returns true with `*done` below n.
bool File::buffered_read(uint8_t* out, int64_t n, int64_t* done) {
    int64_t got = 0;
    while (got < n) {
        if (io_pos == io_fill) {
            // The spent bytes are added to io_base before the buffer is emptied, so io_base +
            // io_pos remains the logical position. The direct path adds its bytes to io_base for
            // the same reason, as they never enter the buffer.
            io_base += io_fill;
            io_pos = io_fill = 0;
            // What is still wanted would fill half the buffer or more: it comes straight into
            // the caller's memory, as through the buffer it would be copied once more (a
            // saved city's map is a record of hundreds of kilobytes).
            const bool direct = n - got >= io_capacity / 2;
            const ssize_t r = direct ? ::read(file_handle, out + got, size_t(n - got))
                                     : ::read(file_handle, io_buffer, size_t(io_capacity));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                *done = got;
                return false;
            }
            if (r == 0) break; // end of file: a short read still succeeds
            if (direct) {
                got += r;
                io_base += r;
                continue;
            }
            io_fill = int32_t(r);
        }
        const int64_t take = std::min<int64_t>(n - got, io_fill - io_pos);
        std::memcpy(out + got, io_buffer + io_pos, size_t(take));
        io_pos += int32_t(take);
        got += take;
    }
    *done = got;
    return true;
}

// Makes at least `want` bytes lie together in the buffer. With io_fill 65536, io_pos 65500 and
// want 100, the last 36 bytes move to the front, io_base grows by 65500 and the read asks for all
// 65500 free bytes, not just the missing 64.
void File::fill_view(int32_t want) {
    // The unread bytes move to the buffer's start, and the rest of it is filled behind them.
    const int32_t left = io_fill - io_pos;
    if (io_pos > 0) {
        std::memmove(io_buffer, io_buffer + io_pos, size_t(left));
        io_base += io_pos;
        io_fill = left;
        io_pos = 0;
    }
    want = std::min(want, io_capacity);
    while (io_fill < want) {
        const ssize_t r = ::read(file_handle, io_buffer + io_fill, size_t(io_capacity - io_fill));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return; // the end of the file, or a failure the reader's raw_read meets again
        io_fill += int32_t(r);
    }
}

void File::mapped_read(uint8_t* out, int64_t n, int64_t* done) {
    // A seek may have left map_pos past the end; nothing is left then, and the position stays
    // where it is. With 100 bytes mapped and map_pos at 90, a request for 20 gives 10.
    const int64_t left = map_pos < map_size ? map_size - map_pos : 0;
    const int64_t take = n < left ? n : left; // the end of the file: a short read still succeeds
    if (take > 0) std::memcpy(out, map_base + map_pos, size_t(take));
    map_pos += take;
    *done = take;
}

// ----- raw access -----

bool File::raw_read(void* buffer, int64_t n, int64_t* done) {
    auto* out = static_cast<uint8_t*>(buffer);
    if (map_base) {
        mapped_read(out, n, done);
        return true;
    }
    if (io_buffer && !io_writing) return buffered_read(out, n, done);
    int64_t got = 0;
    while (got < n) {
        ssize_t r = ::read(file_handle, out + got, size_t(n - got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *done = got;
            return false;
        }
        if (r == 0) break; // end of file: a short read still succeeds
        got += r;
    }
    *done = got;
    return true;
}

bool File::raw_write(const void* data, int64_t n) {
    auto* in = static_cast<const uint8_t*>(data);
    if (io_buffer && io_writing) return buffered_write(in, n);
    return write_through(in, n);
}

// The descriptor's own position is no use on a buffered file: it runs ahead of the reader by the
// unread bytes and lags behind the writer by the unwritten ones.
int64_t File::raw_pos() {
    if (map_base) return map_pos;
    if (io_buffer) return io_base + (io_writing ? io_fill : io_pos);
    return ::lseek(file_handle, 0, SEEK_CUR);
}

void File::raw_seek(int64_t position) {
    if (map_base) {
        if (position >= 0) map_pos = position; // as the system refuses a negative position
        return;
    }
    if (io_buffer) {
        // A target inside the bytes already held only moves io_pos. With io_base 65536 and a full
        // buffer of 65536, position 70000 gives io_pos 4464 and no system call.
        if (!io_writing && position >= io_base && position <= io_base + io_fill) {
            io_pos = int32_t(position - io_base);
            return;
        }
        // Pending writes belong at the old position, so they go out before the descriptor moves.
        // For a reader this does nothing.
        flush();
        io_base = position;
        io_fill = io_pos = 0;
    }
    ::lseek(file_handle, position, SEEK_SET);
}

// True means that the user chose to retry and the position is back at the start of the failed
// read, so the caller can repeat it whole.
bool File::retry_read(int64_t position) {
    if (!show_error) return false;
    if (!ask_question("Error reading file ", file_name, ", Retry ?")) return false;
    raw_seek(position);
    return true;
}

void File::write_failed() {
    if (show_error) error_report.fatal("Error writing file %s", file_name);
}

// ----- records -----

int File::file_write(const void* data, uint32_t n) {
    // The size word holds 16 bits. A longer record is marked 0, which the reading side takes as
    // "as many as asked", so 70000 bytes are written behind a 0.
    if (framed && !file_put_ushort(n > 0xFFFF ? 0 : uint16_t(n))) return 0;
    if (raw_write(data, n)) return 1;
    write_failed();
    return 0;
}

int File::read_general(void* buffer, uint32_t n) {
    return FileFraming::read_record(*this, buffer, n);
}

int File::file_write_blocks(const void* data, int32_t count, int32_t size) {
    if (framed) {
        bool ok;
        // Two zero words announce that count and size follow as 32-bit values, so 70000 blocks of
        // 4 get 12 bytes in front instead of 4. A true 0 by 0 takes the wide form too, or its
        // words would look like that mark with no values behind it.
        if (count > 0xFFFF || size > 0xFFFF || count < 0 || size < 0 || (count == 0 && size == 0)) {
            const uint16_t zero[2] = {0, 0};
            const int32_t wide[2] = {count, size};
            ok = raw_write(zero, 4) && raw_write(wide, 8);
        } else {
            const uint16_t words[2] = {uint16_t(count), uint16_t(size)};
            ok = raw_write(words, 4);
        }
        if (!ok) {
            write_failed();
            return 0;
        }
    }
    // The product is taken in 64 bits, as two 32-bit factors can pass the 32-bit range.
    if (count > 0 && size > 0 && !raw_write(data, int64_t(count) * size)) {
        write_failed();
        return 0;
    }
    return 1;
}

int File::file_read_blocks(void* buffer, int32_t count, int32_t size) {
    return FileFraming::read_blocks(*this, buffer, count, size);
}

// ----- values -----

int File::put_value(const void* value, int n) {
    if (raw_write(value, n)) return 1;
    write_failed();
    return 0;
}

// A value cut off by the end of the file succeeds unless strict_end is set. The getters start from
// zero, so a long with only the bytes 01 02 left reads as 0x0201. A failure here is fatal when
// errors are shown, with no retry question.
int File::get_value(void* value, int n) {
    int64_t done = 0;
    if (raw_read(value, n, &done) && !(strict_end && done < n)) return 1;
    if (show_error) error_report.fatal("Error reading file %s", file_name);
    return 0;
}

int File::file_put_short(int16_t value) {
    return put_value(&value, 2);
}
int File::file_put_ushort(uint16_t value) {
    return put_value(&value, 2);
}
int File::file_put_long(int32_t value) {
    return put_value(&value, 4);
}

int16_t File::file_get_short() {
    int16_t v = 0;
    return get_value(&v, 2) ? v : 0;
}

uint16_t File::file_get_ushort() {
    uint16_t v = 0;
    return get_value(&v, 2) ? v : 0;
}

int32_t File::file_get_long() {
    int32_t v = 0;
    return get_value(&v, 4) ? v : 0;
}

// ----- header records -----

int File::file_write_header(const void* data, int32_t n, const void* header) {
    // A retry must write the whole record again from its first byte, so the start is kept for
    // ask_retry_header to seek back to.
    const int64_t p0 = raw_pos();
    for (;;) {
        // The length word counts itself, the 8 header bytes and the data: 20 bytes of data give
        // 30.
        const uint16_t total = uint16_t(n + 10);
        bool ok = raw_write(&total, 2) && raw_write(header, 8);
        if (ok && n > 0 && data) ok = raw_write(data, n);
        if (ok) return 1;
        if (!show_error || !ask_retry_header(int32_t(p0))) return 0;
    }
}

int File::file_read_header(void* data, int32_t* length_out, void* header_out, int32_t* total_out) {
    return FileFraming::read_header(*this, data, length_out, header_out, total_out);
}

// Asks whatever show_error says, so the caller tests that flag first.
int File::ask_retry_header(int32_t position) {
    if (!ask_question("Error reading/writing the header of file ", file_name, ", Retry ?")) return 0;
    raw_seek(position);
    return 1;
}

// ----- position -----

int32_t File::file_seek(int32_t offset, int whence) {
    if (io_buffer || map_base) {
        // The size goes through uint32_t because file_size returns it in a signed 32-bit value: a
        // file of 3 GB comes back negative there and is made whole again here.
        const int64_t from = whence == 1 ? raw_pos() : whence == 2 ? int64_t(uint32_t(file_size())) : 0;
        raw_seek(from + offset);
        return int32_t(from + offset);
    }
    int how = SEEK_SET;
    if (whence == 1) how = SEEK_CUR;
    if (whence == 2) how = SEEK_END;
    return int32_t(::lseek(file_handle, offset, how));
}

int32_t File::file_pos() {
    return int32_t(raw_pos());
}

int32_t File::file_size() {
    if (read_only_size >= 0) return int32_t(uint32_t(read_only_size));
    // Buffered bytes are not yet part of the size the system knows, so they are written out before
    // it is asked.
    if (io_buffer && io_writing) flush();
    struct stat st;
    if (file_handle < 0 || fstat(file_handle, &st) != 0) return 0;
    return int32_t(uint32_t(st.st_size));
}

// Goes through the same resolver as the opens, so a name in the game's spelling is accepted here
// too.
int File::file_delete(const char* name) {
    const std::string path = resolve_game_path(name);
    return ::unlink(path.c_str()) == 0 ? 1 : 0;
}
