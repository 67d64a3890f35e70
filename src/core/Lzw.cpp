/*
 * Single files and whole folder trees are run through `coder`, either into separate .lzw files or
 * into one archive. An archive is a 4-byte count, a table of entries and then the code streams,
 * each found by the offset and size in its entry. The tree jobs share `walk`: a first pass counts
 * the files so that `take_entries` can size the table, and a second compresses them and fills it.
 * Unpacking checks the whole archive before it writes a file.
 */
#include "core/Lzw.h"

#include "core/Mem.h"
#include "platform/PathResolve.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Bytes behind a buffer that the coder may look at.
constexpr int32_t SLACK = 5;

bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The lengths are compared first, so the loop can index both texts together.
bool equal_nocase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

// The whole file in a Mem block of its size + SLACK; null when it cannot be read.
uint8_t* read_whole(const std::string& path, int32_t& size) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    struct stat st;
    // Only regular files pass, and the limit leaves room to add `SLACK` to the size within 32
    // bits.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX - 64) {
        std::fclose(f);
        return nullptr;
    }
    size = int32_t(st.st_size);
    auto* buf = static_cast<uint8_t*>(mem_alloc_zero(size_t(size) + SLACK));
    bool ok = std::fread(buf, 1, size_t(size), f) == size_t(size);
    std::fclose(f);
    if (!ok) mem_del(buf);
    return buf;
}

// `write` may take only part of the data, so the loop continues from `put`. An interrupted call is
// repeated; any other error, or no progress, fails.
bool write_all(int fd, const uint8_t* data, int32_t n) {
    int32_t put = 0;
    while (put < n) {
        ssize_t r = ::write(fd, data + put, size_t(n - put));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        put += int32_t(r);
    }
    return true;
}

// A file being written that must reach the disk: each piece starts on its way as soon as
// it is written, so the closing fsync has little left to wait for.
struct DurableOutput {
    int fd;
    // Bytes written so far, which is also the file offset where the next piece begins.
    int64_t written = 0;
};

// Starts the disk transfer for just the piece that was written. Its result is ignored because the
// final fsync decides whether the data arrived.
bool to_disk(void* context, const uint8_t* bytes, int32_t n) {
    auto* out = static_cast<DurableOutput*>(context);
    if (!write_all(out->fd, bytes, n)) return false;
    ::sync_file_range(out->fd, out->written, n, SYNC_FILE_RANGE_WRITE);
    out->written += n;
    return true;
}

bool to_stdio(void* context, const uint8_t* bytes, int32_t n) {
    return std::fwrite(bytes, 1, size_t(n), static_cast<FILE*>(context)) == size_t(n);
}

// Hands the coder whatever one read delivers: a positive count, 0 at the end of the file or a
// negative value on error. Only interruption by a signal is retried here.
int32_t from_fd(void* context, uint8_t* bytes, int32_t room) {
    for (;;) {
        const ssize_t r = ::read(*static_cast<int*>(context), bytes, size_t(room));
        if (r < 0 && errno == EINTR) continue;
        return int32_t(r);
    }
}

// Expands the code stream of a file into a fresh file beside the target, both through a
// buffer, and renames it over the target only when the whole stream expanded, so the
// target is untouched or complete.
bool expand_replacing(LzwCoder& coder, const std::string& source, const std::string& target) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX - 64) {
        ::close(in);
        return false;
    }
    // The temporary file lies beside the target so that the rename stays within one file system.
    // The process id keeps two running programs from sharing the name.
    std::string temp = target + ".tmp" + std::to_string(getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        ::close(in);
        return false;
    }
    DurableOutput out{fd};
    // The data must be on the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file. Source and target may be the same path, since the old file stays
    // in place until the rename.
    bool ok = coder.expand_stream(from_fd, &in, int32_t(st.st_size), to_disk, &out) >= 0 && ::fsync(fd) == 0;
    ::close(in);
    // The close comes first in the condition so that it also runs after a failure.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Compresses into an open file in one pass; the byte size of the code stream, -1 when it
// could not be written.
int32_t compress_to(LzwCoder& coder, const uint8_t* data, int32_t size, FILE* out) {
    const int32_t bits = coder.compress_stream(data, size, to_stdio, out);
    // Rounds up to whole bytes: 17 bits take (17 + 7) / 8 = 3 bytes.
    return bits < 0 ? -1 : (bits + 7) / 8;
}

// The name of a tree-walk folder on disk: "" is the current folder.
std::string folder_path(const std::string& prefix) {
    // "DATA\MAPS\" becomes "DATA/MAPS/", as the archive form uses backslashes and the disk does
    // not.
    std::string p = prefix;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p.empty() ? "." : p;
}

