/*
 * Indexes the model files inside resource archives and opens them by path, falling back to loose
 * files. After init, folders are registered and rescan walks them, registering the sub-folders and
 * archives it finds and merging the archive members into one sorted entry list per group. A lookup
 * turns a path into a key without extension, searches group 0 and gets an archive position and
 * member number, which read_member, open_file and start_read use to fetch the bytes. Folder
 * positions are stored in the entries, so registered folders must keep their order.
 */
#include "mesh/ModelDir.h"

#include "core/AsyncFile.h"
#include "core/FileMem.h"
#include "core/ResLx.h"
#include "core/StrPool.h"
#include "platform/PathResolve.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// "folder" + "\" (unless it ends with one) + "name".
std::string joined(const std::string& folder, const char* name) {
    std::string s = folder;
    if (!s.empty() && s.back() != '\\') s += '\\';
    return s + name;
}

// The folder part of a path, with its trailing backslash ("a\b\c.res" -> "a\b\").
size_t folder_length(const char* path, size_t n) {
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/')
        --n;
    return n;
}

// Insertion and lookup both search with this comparison; a different order in either would break
// the binary search.
bool less_name(const ModelEntry& e, const char* key) {
    return strcasecmp(e.name, key) < 0;
}

} // namespace

// Starting with deinit makes a repeated call begin from an empty directory. The unnamed group
// becomes group 0, the one lookups use, and the six extensions take numbers 1 to 6, filling every
// slot of an entry.
void ModelDir::init() {
    deinit();
    initialised = 1;
    names = new StrPool();
    add_group("");
    for (const char* ext : {".smo", ".am1", ".am2", ".am3", ".amt", ".spr"})
        add_extension(ext);
}

void ModelDir::deinit() {
    if (!initialised) return;
    extensions.clear();
    for (size_t g = groups.size(); g-- > 0;) {
        std::vector<ModelFolder>& folders = groups[g].folders;
        for (size_t f = folders.size(); f-- > 0;) {
            delete folders[f].archive;
            folders[f].archive = nullptr;
        }
    }
    // Entry names point into the text pool, so the entries go before the pool does.
    groups.clear();
    delete names;
    names = nullptr;
    initialised = 0;
}

int32_t ModelDir::add_extension(const char* ext) {
    // Each number indexes the fixed arrays of ModelEntry at number - 1, so no more than EXTENSIONS
    // can be registered.
    if (!ext || extension_number(ext) || extensions.size() >= size_t(ModelEntry::EXTENSIONS)) return 0;
    extensions.emplace_back(ext, std::min(std::strlen(ext), size_t(EXTENSION_LEN)));
    return int32_t(extensions.size());
}

int32_t ModelDir::extension_number(const char* ext) const {
    for (size_t i = 0; i < extensions.size(); ++i)
        if (strcasecmp(extensions[i].c_str(), ext) == 0) return int32_t(i + 1);
    return 0;
}

void ModelDir::add_group(const char* name) {
    // Names compare without regard to case, and null counts as the empty name, so neither makes a
    // second group.
    if (find_group(name) >= 0) return;
    ModelGroup g{int32_t(groups.size()), name ? name : "", {}, {}};
    groups.push_back(std::move(g));
}

int32_t ModelDir::find_group(const char* name) const {
    for (const ModelGroup& g : groups)
        if (strcasecmp(g.name.c_str(), name ? name : "") == 0) return g.index;
    return -1;
}

int32_t ModelDir::add_folder(const char* path, int32_t recursive, const char* group_name) {
    if (!path) return -1;
    const int32_t group = group_name ? find_group(group_name) : 0;
    if (group < 0 || group >= int32_t(groups.size())) return -1;
    std::string p = path;
    // One trailing backslash is dropped so that "model\" and "model" register as the same folder.
    if (p.size() > 1 && p.back() == '\\') p.pop_back();
    return add_folder_to_group(p.c_str(), recursive, group, 0);
}

int32_t ModelDir::add_folder_to_group(const char* path, int32_t recursive, int32_t group,
                                      int32_t is_archive) {
    std::vector<ModelFolder>& folders = groups[size_t(group)].folders;
    for (size_t i = 0; i < folders.size(); ++i)
        if (strcasecmp(folders[i].path.c_str(), path) == 0) {
            // A folder registered again keeps its position and can gain the recursive flag but not
            // lose it.
            folders[i].recursive |= uint8_t(recursive);
            return int32_t(i);
        }
    // This may move the whole vector, so callers go back to folders by position and hold no
    // reference to an element across the call.
    folders.push_back({path, nullptr, uint8_t(recursive), 0, 0, uint8_t(is_archive)});
    return int32_t(folders.size() - 1);
}

