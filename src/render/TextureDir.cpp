/*
 * Resolves a texture name to a loose file or an archive member. Extensions, groups and folders are
 * registered first; scan then walks the folders, appends the sub-folders and archives it meets to
 * the same folder list, and fills two sorted tables per group, one for loose files and one for
 * members. find splits a name into group and base name and searches the members, then the loose
 * files, then on request the on-demand folders on disk. Folders are referred to by position, which
 * also sets their precedence. Extensions must be listed before scan, since files with unlisted
 * ones are passed over.
 */
#include "render/TextureDir.h"

#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "platform/FolderScan.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {
// Entries by which a full extension, group or folder list grows.
constexpr int32_t LIST_STEP = 4;

// The key is a bare name, not a record. Insert positions come from searches with this same
// function, so its case-blind order is the order of the tables.
int compare_file_name(const void* key, const void* element) {
    return strcasecmp(static_cast<const char*>(key), static_cast<const TextureDirFile*>(element)->name);
}

// Makes room for `more` entries in a table of `count` used and `capacity` allocated.
template <class T> void reserve(T*& table, int32_t count, int32_t& capacity, int32_t more) {
    // Growth is exact, and the table may move, so pointers into it must be taken again afterwards.
    if (count + more <= capacity) return;
    capacity = count + more;
    table = static_cast<T*>(mem_resize(table, size_t(capacity) * sizeof(T)));
}

// Copies at most `max` characters and terminates.
void copy_text(char* dest, const char* src, size_t max) {
    // dest needs max + 1 bytes, as the terminator can land at dest[max].
    size_t n = std::strlen(src);
    if (n > max) n = max;
    std::memcpy(dest, src, n);
    dest[n] = 0;
}

// A name that is the sub-path of a folder: folder, a backslash, the entry's name.
bool join(char* out, const char* folder, const char* name) {
    // snprintf returns the length the whole path needs, so 260 characters pass and 261 give false;
    // out then holds a cut path that must not be used.
    return std::snprintf(out, TextureDir::MAX_PATH_LEN + 1, "%s\\%s", folder, name) <=
           TextureDir::MAX_PATH_LEN;
}

// Cuts one trailing backslash (or slash) from a path longer than one character.
void cut_trailing_backslash(char* path) {
    const size_t n = std::strlen(path);
    if (n > 1 && (path[n - 1] == '\\' || path[n - 1] == '/')) path[n - 1] = 0;
}
} // namespace

void TextureDir::init() {
    // A repeated init drops all that was registered, so extensions, groups and folders have to be
    // added again.
    deinit();
    loaded = 1;
    // The empty name is the default group, which add_folder and find reach when no group is named.
    add_group("");
}

void TextureDir::deinit() {
    if (!loaded) return;
    mem_del(exts);
    ext_count = ext_capacity = 0;
    for (int32_t g = 0; g < group_count; g++) {
        TextureDirGroup& group = groups[g];
        mem_del(group.loose);
        mem_del(group.members);
        for (int32_t f = 0; f < group.folder_count; f++) {
            // The folder entry owns its open archive, so the archive goes before the list that
            // holds the pointer.
            delete group.folders[f].archive;
            group.folders[f].archive = nullptr;
        }
        mem_del(group.folders);
    }
    mem_del(groups);
    group_count = group_capacity = 0;
    loaded = 0;
}

int32_t TextureDir::add_extension(const char* ext) {
    // An extension longer than five characters or beyond the sixteenth has no place in the
    // records and is not listed.
    if (!ext || !*ext || std::strlen(ext) > sizeof(exts->name) - 1 || ext_count >= MAX_EXTENSIONS) return 0;
    for (int32_t i = 0; i < ext_count; i++)
        if (!strcasecmp(exts[i].name, ext)) return 0;
    if (ext_count == ext_capacity) reserve(exts, ext_count, ext_capacity, LIST_STEP);
    TextureDirExt& e = exts[ext_count];
    copy_text(e.name, ext, sizeof(e.name) - 1);
    // The bit follows the list position: the third extension gets 1 << 2 = 4. A lower bit thus
    // means a more preferred extension, which enter_member relies on.
    e.bit = uint16_t(1u << ext_count);
    return ++ext_count;
}