// Splits an archive folder into its components; false when it is absolute, names a
// drive or climbs out with "..".
bool safe_folder(const std::string& folder, std::vector<std::string>& parts) {
    parts.clear();
    if (!folder.empty() && (folder[0] == '\\' || folder[0] == '/')) return false;
    if (folder.size() >= 2 && folder[1] == ':') return false;
    std::string part;
    // The loop runs one step past the last character so that a final component without a separator
    // is stored too. "A\.\B" gives "A" and "B", because empty and "." components are dropped.
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '\\' || folder[i] == '/') {
            if (part == "..") return false;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += folder[i];
        }
    }
    return true;
}

// Accepts a single path component only: no separators, no "." or "..", and no drive prefix such as
// "C:".
bool safe_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           !(name.size() >= 2 && name[1] == ':');
}
} // namespace

Lzw::~Lzw() {
    mem_del(file_entries);
}

// Replaces the table with a zeroed one for `n` files, at least one entry long. `pack_archive`
// writes these zeros as its placeholder, and `walk` takes `file_count` as the limit.
void Lzw::take_entries(int32_t n) {
    mem_del(file_entries);
    file_count = n;
    file_entries = static_cast<LzwPackEntry*>(mem_alloc_zero(sizeof(LzwPackEntry) * size_t(n > 0 ? n : 1)));
}

int Lzw::decompress_file(const char* name) {
    const std::string given = name ? name : "";
    // «X.SAV.lzw» loses its last extension; «X.SAV» keeps its name and is replaced.
    std::string target = given;
    size_t sep = given.find_last_of("\\/");
    size_t dot = given.rfind('.');
    // A dot counts only after the last separator, so the dot in "A.B\X" belongs to the folder and
    // the name stays whole.
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
        std::string cut = given.substr(0, dot);
        size_t start = sep == std::string::npos ? 0 : sep + 1;
        // The extension is dropped only if another dot remains in the file part. "X.SAV.lzw"
        // leaves "X.SAV", which has one; "X.SAV" would leave "X", so the target stays "X.SAV".
        if (cut.find('.', start) != std::string::npos) target = cut;
    }
    bool ok = expand_replacing(coder, resolve_game_path(given.c_str()), resolve_game_path(target.c_str()));
    return ok ? 1 : 0;
}

// Writes the code stream to the name with ".lzw" added and leaves the source file as it is. Names
// already ending in ".lzw", compress.exe in any case, and empty or unreadable files return 0 with
// no output made.
int Lzw::compress_file(const char* name) {
    const std::string given = name ? name : "";
    size_t sep = given.find_last_of("\\/");
    std::string file_part = sep == std::string::npos ? given : given.substr(sep + 1);
    if (given.empty() || ends_with(given, ".lzw") || equal_nocase(file_part, "compress.exe")) return 0;
    int32_t size = 0;
    uint8_t* data = read_whole(resolve_game_path(given.c_str()), size);
    if (!data) return 0;
    bool ok = false;
    if (size > 0) {
        std::string out_name = resolve_game_path((given + ".lzw").c_str());
        FILE* f = std::fopen(out_name.c_str(), "wb");
        if (f) {
            ok = compress_to(coder, data, size, f) >= 0;
            ok = std::fclose(f) == 0 && ok;
        }
    }
    mem_del(data);
    return ok ? 1 : 0;
}

