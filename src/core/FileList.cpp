/*
 * Turns a wildcard into an fnmatch pattern and gathers the regular files of one folder whose names
 * match it. scan splits its argument into folder and wildcard, collects the matches with size and
 * time in a local vector, sorts them and then appends them to the inherited list. list_file_names
 * gets the folder separately, gathers names alone and tests an entry against all its wildcards in
 * one pass. Both sort what they find, because readdir promises no order.
 */
#include "core/FileList.h"

#include "platform/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// With this shift the start of 1970 is stored as 116444736000000000 intervals of 100 nanoseconds.
constexpr uint64_t FILE_TIME_EPOCH_OFFSET = 11644473600ull; // seconds from 1601 to 1970

// The game's wildcards know only ? and *; brackets are ordinary characters there.
std::string to_fnmatch(const std::string& pattern) {
    std::string out;
    for (char ch : pattern) {
        // "[[]" is a set that holds just the bracket, so "A[1].SAV" becomes "A[[]1].SAV" and
        // matches that very name.
        if (ch == '[')
            out += "[[]";
        else
            out += ch;
    }
    return out;
}

bool name_matches(const std::string& pattern, const char* name) {
    // Without FNM_PERIOD a * also matches a leading dot, so "." and ".." can pass here; the
    // callers' test for a regular file drops them.
    const int flags = FNM_NOESCAPE | FNM_CASEFOLD;
    if (fnmatch(pattern.c_str(), name, flags) == 0) return true;
    // "NAME.*" also finds "NAME" itself, and "*.*" every name.
    const size_t n = pattern.size();
    // "SAVE.*" is tried again as "SAVE", and "*.*" as "*".
    return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 &&
           fnmatch(pattern.substr(0, n - 2).c_str(), name, flags) == 0;
}

int compare_names(const void* a, const void* b) {
    return strcasecmp(static_cast<const FileEntry*>(a)->name, static_cast<const FileEntry*>(b)->name);
}

// A regular file, links followed, as the listing counts files.
bool is_regular(int dir_fd, const dirent& e) {
    if (e.d_type == DT_REG) return true;
    // A link needs its target looked at, and some file systems report no kind at all; a link whose
    // target is missing fails the status call and is not counted.
    if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN) return false;
    struct stat st;
    return fstatat(dir_fd, e.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}
} // namespace

FileList::FileList() : DynArray(sizeof(FileEntry), 20, 0) {}

int32_t FileList::scan(const char* pattern, uint8_t sort_by_name) {
    std::string pat = pattern ? pattern : "";
    std::replace(pat.begin(), pat.end(), '\\', '/');
    const size_t slash = pat.rfind('/');
    // "SAVE\*.SAV" gives folder "SAVE" and wildcard "*.SAV"; a bare "*.SAV" searches ".".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pat.substr(0, slash);
    const std::string wildcard = to_fnmatch(slash == std::string::npos ? pat : pat.substr(slash + 1));
    folder = resolve_game_path(folder.c_str());

    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened leaves the list as it was, so the result still counts the
    // entries of earlier scans.
    if (!dir) return count;
    std::vector<FileEntry> found;
    while (dirent* e = readdir(dir)) {
        if (!name_matches(wildcard, e->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        FileEntry entry{};
        // The entry starts zeroed and at most 260 bytes are copied, so the name stays terminated
        // even when it is cut.
        std::strncpy(entry.name, e->d_name, sizeof entry.name - 1);
        entry.size = uint32_t(st.st_size);
        entry.last_write = (uint64_t(st.st_mtim.tv_sec) + FILE_TIME_EPOCH_OFFSET) * 10000000ull +
                           uint64_t(st.st_mtim.tv_nsec) / 100;
        found.push_back(entry);
    }
    closedir(dir);

    // A folder lists its names in their case-blind order, whatever the file system keeps.
    std::sort(found.begin(), found.end(),
              [](const FileEntry& a, const FileEntry& b) { return compare_names(&a, &b) < 0; });
    for (const FileEntry& entry : found)
        add(&entry);
    if (sort_by_name) sort(compare_names);
    return count;
}

std::vector<std::vector<std::string>> list_file_names(const std::string& folder,
                                                      std::initializer_list<const char*> wildcards) {
    std::vector<std::string> patterns;
    for (const char* w : wildcards)
        patterns.push_back(to_fnmatch(w ? w : ""));
    std::vector<std::vector<std::string>> found(patterns.size());
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // The result has one list per wildcard even here, so a caller can index it by wildcard
    // position.
    if (!dir) return found;
    while (dirent* e = readdir(dir)) {
        bool regular = false, asked = false;
        for (size_t k = 0; k < patterns.size(); ++k) {
            if (!name_matches(patterns[k], e->d_name)) continue;
            if (!asked) regular = is_regular(dirfd(dir), *e);
            asked = true;
            if (regular) found[k].emplace_back(e->d_name);
        }
    }
    closedir(dir);
    // Names equal but for case keep one order whatever the file system gives.
    for (std::vector<std::string>& names : found)
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const int c = strcasecmp(a.c_str(), b.c_str());
            return c != 0 ? c < 0 : a < b;
        });
    return found;
}
