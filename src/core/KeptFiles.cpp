/*
 * Files are identified by a stamp made from their status, and their whole bytes are kept in one
 * cache under the resolved path. `kept_file_bytes` takes the stamp, asks the cache, and reads the
 * disk only on a miss. Each cache registers its own emptying function, so `forget_kept_files`
 * needs no list of caches.
 */
#include "core/KeptFiles.h"

#include "platform/PathResolve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileStamp stamp_of_status(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    s.size = int64_t(st.st_size);
    // Seconds and nanoseconds join in one number: 5 s and 20 ns become 5000000020. This tells
    // apart two changes within one second.
    s.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.ctime_ns = int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return s;
}

FileStamp stamp_game_path(const char* path) {
    struct stat st;
    if (!path || !*path || !stat_game_path(path, st)) return FileStamp{};
    return stamp_of_status(st);
}

namespace {
std::vector<void (*)()>& forgets() {
    static auto* list = new std::vector<void (*)()>; // lives as long as the caches it empties
    return *list;
}

using Bytes = const std::vector<uint8_t>;

// The first call creates the cache and registers its emptying, once. It holds up to 64 files and
// 64 MiB.
KeptCache<Bytes>& kept_bytes() {
    static auto* kept = [] {
        on_forget_kept_files([] { kept_bytes().clear(); });
        return new KeptCache<Bytes>(64, int64_t(64) << 20);
    }();
    return *kept;
}

// The whole file at a resolved path, or false when it cannot be read whole.
bool read_all(const std::string& path, int64_t size, std::vector<uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.resize(size_t(size));
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out.data() + done, size_t(size - done));
        // An error or an early end of file stops the loop; `done` then falls short and the partial
        // bytes are refused.
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    return done == size;
}
} // namespace

void forget_kept_files() {
    for (void (*forget)() : forgets())
        forget();
}

void on_forget_kept_files(void (*forget)()) {
    forgets().push_back(forget);
}

std::shared_ptr<Bytes> kept_file_bytes(const char* path, int64_t max_size) {
    struct stat st;
    std::string resolved;
    if (!path || !*path || !stat_game_path(path, st, &resolved) || !S_ISREG(st.st_mode) ||
        st.st_size > max_size)
        return nullptr;
    // The stamp is taken before the read. If the file changes meanwhile, the next call's stamp
    // differs and the kept bytes are dropped.
    const FileStamp stamp = stamp_of_status(st);
    const std::string& key = resolved; // one entry for any spelling of the name
    if (std::shared_ptr<Bytes> kept = kept_bytes().find(key, stamp)) return kept;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!read_all(resolved, stamp.size, *bytes)) return nullptr;
    kept_bytes().keep(key, stamp, bytes, stamp.size);
    return bytes;
}