// With reset the folders stay registered and only the scan marks and entries are cleared;
// scan_archive then replaces the archive objects. Without it, archives already indexed are
// skipped.
void ModelDir::rescan(int32_t reset) {
    for (ModelGroup& g : groups) {
        if (reset) {
            for (ModelFolder& f : g.folders)
                f.files_scanned = f.folders_scanned = 0;
            g.entries.clear();
        }
        // Scanning appends the folders it finds; they are scanned in turn.
        for (size_t f = 0; f < g.folders.size(); ++f)
            scan_folder(g.index, int32_t(f));
    }
}

void ModelDir::scan_folder(int32_t group, int32_t folder) {
    ModelGroup& g = groups[size_t(group)];
    if (g.folders[size_t(folder)].is_archive) {
        scan_archive(group, folder);
        return;
    }
    // Copied, because registering the folders found below can move the element this string lives
    // in.
    const std::string path = g.folders[size_t(folder)].path;
    const uint8_t recursive = g.folders[size_t(folder)].recursive;
    struct Found {
        std::string name;
        bool is_folder;
    };
    std::vector<Found> found;
    const std::string real = resolve_game_path(path.c_str());
    if (DIR* dir = opendir(real.c_str())) {
        while (dirent* e = readdir(dir)) {
            struct stat st;
            if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0) continue;
            const size_t n = std::strlen(e->d_name);
            if (S_ISDIR(st.st_mode)) {
                if (recursive && std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    found.push_back({e->d_name, true});
            } else if (S_ISREG(st.st_mode) && n > 4 && strcasecmp(e->d_name + n - 4, ".res") == 0 &&
                       n - 4 <= MAX_KEY) {
                found.push_back({e->d_name, false});
            }
        }
        closedir(dir);
    }
    // The loop in rescan also reaches folders that the recursion below has already handled; their
    // mark is no longer 0, so they are not registered and scanned a second time.
    if (!recursive || g.folders[size_t(folder)].folders_scanned != 0) return;
    // Listings come in the file system's order; a case-blind order makes scans repeatable.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
    if (!found.empty()) {
        g.folders[size_t(folder)].folders_scanned = 1;
        for (const Found& f : found) {
            // Archives are registered as folders too, marked is_archive and not recursive, and
            // scanned at once.
            const int32_t added =
                f.is_folder ? add_folder_to_group(joined(path, f.name.c_str()).c_str(), recursive, group, 0)
                            : add_folder_to_group(joined(path, f.name.c_str()).c_str(), 0, group, 1);
            scan_folder(group, added);
        }
    }
    groups[size_t(group)].folders[size_t(folder)].folders_scanned = 2;
}

// Lists the usable members first and merges them afterwards, so an archive without any leaves no
// trace in the entries. Such an archive is closed again and keeps the mark 0, so a later pass
// opens it anew.
void ModelDir::scan_archive(int32_t group, int32_t folder) {
    ModelGroup& g = groups[size_t(group)];
    if (g.folders[size_t(folder)].files_scanned) return;
    delete g.folders[size_t(folder)].archive;
    g.folders[size_t(folder)].archive = nullptr;
    ResLx* archive = new ResLx();
    const std::string path = g.folders[size_t(folder)].path;
    archive->init(resolve_game_path(path.c_str()).c_str(), false, false);
    g.folders[size_t(folder)].archive = archive;

    // For "model\item\pack.res" this is "model\item\": the archive's own name does not become part
    // of a key.
    const std::string base = path.substr(0, folder_length(path.c_str(), path.size()));
    struct Member {
        int32_t number;
        int32_t extension;
        std::string key;
    };
    std::vector<Member> members;
    for (int32_t n = 1; n <= archive->count; ++n) {
        const char* name = archive->get_entry(n)->name;
        // The length is bounded by the size of the name field, so a name that fills it without a
        // terminator is not read past its end.
        const size_t len = strnlen(name, sizeof archive->get_entry(n)->name);
        const std::string full(name, len);
        const size_t start = folder_length(full.c_str(), full.size());
        const size_t dot = full.rfind('.');
        if (dot == std::string::npos || dot < start) continue;
        const int32_t k = extension_number(full.c_str() + dot);
        if (!k) continue;
        // Only the file name of the member counts, not its folder: "x\chair.smo" in
        // "model\item\pack.res" gets the key "model\item\chair".
        std::string key = base + full.substr(start, dot - start);
        // Keys use backslashes throughout, as lookups do.
        std::replace(key.begin(), key.end(), '/', '\\');
        if (key.size() > MAX_KEY) continue;
        members.push_back({n, k, std::move(key)});
    }
    if (members.empty()) {
        delete archive;
        g.folders[size_t(folder)].archive = nullptr;
        return;
    }
    g.folders[size_t(folder)].files_scanned = 1;
    g.entries.reserve(g.entries.size() + members.size() + 4);
    for (const Member& m : members) {
        // Members that differ only in extension share one entry: chair.smo fills slot 0 and
        // chair.am1 slot 1. Inserting at the lower bound keeps the list sorted.
        auto it = std::lower_bound(g.entries.begin(), g.entries.end(), m.key.c_str(), less_name);
        if (it == g.entries.end() || strcasecmp(it->name, m.key.c_str()) != 0) {
            ModelEntry e{};
            e.name = names->add(m.key.c_str());
            it = g.entries.insert(it, e);
        }
        // When two archives hold the same key and extension, the one scanned later overwrites the
        // earlier.
        it->present[m.extension - 1] = 1;
        it->folder[m.extension - 1] = folder;
        it->member[m.extension - 1] = m.number;
    }
    g.folders[size_t(folder)].files_scanned = 2;
}

