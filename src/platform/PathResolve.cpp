#include "platform/PathResolve.h"

#include "platform/PathListingCache.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <optional>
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

// The folders whose listings a live PathLookupBatch of this thread has proven current, by
// their readings.
struct BatchState {
    int depth = 0;
    std::vector<std::pair<std::string, uint64_t>> proven;
};
thread_local BatchState batch;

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

bool is_plain_ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; });
}

std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string listing_key(const std::string& dir) {
    return dir.empty() ? "." : dir;
}

void index_names(DirListing& entry, std::vector<std::pair<std::string, uint8_t>>& read) {
    std::sort(read.begin(), read.end());
    entry.names.clear();
    entry.types.clear();
    for (auto& [n, type] : read) {
        entry.names.push_back(std::move(n));
        entry.types.push_back(type);
    }
    entry.folded.clear();
    entry.unfolded.clear();
    for (const std::string& n : entry.names) {
        if (is_plain_ascii(n))
            entry.folded.emplace_back(ascii_lower(n), n);
        else
            entry.unfolded.push_back(n);
    }
    std::sort(entry.folded.begin(), entry.folded.end());
}

// The listing's entry equal to `name` without regard to case (strcasecmp, in the locale in
// force), the exact name first, else the first such entry in byte order; empty when none.
// Two names of ASCII bytes that strcasecmp calls equal have the same ASCII lower-case form in
// every locale, so such a name is looked for among its form's candidates and the few names
// with other bytes alone.
std::string match_in(const DirListing& listing, const std::string& name) {
    if (std::binary_search(listing.names.begin(), listing.names.end(), name)) return name;
    if (!is_plain_ascii(name)) {
        for (const std::string& n : listing.names)
            if (strcasecmp(n.c_str(), name.c_str()) == 0) return n;
        return {};
    }
    const std::string form = ascii_lower(name);
    const std::string* best = nullptr;
    auto it = std::lower_bound(listing.folded.begin(), listing.folded.end(), form,
                               [](const auto& e, const std::string& f) { return e.first < f; });
    for (; it != listing.folded.end() && it->first == form; ++it)
        if (strcasecmp(it->second.c_str(), name.c_str()) == 0) {
            best = &it->second;
            break;
        }
    for (const std::string& n : listing.unfolded)
        if ((!best || n < *best) && strcasecmp(n.c_str(), name.c_str()) == 0) best = &n;
    return best ? *best : std::string();
}

bool proven_in_batch(const std::string& key, uint64_t generation) {
    for (const auto& [k, g] : batch.proven)
        if (g == generation && k == key) return true;
    return false;
}

void prove_in_batch(const std::string& key, uint64_t generation) {
    if (batch.depth == 0) return;
    for (auto& [k, g] : batch.proven)
        if (k == key) {
            g = generation;
            return;
        }
    batch.proven.emplace_back(key, generation);
}

// The entry of folder `dir` ("" the current one) that equals `name` without regard to case,
// the exact name first; empty when there is none, and nothing when the folder cannot be
// listed. `st` is the folder's status, taken by the caller: it is what says whether a kept
// listing still holds.
std::optional<std::string> find_in_listing(const std::string& dir, const struct stat& st,
                                           const std::string& name) {
    const std::string key = listing_key(dir);
    std::lock_guard<std::mutex> guard(cache_lock);
    auto it = listings.find(key);
    if (it == listings.end() || !it->second.settled || !same_time(it->second.mtime, st.st_mtim) ||
        !same_time(it->second.ctime, st.st_ctim) || it->second.inode != st.st_ino ||
        it->second.device != st.st_dev) {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        DIR* d = opendir(key.c_str());
        if (!d) return std::nullopt;
        if (listings.size() >= CACHE_LIMIT && it == listings.end()) listings.clear();
        DirListing& entry = listings[key];
        entry.mtime = st.st_mtim;
        entry.ctime = st.st_ctim;
        entry.device = st.st_dev;
        entry.inode = st.st_ino;
        const int64_t changed = std::max(ns_of(st.st_mtim), ns_of(st.st_ctim));
        entry.settled = ns_of(now) - changed > SETTLED_NS;
        entry.generation = ++path_listing_cache.readings;
        std::vector<std::pair<std::string, uint8_t>> read;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
                continue;
            read.emplace_back(e->d_name, e->d_type);
        }
        closedir(d);
        index_names(entry, read);
        it = listings.find(key);
    }
    prove_in_batch(key, it->second.generation);
    return match_in(it->second, name);
}

// The same for a folder whose status is not known yet.
std::string find_in_dir(const std::string& dir, const std::string& name) {
    struct stat st;
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return find_in_listing(dir, st, name).value_or(std::string());
}