// Visits a folder and, by recursion, its subfolders. `offset` and `count` are references, so the
// numbering runs on through the whole tree. COUNT only counts, COMPRESS writes a .lzw beside each
// file, and PACK appends each stream to `file`. The return value is 1 even if files were passed
// over; `count` tells how many entries were filled.
int32_t Lzw::walk(Walk kind, FILE* file, const std::string& prefix, int32_t& offset, int32_t& count) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (const auto& e : fs::directory_iterator(folder_path(prefix), ec))
        entries.push_back(e);
    // Directory order is arbitrary; sorting gives the entries a repeatable order. Since the list
    // is complete before any work starts, .lzw files made in this folder during the loop are not
    // visited.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });

    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        if (e.is_directory(ec)) {
            walk(kind, file, prefix + name + "\\", offset, count);
            continue;
        }
        if (!e.is_regular_file(ec)) continue;
        int64_t size = int64_t(e.file_size(ec));
        bool exe = kind == Walk::COMPRESS ? equal_nocase(name, "compress.exe") : name == "compress.exe";
        if (ec || size <= 0 || ends_with(name, ".lzw") || exe) continue;
        // Keeps the archive being written from packing itself.
        if (!skip_path.empty() && fs::equivalent(e.path(), skip_path, ec)) continue;
        // The archive's fields hold 99 and 49 characters: longer names cannot be stored.
        if (prefix.size() >= sizeof(LzwPackEntry::folder) || name.size() >= sizeof(LzwPackEntry::name)) {
            std::printf("%s%s skipped: name too long\n", prefix.c_str(), name.c_str());
            continue;
        }
        if (kind == Walk::COUNT) {
            ++count;
            continue;
        }
        if (count >= file_count) continue; // the tree grew since it was counted

        int32_t data_size = 0;
        uint8_t* data = read_whole(e.path().string(), data_size);
        if (!data) continue;
        int32_t bytes = -1;
        if (kind == Walk::COMPRESS) {
            FILE* out = std::fopen((e.path().string() + ".lzw").c_str(), "wb");
            if (out) {
                bytes = compress_to(coder, data, data_size, out);
                if (std::fclose(out) != 0) bytes = -1;
            }
        } else {
            bytes = compress_to(coder, data, data_size, file);
        }
        const bool ok = bytes >= 0;
        if (ok) {
            // An entry is used up only after success, so the table has no holes for failed files.
            LzwPackEntry& entry = file_entries[count++];
            // Clears the bytes behind both names, as the entry goes to disk whole.
            std::memset(&entry, 0, sizeof entry);
            std::strcpy(entry.folder, prefix.c_str());
            std::strcpy(entry.name, name.c_str());
            entry.offset = offset;
            // COMPRESS records the original size, PACK the size of the stored stream. The next
            // offset follows from it: a stream of 300 bytes at 1000 puts the next one at 1300.
            entry.size = kind == Walk::COMPRESS ? data_size : bytes;
            offset += entry.size;
            std::printf("%s%s compressed\n", prefix.c_str(), name.c_str());
        }
        mem_del(data);
    }
    return 1;
}

int32_t Lzw::count_files(const char* prefix) {
    int32_t offset = 0, count = 0;
    walk(Walk::COUNT, nullptr, prefix ? prefix : "", offset, count);
    return count;
}

int32_t Lzw::compress_tree(const char* prefix, int32_t& offset, int32_t& count) {
    return walk(Walk::COMPRESS, nullptr, prefix ? prefix : "", offset, count);
}

int32_t Lzw::pack_tree(FILE* file, const char* prefix, int32_t& offset, int32_t& count) {
    return walk(Walk::PACK, file, prefix ? prefix : "", offset, count);
}

// Counts the tree, reserves the table with a placeholder, appends the streams and then reopens the
// file to write the final table.
int Lzw::pack_archive(const char* name) {
    const std::string path = resolve_game_path(name ? name : "");
    std::error_code ec;
    // An archive left from an earlier run is excluded from the count as well.
    skip_path = fs::exists(path, ec) ? fs::weakly_canonical(path, ec).string() : "";
    int32_t n = count_files("");
    take_entries(n);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        skip_path.clear();
        return 0;
    }
    // Set again because the file now exists in every case, and the packing pass would otherwise
    // meet it in the tree.
    skip_path = fs::weakly_canonical(path, ec).string();
    bool ok = std::fwrite(&n, 4, 1, f) == 1 &&
              std::fwrite(file_entries, sizeof(LzwPackEntry), size_t(n), f) == size_t(n);
    // The first stream starts right behind the count and the `n` reserved entries.
    int32_t offset = 4 + int32_t(sizeof(LzwPackEntry)) * n, count = 0;
    if (ok) pack_tree(f, "", offset, count);
    ok = std::fclose(f) == 0 && ok;
    skip_path.clear();
    if (!ok) return 0;
    // The count and the entries go over the placeholder; a tree that shrank while it was
    // packed keeps its true count.
    f = std::fopen(path.c_str(), "r+b");
    if (!f) return 0;
    // With fewer entries than reserved, the streams stay where they are and a gap follows the
    // table. The stored offsets remain right because they are absolute.
    ok = std::fwrite(&count, 4, 1, f) == 1 &&
         std::fwrite(file_entries, sizeof(LzwPackEntry), size_t(count), f) == size_t(count);
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