// The pointer returned refers into the entry vector and lasts only until a scan or deinit changes
// it.
const ModelEntry* ModelDir::find(const char* path) const {
    if (!path || groups.empty()) return nullptr;
    char key[MAX_KEY + 2];
    const size_t n = std::strlen(path);
    const size_t start = folder_length(path, n);
    const char* dot = std::strrchr(path + start, '.');
    const size_t key_len = dot ? size_t(dot - path) : n;
    if (key_len > MAX_KEY) return nullptr;
    for (size_t i = 0; i < key_len; ++i)
        key[i] = path[i] == '/' ? '\\' : path[i];
    key[key_len] = 0;
    int32_t k = 0;
    // A path without an extension matches on the key alone; one with an unregistered extension
    // matches nothing.
    if (dot && dot[1]) {
        k = extension_number(dot);
        if (!k) return nullptr;
    }
    const std::vector<ModelEntry>& entries = groups[0].entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), static_cast<const char*>(key), less_name);
    if (it == entries.end() || strcasecmp(it->name, key) != 0) return nullptr;
    // Slots start at 0, and scan_folder registers an archive after the folder that holds it, so an
    // archive's position is at least 1 and 0 can mean that there is no such member.
    if (k && it->folder[k - 1] == 0) return nullptr;
    return &*it;
}

ResLx* ModelDir::get_archive(int32_t folder) const {
    if (groups.empty() || folder < 0 || folder >= int32_t(groups[0].folders.size())) return nullptr;
    const ModelFolder& f = groups[0].folders[size_t(folder)];
    return f.is_archive ? f.archive : nullptr;
}

// find also accepts a path without an extension, but no member can be chosen for it, so the result
// is null. size is written only on success.
const uint8_t* ModelDir::read_member(const char* path, int32_t* size) const {
    const ModelEntry* e = find(path);
    const char* dot = std::strrchr(path, '.');
    const int32_t k = e && dot ? extension_number(dot) : 0;
    ResLx* archive = k ? get_archive(e->folder[k - 1]) : nullptr;
    if (!archive) return nullptr;
    const int32_t n = e->member[k - 1];
    const uint8_t* bytes = archive->read(n);
    if (bytes) *size = archive->get_data_size(n);
    return bytes;
}

int32_t ModelDir::open_file(FileMem& file, const char* path, int32_t show_error) const {
    int32_t size = 0;
    // A member whose bytes cannot be read also falls through to the loose file.
    if (const uint8_t* bytes = read_member(path, &size)) {
        file.file_open_mem(bytes, size, 0);
        std::snprintf(file.file_name, sizeof file.file_name, "%s", path);
        return 1;
    }
    return file.file_open(path, show_error) != 0;
}

bool ModelDir::file_exists(const char* path) const {
    if (find(path)) return true;
    struct stat st;
    return stat_game_path(path, st) && S_ISREG(st.st_mode);
}

AsyncFile* ModelDir::start_read(const char* path) const {
    const ModelEntry* e = find(path);
    const char* dot = std::strrchr(path, '.');
    const int32_t k = e && dot ? extension_number(dot) : 0;
    AsyncFile* read = new AsyncFile;
    bool named = false;
    // Once an archive is found the loose file is not tried, even if opening the member fails.
    if (ResLx* archive = k ? get_archive(e->folder[k - 1]) : nullptr)
        named = read->file_open_from_res_index(archive, e->member[k - 1]) != 0;
    else if (file_exists(path) && std::strlen(path) <= size_t(AsyncFile::MAX_PATH_LEN))
        named = read->file_open(path, 1) != 0;
    if (!named) {
        delete read;
        return nullptr;
    }
    read->file_read(nullptr, 0, -1);
    return read;
}

// The read has to outlive the use of file, since the bytes stay in the read's buffer.
bool open_finished_read(FileMem& file, const AsyncFile* read, const char* path) {
    if (!read || !read->done || read->error != AsyncFile::NO_ERROR || !read->buffer) return false;
    file.file_open_mem(read->buffer, read->bytes_read, 0);
    std::snprintf(file.file_name, sizeof file.file_name, "%s", path);
    return true;
}