TextureDirGroup* TextureDir::find_group(const char* name) {
    if (!name) name = "";
    for (int32_t g = 0; g < group_count; g++)
        if (!strcasecmp(groups[g].name, name)) return groups + g;
    return nullptr;
}

void TextureDir::add_group(const char* name) {
    if (!name) name = "";
    if (find_group(name)) return;
    // The group list may move here, so a pointer from find_group must not be kept across
    // add_group.
    if (group_count == group_capacity) reserve(groups, group_count, group_capacity, LIST_STEP);
    TextureDirGroup& g = groups[group_count];
    // Zeroing gives the new group null tables with zero counts and capacities, the state from
    // which reserve starts.
    std::memset(&g, 0, sizeof(g));
    g.index = ++group_count;
    copy_text(g.name, name, MAX_NAME_LEN);
}

int32_t TextureDir::add_folder(const char* path, uint8_t recursive, const char* group_name,
                               uint8_t on_demand) {
    // A path too long for the records, or a group that does not exist, adds nothing.
    if (!path || std::strlen(path) > MAX_PATH_LEN) return 0;
    TextureDirGroup* group = find_group(group_name);
    if (!group) return 0;
    char p[MAX_PATH_LEN + 1];
    copy_text(p, path, MAX_PATH_LEN);
    cut_trailing_backslash(p);
    return add_folder_entry(p, recursive, group, on_demand, 0);
}

// A path already listed in the group keeps its position and its on-demand and archive marks; only
// the recursive mark can still be added.
int32_t TextureDir::add_folder_entry(const char* path, uint8_t recursive, TextureDirGroup* group,
                                     uint8_t on_demand, uint8_t is_archive) {
    for (int32_t f = 0; f < group->folder_count; f++) {
        if (!strcasecmp(group->folders[f].path, path)) {
            // Recursion can be switched on later but not off. The next scan then still visits the
            // sub-folders, because their state is kept apart from that of the files.
            group->folders[f].recursive |= recursive;
            return f + 1;
        }
    }
    if (group->folder_count == group->folder_capacity)
        reserve(group->folders, group->folder_count, group->folder_capacity, LIST_STEP);
    TextureDirFolder& f = group->folders[group->folder_count];
    std::memset(&f, 0, sizeof(f));
    copy_text(f.path, path, MAX_PATH_LEN);
    f.recursive = recursive;
    f.on_demand = on_demand;
    f.is_archive = is_archive;
    return ++group->folder_count;
}

// Without rebuild, folders already indexed are skipped and new ones are added to the tables. With
// it the tables are emptied and filled again, while sub-folders found earlier stay in the list at
// their old positions.
void TextureDir::scan(bool rebuild) {
    for (int32_t g = 0; g < group_count; g++) {
        TextureDirGroup* group = groups + g;
        if (rebuild) {
            for (int32_t f = 0; f < group->folder_count; f++)
                group->folders[f].files_state = group->folders[f].subfolders_state =
                    TextureDirFolder::NOT_INDEXED;
            // Only the counts return to zero; the memory is kept for the refill.
            group->loose_count = 0;
            group->member_count = 0;
        }
        // The scan appends the sub-folders and archives it finds: the count grows meanwhile.
        for (int32_t f = 1; f <= group->folder_count; f++)
            scan_folder(group, f);
    }
}

uint16_t TextureDir::texture_file_bit(const char* file_name, int32_t* base_len) const {
    // The last dot counts: "WALL.OLD.DDS" has the base name "WALL.OLD" with length 8. The listed
    // extension is compared together with its dot.
    const char* dot = std::strrchr(file_name, '.');
    if (!dot || dot - file_name > MAX_NAME_LEN) return 0;
    for (int32_t i = 0; i < ext_count; i++) {
        if (!strcasecmp(dot, exts[i].name)) {
            *base_len = int32_t(dot - file_name);
            return exts[i].bit;
        }
    }
    return 0;
}