// Compresses each file into its own .lzw and then writes a count and table without streams.
// Offsets start at 0 and add up the original sizes. The index is opened after the walk, so a new
// one is not compressed with the rest.
int Lzw::write_tree_index(const char* name) {
    int32_t n = count_files("");
    take_entries(n);
    int32_t offset = 0, count = 0;
    compress_tree("", offset, count);
    FILE* f = std::fopen(resolve_game_path(name ? name : "").c_str(), "wb");
    if (!f) return 0;
    bool ok = std::fwrite(&count, 4, 1, f) == 1 &&
              std::fwrite(file_entries, sizeof(LzwPackEntry), size_t(count), f) == size_t(count);
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

// Returns 1 when all files are written, 0 when the archive cannot be opened or a folder or file
// cannot be written, and -1 when the archive's contents do not hold together. Files written before
// a later failure stay on the disk.
int32_t Lzw::unpack_files(const char* name) {
    FILE* f = std::fopen(resolve_game_path(name ? name : "").c_str(), "rb");
    if (!f) return 0;
    struct stat st;
    int64_t file_size = fstat(fileno(f), &st) == 0 ? int64_t(st.st_size) : 0;
    int32_t n = 0;
    int64_t table_end = 0;
    bool ok = std::fread(&n, 4, 1, f) == 1 && n >= 0;
    if (ok) {
        // Computed in 64 bits so that a huge count cannot wrap, and compared with the file size
        // before the table is allocated.
        table_end = 4 + int64_t(sizeof(LzwPackEntry)) * n;
        ok = table_end <= file_size;
    }
    if (!ok) {
        std::fclose(f);
        return -1;
    }
    take_entries(n);
    ok = std::fread(file_entries, sizeof(LzwPackEntry), size_t(n), f) == size_t(n);

    // Every entry is checked, and every stream expanded once, before anything is written.
    struct Plan {
        std::vector<std::string> folders;
        std::string name;
        // Expanded size from the checking pass; it sizes the output buffer and must come out the
        // same again.
        int32_t length;
    };
    std::vector<Plan> plans(n);
    for (int32_t i = 0; ok && i < n; ++i) {
        const LzwPackEntry& e = file_entries[i];
        // Neither field is sure to be terminated, so the scan is bounded; a field with no
        // terminator is refused below.
        size_t folder_len = strnlen(e.folder, sizeof e.folder), name_len = strnlen(e.name, sizeof e.name);
        ok = folder_len < sizeof e.folder && name_len < sizeof e.name && e.size >= 0 &&
             e.offset >= table_end && int64_t(e.offset) + e.size <= file_size;
        plans[i].name.assign(e.name, name_len);
        ok = ok && safe_folder(std::string(e.folder, folder_len), plans[i].folders) &&
             safe_name(plans[i].name);
        if (!ok) break;
        auto* codes = static_cast<uint8_t*>(mem_alloc_zero(size_t(e.size) + SLACK));
        ok = std::fseek(f, e.offset, SEEK_SET) == 0 &&
             std::fread(codes, 1, size_t(e.size), f) == size_t(e.size);
        // Without an output buffer `expand` only yields the length, negative for a stream it
        // cannot expand.
        plans[i].length = ok ? coder.expand(codes, e.size) : -1;
        ok = plans[i].length >= 0;
        mem_del(codes);
    }
    if (!ok) {
        std::fclose(f);
        return -1;
    }

    int32_t result = 1;
    for (int32_t i = 0; i < n && result == 1; ++i) {
        const LzwPackEntry& e = file_entries[i];
        fs::path at = ".";
        std::error_code ec;
        // Folders are made one level at a time from the current folder. One that already exists is
        // fine, so the test is whether a folder is there afterwards.
        for (const std::string& part : plans[i].folders) {
            at /= part;
            fs::create_directory(at, ec);
            if (!fs::is_directory(at, ec)) result = 0;
        }
        if (result != 1) break;
        auto* codes = static_cast<uint8_t*>(mem_alloc_zero(size_t(e.size) + SLACK));
        auto* out = static_cast<uint8_t*>(mem_alloc(size_t(plans[i].length) + 10));
        bool read = std::fseek(f, e.offset, SEEK_SET) == 0 &&
                    std::fread(codes, 1, size_t(e.size), f) == size_t(e.size);
        // The stream is read from the file again, so its expanded length is compared with the
        // planned one before a file is created.
        if (!read || coder.expand(codes, e.size, out, plans[i].length) != plans[i].length) {
            result = -1;
        } else {
            FILE* o = std::fopen((at / plans[i].name).string().c_str(), "wb");
            bool written = o && std::fwrite(out, 1, size_t(plans[i].length), o) == size_t(plans[i].length);
            // Closing flushes the last buffered bytes, so a full disk may show only here.
            if (o) written = std::fclose(o) == 0 && written;
            if (!written) result = 0;
        }
        mem_del(out);
        mem_del(codes);
    }
    std::fclose(f);
    return result;
}
