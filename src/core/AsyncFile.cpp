/*
 * Carries one read request from naming its source to a finished result. A naming call stores the
 * path and, for an archive member, its place in the archive; `file_read` then works out position,
 * length and buffer. With a worker thread the request goes to the manager's queue, otherwise it is
 * read before `file_read` returns, and both ways run `perform_read` and then `finish`.
 * `read_header` reads at once on the calling thread and leaves behind the position where the next
 * `file_read` starts.
 */
#include "core/AsyncFile.h"

#include "core/AsyncFileMan.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "platform/PathResolve.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Must run before another call can change `errno`.
uint8_t open_error() {
    return errno == ENOENT || errno == ENOTDIR ? AsyncFile::NOT_FOUND : AsyncFile::FAILED;
}

// Reads up to n bytes from pos on; the count read, or -1 on a failed read. A stream that
// cannot seek (a pipe) can still be read from its start.
int64_t read_at(int fd, void* buffer, int64_t n, int64_t pos) {
    if (::lseek(fd, pos, SEEK_SET) != pos && !(errno == ESPIPE && pos == 0)) return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t got = 0;
    while (got < n) {
        // A read may deliver less than asked, so the loop goes on until n bytes or the end of the
        // file; an interrupted read is simply repeated.
        ssize_t r = ::read(fd, out + got, size_t(n - got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += r;
    }
    return got;
}
} // namespace

AsyncFile::AsyncFile() {}

AsyncFile::~AsyncFile() {
    file_close();
}

int AsyncFile::file_open(const char* name, int no_check) {
    if (!name || std::strlen(name) > size_t(MAX_PATH_LEN) || (!no_check && !misc.is_file_exist(name))) {
        error_report.fatal("Cannot open %s", name ? name : "");
        return 0;
    }
    std::strcpy(path, name);
    source_kind = PLAIN_FILE;
    status = NAMED;
    return 1;
}

int AsyncFile::file_open_from_res_index(ResLx* archive, int32_t i) {
    if (!archive) {
        error_report.fatal("null pointer resourceFile in AsyncFile::file_open_from_res_index");
        return 0;
    }
    const ResLxEntry* entry = archive->get_entry(i);
    if (!entry) return 0; // no such member
    std::strcpy(path, archive->file_name);
    // Path, offset and size are copied, so the archive may be closed before the read starts, as
    // `file_open_from_res` does with its local one.
    member_offset = entry->offset;
    member_size = archive->get_data_size(i);
    source_kind = ARCHIVE_MEMBER;
    status = NAMED;
    return 1;
}

int AsyncFile::file_open_from_res(const char* archive_path, const char* member_name) {
    if (!archive_path || !misc.is_file_exist(archive_path)) {
        error_report.fatal("Cannot open %s", member_name ? member_name : "");
        return 0;
    }
    ResLx archive;
    archive.init(archive_path, false, false);
    int32_t i = archive.get_index(member_name ? member_name : "");
    // Index 0 stands for a name that was not found.
    int ok = i ? file_open_from_res_index(&archive, i) : 0;
    archive.deinit();
    return ok;
}

void AsyncFile::release_buffer() {
    // A caller's buffer is neither freed nor forgotten here.
    if (owns_buffer) std::free(buffer);
    if (owns_buffer) buffer = nullptr;
    owns_buffer = 0;
}

int AsyncFile::file_read(void* given, int32_t offset, int32_t len, Callback cb, void* user) {
    // A request still on its way is taken back before it is started again.
    if (status == QUEUED || status == READING) async_file_man.cancel(this);
    if (header_mode) {
        release_buffer();
        header_mode = 0;
    }
    // Passing the current buffer again keeps it, and its ownership, for reuse.
    if (given != buffer || !given) release_buffer();

    if (source_kind == ARCHIVE_MEMBER) {
        // A member of 1000 bytes read from offset 300 gives 700; an offset past its end gives 0. A
        // plain file keeps -1 until `perform_read` can ask for its size.
        if (len == -1) len = member_size - offset > 0 ? member_size - offset : 0;
        read_offset = member_offset + offset;
    } else {
        read_offset = offset;
    }
    length = len;
    if (given) {
        buffer = given;
    } else if (len >= 0) {
        // At least one byte is requested because `malloc(0)` may return null, which would look
        // like a lack of memory.
        buffer = std::malloc(len > 0 ? size_t(len) : 1);
        owns_buffer = 1;
        if (!buffer) error_report.out_of_memory();
    }

    bytes_read = 0;
    error = NO_ERROR;
    // The outcome fields are reset before the request is queued; afterwards the worker may already
    // have set them.
    done = 0;
    callback = cb;
    user_data = user;
    resolved_path = resolve_game_path(path);

    if (async_file_man.threaded()) {
        status = QUEUED;
        async_file_man.enqueue(this);
    } else {
        int handle = -1;
        finish(perform_read(handle));
    }
    return 1;
}

uint8_t AsyncFile::perform_read(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = ::open(resolved_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return open_error();
    uint8_t code = NO_ERROR;
    // After a header read the body position replaces the offset given to `file_read`.
    int64_t pos = body_offset > 0 ? body_offset : read_offset;
    if (length == -1) {
        struct stat st;
        // A 1000-byte file read from 48 leaves 952. A start past the end turns negative and fails,
        // as does a size that `length` cannot hold.
        int64_t size = fstat(handle, &st) == 0 ? int64_t(st.st_size) - pos : -1;
        if (size < 0 || size > INT32_MAX) {
            code = FAILED;
        } else {
            length = int32_t(size);
            if (!buffer) {
                buffer = std::malloc(size > 0 ? size_t(size) : 1);
                owns_buffer = buffer ? 1 : 0;
                if (!buffer) code = FAILED;
            }
        }
    }
    if (code == NO_ERROR) {
        int64_t got = read_at(handle, buffer, length, pos);
        // No bytes at position 0 counts as an empty file and succeeds. A short read also succeeds,
        // so the owner has to look at `bytes_read`.
        if (got < 0)
            code = open_error();
        else if (got == 0 && pos != 0) // nothing at a position inside or past the end
            code = FAILED;
        else
            bytes_read = int32_t(got);
    }
    ::close(handle);
    handle = -1;
    return code;
}

void AsyncFile::finish(uint8_t error_code) {
    error = error_code;
    status = FINISHED;
    // `done` is set last, with release order, so a thread that sees it also sees the error, the
    // status and the data.
    done.store(1, std::memory_order_release);
}

int AsyncFile::read_header(void* given, Callback cb, void* user) {
    if (status == QUEUED || status == READING) async_file_man.cancel(this);
    priority = DEFAULT_PRIORITY;
    callback = cb;
    user_data = user;
    bytes_read = 0;
    done = 0;
    if (source_kind == ARCHIVE_MEMBER) {
        // An archive member has no header read: it finishes at once with 0 bytes and no error.
        finish(NO_ERROR);
        return 1;
    }
    if (given != buffer || !given) release_buffer();
    const std::string resolved = resolve_game_path(path);
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        finish(open_error());
        return 1;
    }
    uint16_t total = 0;
    uint8_t code = FAILED;
    // The record's first two bytes hold its whole length, themselves included. It is then read
    // again from 0, so the buffer contains them too.
    if (read_at(fd, &total, 2, 0) == 2 && total >= 10) {
        buffer = given ? given : std::malloc(total);
        owns_buffer = given ? 0 : 1;
        if (buffer && read_at(fd, buffer, total, 0) == total) {
            bytes_read = total;
            body_offset = total;
            header_mode = 1;
            code = NO_ERROR;
        }
    }
    ::close(fd);
    finish(code);
    return 1;
}

void AsyncFile::set_priority(int32_t p) {
    // `requeue` compares p with the old priority, so the new value is stored only afterwards.
    if (async_file_man.threaded()) async_file_man.requeue(this, p);
    priority = p;
}

void AsyncFile::file_close() {
    // The cancel comes before the release, so the worker is no longer writing into the buffer when
    // it is freed.
    if (async_file_man.threaded() && !done && (status == QUEUED || status == READING))
        async_file_man.cancel(this);
    release_buffer();
    status = IDLE;
}