const TextureDirExt* TextureDir::preferred_ext(uint16_t bits) const {
    // List order is preference order: bits 6, the second and third extension, give the second.
    for (int32_t i = 0; i < ext_count; i++)
        if (bits & exts[i].bit) return exts + i;
    return nullptr;
}

void TextureDir::scan_folder(TextureDirGroup* group, int32_t f) {
    TextureDirFolder* folder = group->folders + (f - 1);
    if (folder->is_archive) {
        index_archive(group, f);
        return;
    }
    // Files and sub-folders have separate states. A folder without texture files stays
    // NOT_INDEXED, so the next scan reads it from disk again.
    if (folder->files_state != TextureDirFolder::NOT_INDEXED &&
        (!folder->recursive || folder->subfolders_state != TextureDirFolder::NOT_INDEXED))
        return;
    if (folder->on_demand) return;

    const std::vector<FolderEntry> entries = scan_folder_entries(folder->path);
    // When .RES is itself listed as a texture extension, such files are entered as loose files and
    // not opened as archives.
    const bool res_listed = [&] {
        for (int32_t i = 0; i < ext_count; i++)
            if (!strcasecmp(exts[i].name, ".RES")) return true;
        return false;
    }();
    auto is_archive_file = [&](const FolderEntry& e) {
        const char* dot = std::strrchr(e.name.c_str(), '.');
        return !e.is_folder && !res_listed && dot && !strcasecmp(dot, ".RES");
    };
    int32_t texture_files = 0, nested = 0, len;
    // Counting first lets the loose table grow once for the whole folder and shows whether there
    // is anything to descend into.
    for (const FolderEntry& e : entries) {
        if (!e.is_folder && texture_file_bit(e.name.c_str(), &len)) texture_files++;
        if (is_archive_file(e) || (e.is_folder && folder->recursive)) nested++;
    }

    if (folder->files_state == TextureDirFolder::NOT_INDEXED && texture_files) {
        folder->files_state = TextureDirFolder::INDEXING;
        reserve(group->loose, group->loose_count, group->loose_capacity, texture_files);
        for (const FolderEntry& e : entries) {
            if (e.is_folder) continue;
            if (const uint16_t bit = texture_file_bit(e.name.c_str(), &len))
                enter_loose(group, f, e.name.c_str(), len, bit);
        }
        folder->files_state = TextureDirFolder::INDEXED;
    }
    if (!folder->recursive || folder->subfolders_state != TextureDirFolder::NOT_INDEXED || !nested) return;

    folder->subfolders_state = TextureDirFolder::INDEXING;
    char path[MAX_PATH_LEN + 1];
    char parent[MAX_PATH_LEN + 1];
    // These are copies because `folder` points into the list that add_folder_entry may move.
    copy_text(parent, folder->path, MAX_PATH_LEN);
    const uint8_t recursive = folder->recursive, on_demand = folder->on_demand;
    for (const FolderEntry& e : entries) {
        const bool archive = is_archive_file(e);
        if (!archive && !e.is_folder) continue;
        // An entry whose path would be too long is left out; the others are still visited.
        if (!join(path, parent, e.name.c_str())) continue;
        // Adding may move the folder list: only positions are kept across it.
        const int32_t added = add_folder_entry(path, archive ? 0 : recursive, group, on_demand, archive);
        scan_folder(group, added);
    }
    // The entry is reached by position, since `folder` may no longer point into the list.
    group->folders[f - 1].subfolders_state = TextureDirFolder::INDEXED;
}

