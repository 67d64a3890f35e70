#include "save/SaveFileIo.h"

#include "core/File.h"
#include "core/LzwCoder.h"
#include "platform/PathResolve.h"
#include "shell/ProgramEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace save_io {
namespace {
constexpr uint8_t MARKER_BYTES[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};
constexpr uint8_t MAGIC_BYTES[6] = {0x04, 0x00, 'M', 'S', 'a', 'v'};
// No save comes near this; a stream that claims more is damage.
constexpr int32_t MAX_EXPANDED = 256 << 20;
// A save is written in pieces of this size (see File::set_buffered_from_start).
constexpr int32_t WRITE_PIECE = 1 << 20;
// A whole save is read in pieces of this size: few read calls, and a buffer small enough to
// stay in the processor's cache while its records are taken from it. A mapping of the file
// was tried and costs more: each few pages touched are a fault, and the unmapping at close
// another pass over the page tables, which a busy or virtual machine makes far dearer than
// the copy of the read calls (a played sandbox save loaded 2 to 4 times slower mapped).
constexpr int32_t WHOLE_READ_PIECE = 256 << 10;

bool write_all(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        const ssize_t r = ::write(fd, data, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        data += r;
        n -= size_t(r);
    }
    return true;
}

bool write_fd_and_close(int fd, const std::vector<uint8_t>& bytes) {
    bool ok = write_all(fd, bytes.data(), bytes.size());
    ok = ::fdatasync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}
} // namespace

std::string full_path(const char* name) {
    return resolve_game_path((std::string(save_folder) + name).c_str());
}

namespace {
bool open_as(File& file, const std::string& path, bool create, bool whole, const char* shown_name) {
    file.file_close();
    const int flags = create ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) return false;
    std::snprintf(file.file_name, sizeof file.file_name, "%s", shown_name ? shown_name : path.c_str());
    file.file_handle = fd;
    file.read_only_size = create ? -1 : int64_t(st.st_size);
    file.show_error = 0;
    file.framed = 1;
    file.strict_end = 1;
    file.set_buffered_from_start(create, create ? WRITE_PIECE : whole ? WHOLE_READ_PIECE : File::BUFFER_SIZE);
    return true;
}
} // namespace

bool open(File& file, const std::string& path, bool create, const char* shown_name) {
    return open_as(file, path, create, false, shown_name);
}

bool open_whole(File& file, const std::string& path, const char* shown_name) {
    return open_as(file, path, false, true, shown_name);
}

bool open_whole_save(File& file, const char* name) {
    // The resolver gives a name that exists as it is spelled (backslashes made slashes) as it
    // is: a save that opens so is the file it names, without the resolver's status call.
    std::string spelled = std::string(save_folder) + name;
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    return open_as(file, spelled, false, true, name) || open_whole(file, full_path(name), name);
}

bool finish(File& file, bool durable) {
    if (!file.is_open()) return false;
    const bool ok = file.flush() && (!durable || ::fdatasync(file.file_handle) == 0);
    file.file_close();
    return ok;
}

bool read_whole(const std::string& path, std::vector<uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // No save comes near the limit; a larger file is not taken into memory.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_EXPANDED;
    out.clear();
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0)
                ok = false;
            else
                got += size_t(r);
        }
    }
    ::close(fd);
    return ok;
}

bool write_atomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".TMP";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (!write_fd_and_close(fd, bytes) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::vector<uint8_t> bytes;
    return read_whole(from, bytes) && write_atomic(to, bytes);
}

bool expand(const std::vector<uint8_t>& codes, std::vector<uint8_t>& out) {
    if (codes.empty() || codes.size() > size_t(INT32_MAX)) return false;
    auto coder = std::make_unique<LzwCoder>();
    // The stream must end with the file, as a plain save does: when it still ends without
    // the file's last byte, something follows it.
    if (codes.size() > 1 && coder->expand(codes.data(), int32_t(codes.size() - 1)) >= 0) return false;
    const int32_t n = coder->expand(codes.data(), int32_t(codes.size()));
    if (n <= 0 || n > MAX_EXPANDED) return false;
    out.resize(size_t(n));
    return coder->expand(codes.data(), int32_t(codes.size()), out.data(), n) == n;
}

bool starts_with_magic(const std::vector<uint8_t>& bytes) {
    return starts_with_magic(bytes.data(), bytes.size());
}

bool starts_with_magic(const uint8_t* bytes, size_t size) {
    return size >= sizeof MAGIC_BYTES && std::memcmp(bytes, MAGIC_BYTES, sizeof MAGIC_BYTES) == 0;
}

std::string write_temporary(const std::vector<uint8_t>& bytes) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/morvanta-save-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    if (!write_fd_and_close(fd, bytes)) {
        std::remove(path.c_str());
        return {};
    }
    return path;
}

bool Walker::chunk(uint32_t n, uint8_t* into) {
    if (size - pos < 2) return false;
    const uint16_t stored = uint16_t(bytes[pos] | (bytes[pos + 1] << 8));
    const size_t length = stored == 0 ? n : stored;
    if (size - pos - 2 < length) return false;
    if (into) {
        std::memset(into, 0, n);
        std::memcpy(into, bytes + pos + 2, std::min<size_t>(n, length));
    }
    pos += 2 + length;
    return true;
}

bool Walker::markers(int32_t count) {
    const uint8_t* end = bytes + size;
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* at = bytes + pos;
        // The C library's search takes megabytes of section bytes at memory speed.
        if (k > 0) {
            const void* found = ::memmem(at, size_t(end - at), MARKER_BYTES, sizeof MARKER_BYTES);
            at = found ? static_cast<const uint8_t*>(found) : end;
        }
        if (size_t(end - at) < sizeof MARKER_BYTES || std::memcmp(at, MARKER_BYTES, sizeof MARKER_BYTES) != 0)
            return false;
        pos = size_t(at - bytes) + sizeof MARKER_BYTES;
    }
    return pos == size;
}
} // namespace save_io
