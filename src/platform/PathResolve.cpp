#include "platform/PathResolve.h"

#include "platform/PathListingCache.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
constexpr size_t CACHE_LIMIT = 48;

std::mutex& cache_lock = path_listing_cache.lock;
std::unordered_map<std::string, DirListing>& listings = path_listing_cache.listings;

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entry of `dir` that equals `name` without regard to case; empty when there is none.
std::string find_in_dir(const std::string& dir, const std::string& name) {
    const std::string key = dir.empty() ? "." : dir;
    struct stat st;
    if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};

    std::lock_guard<std::mutex> guard(cache_lock);
    auto it = listings.find(key);
    if (it == listings.end() || !same_time(it->second.mtime, st.st_mtim) ||
        !same_time(it->second.ctime, st.st_ctim) || it->second.inode != st.st_ino) {
        DIR* d = opendir(key.c_str());
        if (!d) return {};
        if (listings.size() >= CACHE_LIMIT && it == listings.end()) listings.clear();
        DirListing& entry = listings[key];
        entry.mtime = st.st_mtim;
        entry.ctime = st.st_ctim;
        entry.inode = st.st_ino;
        entry.names.clear();
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
                continue;
            entry.names.emplace_back(e->d_name);
        }
        closedir(d);
        std::sort(entry.names.begin(), entry.names.end());
        it = listings.find(key);
    }
    for (const std::string& n : it->second.names)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return n;
    return {};
}
} // namespace

std::string resolve_game_path(const char* path) {
    std::string in = path ? path : "";
    std::replace(in.begin(), in.end(), '\\', '/');
    if (in.empty() || exists(in)) return in;

    // Walk the components; `out` is always a path that exists (or the empty current folder).
    std::string out;
    size_t start = 0;
    if (in[0] == '/') {
        out = "/";
        start = 1;
    }
    while (start <= in.size()) {
        size_t end = in.find('/', start);
        if (end == std::string::npos) end = in.size();
        std::string comp = in.substr(start, end - start);
        const bool last = end >= in.size();
        if (!comp.empty() && comp != "." && comp != "..") {
            std::string joined = out + comp;
            if (!exists(joined)) {
                std::string found = find_in_dir(out, comp);
                if (found.empty()) return out + in.substr(start); // nothing further exists
                joined = out + found;
            }
            out = joined;
        } else {
            out += comp;
        }
        if (last) break;
        out += '/';
        start = end + 1;
    }
    return out;
}

void resolve_game_path_flush() {
    std::lock_guard<std::mutex> guard(cache_lock);
    listings.clear();
}