void TextureDir::index_archive(TextureDirGroup* group, int32_t f) {
    TextureDirFolder* folder = group->folders + (f - 1);
    if (folder->files_state != TextureDirFolder::NOT_INDEXED || folder->on_demand) return;
    delete folder->archive; // a rebuild opens it afresh
    folder->archive = new ResLx;
    folder->archive->init(folder->path, false, false);

    ResLx* archive = folder->archive;
    int32_t members = 0, len;
    for (int32_t m = 1; m <= archive->count; m++)
        if (texture_file_bit(archive->get_entry(m)->name, &len)) members++;
    // An archive without textures is closed at once and stays NOT_INDEXED, so a later scan opens
    // it again.
    if (!members) {
        delete archive;
        folder->archive = nullptr;
        return;
    }
    folder->files_state = TextureDirFolder::INDEXING;
    reserve(group->members, group->member_count, group->member_capacity, members);
    for (int32_t m = 1; m <= archive->count; m++) {
        const char* name = archive->get_entry(m)->name;
        if (const uint16_t bit = texture_file_bit(name, &len)) enter_member(group, f, name, len, bit, m);
    }
    folder->files_state = TextureDirFolder::INDEXED;
}

// The folder with the lower position wins, whatever the order of scanning. With folders 1 and 2
// registered, a new sub-folder of 1 becomes 3 but is scanned before 2; a name in both first points
// to 3 and is then taken over by 2.
void TextureDir::enter_loose(TextureDirGroup* group, int32_t f, const char* name, int32_t len, uint16_t bit) {
    TextureDirFile entry = {};
    copy_text(entry.name, name, size_t(len));
    int32_t at = 0;
    // A hit counts from 1 and 0 means absent; `at` is then the place that keeps the table sorted.
    const int32_t hit = misc.binary_search(entry.name, group->loose, group->loose_count,
                                           sizeof(TextureDirFile), compare_file_name, &at);
    if (hit) {
        TextureDirFile& e = group->loose[hit - 1];
        if (e.folder == f) {
            // One entry stands for all extensions of a name in its folder: bits 1 and 2 combine to
            // 3, and find later picks the preferred one.
            e.ext_bits |= bit;
        } else if (e.folder > f) {
            // The name is copied too, since its letter case may differ between the two folders.
            std::memcpy(e.name, entry.name, sizeof(e.name));
            e.folder = f;
            e.ext_bits = bit;
        }
        return;
    }
    entry.ext_bits = bit;
    entry.folder = f;
    reserve(group->loose, group->loose_count, group->loose_capacity, 1);
    misc.array_insert(group->loose, group->loose_count, sizeof(TextureDirFile), at, &entry);
    group->loose_count++;
}

// Unlike a loose entry, a member entry keeps a single extension, because its member number can
// point to one member only. With ".DDS" as bit 1 and ".TGA" as bit 2, a DDS member replaces a TGA
// of the same archive, as 1 < 2, but not the reverse.
void TextureDir::enter_member(TextureDirGroup* group, int32_t f, const char* name, int32_t len, uint16_t bit,
                              int32_t member) {
    TextureDirFile entry = {};
    copy_text(entry.name, name, size_t(len));
    entry.ext_bits = bit;
    entry.folder = f;
    entry.member = member;
    int32_t at = 0;
    const int32_t hit = misc.binary_search(entry.name, group->members, group->member_count,
                                           sizeof(TextureDirFile), compare_file_name, &at);
    if (hit) {
        TextureDirFile& e = group->members[hit - 1];
        // The same archive: the preferred extension wins; a later folder gives way.
        if ((e.folder == f && bit < e.ext_bits) || e.folder > f) e = entry;
        return;
    }
    reserve(group->members, group->member_count, group->member_capacity, 1);
    misc.array_insert(group->members, group->member_count, sizeof(TextureDirFile), at, &entry);
    group->member_count++;
}

const char* TextureDir::compose(const char* folder, const char* name, const TextureDirExt* ext) {
    if (!ext) return nullptr;
    const int n = std::snprintf(path_buffer, sizeof(path_buffer), "%s\\%s%s", folder, name, ext->name);
    return n >= 0 && n <= MAX_PATH_LEN ? path_buffer : nullptr;
}

