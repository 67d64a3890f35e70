#pragma once
// What a session read and parsed from game data files, kept across the end of a game: loading
// a saved game ends the running one and builds the same city and the same people from the
// same files again. Each kept value is filed under its source's stamp (size, times, identity)
// and is given back only while a new stamp of the same file is equal, so a file changed on
// the disk is read again; the identity also tells apart the files one game path names from
// two working folders. A cache holds a bounded number of values and bytes, dropping the
// least recently used first.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A game path's file as the disk has it now; `exists` false when there is none.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, mtime_ns = 0, ctime_ns = 0;
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// Through the game-path resolver (any case, backslashes); one status call for a file that
// exists as named.
FileStamp stamp_game_path(const char* path);
// The stamp of a status already taken (the file exists).
FileStamp stamp_of_status(const struct stat& st);

// Stamp is FileStamp or any value with != that changes when the value's sources change.
// Empties every kept cache: the program's release of its resources.
void forget_kept_files();
// Adds a cache's emptying to those forget_kept_files runs.
void on_forget_kept_files(void (*forget)());

// The whole bytes of a game data file while its stamp holds, read once; null when the file is
// missing, cannot be read or is larger than max_size (the caller then reads it as before).
std::shared_ptr<const std::vector<uint8_t>> kept_file_bytes(const char* path, int64_t max_size);

template <class T, class Stamp = FileStamp> class KeptCache {
public:
    KeptCache(size_t max_values, int64_t max_bytes) : max_values_(max_values), max_bytes_(max_bytes) {}

    // The value kept under key when it was kept with this stamp; else null (and a value kept
    // with another stamp is dropped).
    std::shared_ptr<T> find(const std::string& key, const Stamp& stamp) {
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        if (it->second.stamp != stamp) {
            drop(it);
            return nullptr;
        }
        it->second.used = ++clock_;
        return it->second.value;
    }

    // Keeps value under key; a value larger than the whole allowance is not kept.
    void keep(const std::string& key, const Stamp& stamp, std::shared_ptr<T> value, int64_t bytes) {
        if (auto it = values_.find(key); it != values_.end()) drop(it);
        if (!value || bytes > max_bytes_ || max_values_ == 0) return;
        while (!values_.empty() && (values_.size() >= max_values_ || bytes_ + bytes > max_bytes_))
            drop_oldest();
        values_[key] = Entry{stamp, std::move(value), bytes, ++clock_};
        bytes_ += bytes;
    }

    void forget(const std::string& key) {
        if (auto it = values_.find(key); it != values_.end()) drop(it);
    }
    void clear() {
        values_.clear();
        bytes_ = 0;
    }
    size_t size() const { return values_.size(); }
    int64_t bytes() const { return bytes_; }

private:
    struct Entry {
        Stamp stamp;
        std::shared_ptr<T> value;
        int64_t bytes = 0;
        uint64_t used = 0;
    };
    using Map = std::unordered_map<std::string, Entry>;

    void drop(typename Map::iterator it) {
        bytes_ -= it->second.bytes;
        values_.erase(it);
    }
    void drop_oldest() {
        auto oldest = values_.begin();
        for (auto it = values_.begin(); it != values_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        drop(oldest);
    }

    size_t max_values_;
    int64_t max_bytes_;
    int64_t bytes_ = 0;
    uint64_t clock_ = 0;
    Map values_;
};
