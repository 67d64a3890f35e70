#include "platform/PathResolve.h"

#include "platform/PathListingCache.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
constexpr size_t CACHE_LIMIT = 48;
// A folder's times have a coarse grain: a clock tick, and two seconds on some file systems.
// A change made in the same grain as a listing may leave them as they were, so a listing is
// trusted at a later use only when the folder had not changed for this long when it was read;
// any change after that gives the folder later times than the ones kept.
constexpr int64_t SETTLED_NS = 2'000'000'000;

std::mutex& cache_lock = path_listing_cache.lock;
std::unordered_map<std::string, DirListing>& listings = path_listing_cache.listings;

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t ns_of(const struct timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool is_dot_name(const std::string& name) {
    return name == "." || name == "..";
}

// The entry of folder `dir` ("" the current one) that equals `name` without regard to case,
// the exact name first; empty when there is none. `st` is the folder's status, taken by the
// caller: it is what says whether a kept listing still holds.
std::string find_in_listing(const std::string& dir, const struct stat& st, const std::string& name) {
    const std::string key = dir.empty() ? "." : dir;
    std::lock_guard<std::mutex> guard(cache_lock);
    auto it = listings.find(key);
    if (it == listings.end() || !it->second.settled || !same_time(it->second.mtime, st.st_mtim) ||
        !same_time(it->second.ctime, st.st_ctim) || it->second.inode != st.st_ino ||
        it->second.device != st.st_dev) {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        DIR* d = opendir(key.c_str());
        if (!d) return {};
        if (listings.size() >= CACHE_LIMIT && it == listings.end()) listings.clear();
        DirListing& entry = listings[key];
        entry.mtime = st.st_mtim;
        entry.ctime = st.st_ctim;
        entry.device = st.st_dev;
        entry.inode = st.st_ino;
        const int64_t changed = std::max(ns_of(st.st_mtim), ns_of(st.st_ctim));
        entry.settled = ns_of(now) - changed > SETTLED_NS;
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
    const std::vector<std::string>& names = it->second.names;
    if (std::binary_search(names.begin(), names.end(), name)) return name;
    for (const std::string& n : names)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return n;
    return {};
}

// The same for a folder whose status is not known yet.
std::string find_in_dir(const std::string& dir, const std::string& name) {
    struct stat st;
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return find_in_listing(dir, st, name);
}

// The resolution of a path that does not exist as given, walking its components from the
// start; `out` is always a path that exists (or the empty current folder).
std::string resolve_by_components(const std::string& in) {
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
        if (!comp.empty() && !is_dot_name(comp)) {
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

// The resolved path; `found` says whether it exists, with its status (links followed) in `st`.
std::string resolve(const char* path, struct stat& st, bool& found) {
    found = false;
    std::string in = path ? path : "";
    std::replace(in.begin(), in.end(), '\\', '/');
    if (in.empty()) return in;
    if (stat(in.c_str(), &st) == 0) {
        found = true;
        return in;
    }
    // Most names that are missing as given lie in a folder spelled as it is on the disk (a
    // loose file the game looks for before its archive): only their last part is looked for,
    // in the folder's listing, at the cost of the folder's status.
    const size_t slash = in.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : in.substr(0, slash + 1);
    const std::string name = in.substr(dir.size());
    std::string out;
    struct stat dir_st;
    if (!name.empty() && !is_dot_name(name) && stat(dir.empty() ? "." : dir.c_str(), &dir_st) == 0 &&
        S_ISDIR(dir_st.st_mode)) {
        const std::string entry = find_in_listing(dir, dir_st, name);
        if (entry.empty()) return in;
        out = dir + entry;
    } else {
        out = resolve_by_components(in);
    }
    found = out != in && stat(out.c_str(), &st) == 0;
    return out;
}
} // namespace

std::string resolve_game_path(const char* path) {
    struct stat st;
    bool found = false;
    return resolve(path, st, found);
}

bool stat_game_path(const char* path, struct stat& st, std::string* resolved) {
    bool found = false;
    std::string out = resolve(path, st, found);
    if (resolved) *resolved = std::move(out);
    return found;
}

void resolve_game_path_flush() {
    std::lock_guard<std::mutex> guard(cache_lock);
    listings.clear();
}