// What a kept listing of `dir` says of a `name` it does not hold as given, before any status
// call: nothing (`usable` false) when there is no listing to trust, else `current` when this
// thread's batch has proven it current (then `entry` is the answer), else the folder's status
// must prove it first.
struct KeptSay {
    bool usable = false;
    bool current = false;
    std::string entry;
};

KeptSay ask_kept_listing(const std::string& dir, const std::string& name) {
    KeptSay say;
    const std::string key = listing_key(dir);
    std::lock_guard<std::mutex> guard(cache_lock);
    const auto it = listings.find(key);
    if (it == listings.end()) return say;
    const DirListing& l = it->second;
    say.current = batch.depth > 0 && proven_in_batch(key, l.generation);
    if (!l.settled && !say.current) return say;
    if (std::binary_search(l.names.begin(), l.names.end(), name)) return say; // as given: its status
    say.usable = true;
    if (say.current) say.entry = match_in(l, name);
    return say;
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

// A game path with slashes, split into its folder (with its last slash, "" for the current
// one) and its last part.
struct SplitPath {
    std::string in, dir, name;
    explicit SplitPath(const char* path) : in(path ? path : "") {
        std::replace(in.begin(), in.end(), '\\', '/');
        const size_t slash = in.rfind('/');
        dir = slash == std::string::npos ? std::string() : in.substr(0, slash + 1);
        name = in.substr(dir.size());
    }
    bool plain_name() const { return !name.empty() && !is_dot_name(name); }
};

// The resolved path; `found` says whether it exists, with its status (links followed) in `st`.
std::string resolve(const char* path, struct stat& st, bool& found) {
    found = false;
    const SplitPath split(path);
    const std::string& in = split.in;
    if (in.empty()) return in;
    const std::string& dir = split.dir;
    const std::string& name = split.name;
    const bool plain_name = split.plain_name();

    // A name a trusted listing of its folder does not hold as given is answered by the listing
    // once the folder's status has proven it current (in a batch, once for the batch): a
    // missing loose file the game looks for before its archive costs one status call, or none.
    if (plain_name) {
        KeptSay say = ask_kept_listing(dir, name);
        struct stat dir_st;
        if (say.usable && !say.current) {
            if (stat(dir.empty() ? "." : dir.c_str(), &dir_st) == 0 && S_ISDIR(dir_st.st_mode)) {
                const std::optional<std::string> entry = find_in_listing(dir, dir_st, name);
                say.current = entry.has_value();
                say.entry = entry.value_or(std::string());
            }
        }
        if (say.usable && say.current) {
            if (say.entry.empty()) return in;
            std::string out = dir + say.entry;
            found = stat(out.c_str(), &st) == 0;
            return out;
        }
    }

    if (stat(in.c_str(), &st) == 0) {
        found = true;
        return in;
    }
    // Most names that are missing as given lie in a folder spelled as it is on the disk (a
    // loose file the game looks for before its archive): only their last part is looked for,
    // in the folder's listing, at the cost of the folder's status.
    std::string out;
    struct stat dir_st;
    if (plain_name && stat(dir.empty() ? "." : dir.c_str(), &dir_st) == 0 && S_ISDIR(dir_st.st_mode)) {
        const std::string entry = find_in_listing(dir, dir_st, name).value_or(std::string());
        if (entry.empty()) return in;
        out = dir + entry;
    } else {
        out = resolve_by_components(in);
    }
    found = out != in && stat(out.c_str(), &st) == 0;
    return out;
}
} // namespace

PathLookupBatch::PathLookupBatch() {
    ++batch.depth;
}

PathLookupBatch::~PathLookupBatch() {
    if (--batch.depth == 0) batch.proven.clear();
}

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

bool game_path_is_file(const char* path) {
    if (!path || !*path) return false;
    if (batch.depth > 0) {
        // The kind a listing proven current in this batch shows for the exact name.
        const SplitPath split(path);
        if (split.plain_name()) {
            const std::string key = listing_key(split.dir);
            std::lock_guard<std::mutex> guard(cache_lock);
            const auto it = listings.find(key);
            if (it != listings.end() && proven_in_batch(key, it->second.generation)) {
                const DirListing& l = it->second;
                const auto pos = std::lower_bound(l.names.begin(), l.names.end(), split.name);
                if (pos != l.names.end() && *pos == split.name) {
                    const uint8_t type = l.types[size_t(pos - l.names.begin())];
                    if (type == DT_REG) return true;
                    if (type == DT_DIR) return false;
                }
            }
        }
    }
    struct stat st;
    return stat_game_path(path, st) && !S_ISDIR(st.st_mode);
}

void resolve_game_path_flush() {
    std::lock_guard<std::mutex> guard(cache_lock);
    listings.clear();
}