const char* TextureDir::find(const char* name, int32_t* member, ResLx** archive, uint8_t search_on_demand) {
    if (!loaded || !name) return nullptr;
    const char* slash = nullptr;
    for (const char* p = name; *p; p++)
        if (*p == '\\' || *p == '/') slash = p;
    char folder_part[MAX_PATH_LEN + 1] = "";
    const char* base_start = name;
    if (slash) {
        if (size_t(slash - name + 1) > MAX_PATH_LEN) return nullptr;
        // "INTERFACE\BUTTON" is copied as "INTERFACE\" and cut to the group name "INTERFACE",
        // which leaves "BUTTON" as the base name.
        copy_text(folder_part, name, size_t(slash - name + 1));
        cut_trailing_backslash(folder_part);
        base_start = slash + 1;
    }
    TextureDirGroup* group = find_group(folder_part);
    if (!group) return nullptr;

    // An extension in the request is dropped: "BUTTON.TGA" looks for "BUTTON" and may return a
    // file with another extension.
    const char* dot = std::strrchr(base_start, '.');
    const size_t base_len = dot ? size_t(dot - base_start) : std::strlen(base_start);
    if (base_len > MAX_NAME_LEN) return nullptr;
    char base[MAX_NAME_LEN + 1];
    copy_text(base, base_start, base_len);

    // Archive members win over loose files, whatever the folders' order.
    if (int32_t hit = misc.binary_search(base, group->members, group->member_count, sizeof(TextureDirFile),
                                         compare_file_name, nullptr)) {
        const TextureDirFile& e = group->members[hit - 1];
        const TextureDirFolder& f = group->folders[e.folder - 1];
        copy_text(path_buffer, f.path, MAX_PATH_LEN);
        // Both outputs may be null. The archive still belongs to its folder entry: the caller must
        // not delete it, nor use it after deinit or a rebuilding scan.
        if (member) *member = e.member;
        if (archive) *archive = f.archive;
        return path_buffer;
    }
    if (int32_t hit = misc.binary_search(base, group->loose, group->loose_count, sizeof(TextureDirFile),
                                         compare_file_name, nullptr)) {
        const TextureDirFile& e = group->loose[hit - 1];
        return compose(group->folders[e.folder - 1].path, e.name, preferred_ext(e.ext_bits));
    }
    if (!search_on_demand) return nullptr;
    for (int32_t f = 0; f < group->folder_count; f++) {
        const TextureDirFolder& folder = group->folders[f];
        if (!folder.on_demand || folder.is_archive) continue;
        if (const char* found = search_on_disk(folder.path, base, folder.recursive)) return found;
    }
    return nullptr;
}

// A folder's own files come before its sub-folders, which are searched depth first in listing
// order, so the first match ends the search.
const char* TextureDir::search_on_disk(const char* folder, const char* name, uint8_t recursive) {
    const std::vector<FolderEntry> entries = scan_folder_entries(folder);
    const size_t name_len = std::strlen(name);
    uint16_t bits = 0;
    int32_t len;
    for (const FolderEntry& e : entries) {
        if (e.is_folder) continue;
        const uint16_t bit = texture_file_bit(e.name.c_str(), &len);
        // The length test is needed because strncasecmp looks at the first name_len characters
        // only: "BUTTON2.DDS" would otherwise match "BUTTON".
        if (bit && size_t(len) == name_len && !strncasecmp(e.name.c_str(), name, name_len)) bits |= bit;
    }
    if (bits) return compose(folder, name, preferred_ext(bits));
    if (!recursive) return nullptr;
    char sub[MAX_PATH_LEN + 1];
    for (const FolderEntry& e : entries) {
        if (!e.is_folder || !join(sub, folder, e.name.c_str())) continue;
        if (const char* found = search_on_disk(sub, name, 1)) return found;
    }
    return nullptr;
}
