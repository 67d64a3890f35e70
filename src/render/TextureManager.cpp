/*
 * Keeps shared texture objects in sorted pointer lists and takes them from name to decoded image
 * to destruction by reference count. A request tries the named list, then the remembered misses,
 * then the texture directory; the file is then decoded at once or queued as an AsyncFile, and both
 * ways meet in decode_into. A texture stands in either the named or the unnamed list, and may also
 * stand in the loading and delayed lists, which go with a reference of their own. init must run
 * first, since it registers the folders that names are resolved in, and pump_loads must be called
 * repeatedly for background reads to finish.
 */
#include "render/TextureManager.h"

#include "core/AsyncFile.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "platform/DdsReader.h"
#include "platform/FolderScan.h"
#include "platform/TextureLoad.h"
#include "platform/gfx/GfxTexture.h"
#include "render/BumpTexture.h"
#include "render/CubeTexture.h"
#include "render/DepthTexture.h"
#include "render/Sys3D.h"
#include "render/TextureDir.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {
using List = TextureManager::List;

// Names are kept to 64 characters, so they are compared that far.
int compare_names(const char* a, const char* b) {
    return strncasecmp(a, b, Texture::NAME_LEN);
}

// Cuts the name at the length compare_names stops at, so two long names that share a cache entry
// also share a miss entry.
std::string missing_key(const char* name) {
    std::string key(name, strnlen(name, Texture::NAME_LEN));
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// A digest of what the texture directory holds: any folder added, rescanned or dropped, or any
// file indexed, changes it.
uint64_t texture_dir_state() {
    uint64_t h = 1469598103934665603ull;
    // Each value is folded into the running hash by xor and multiply, so the order of the values
    // counts as well as the values themselves.
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(uint64_t(texture_dir.loaded));
    mix(reinterpret_cast<uintptr_t>(texture_dir.groups));
    mix(uint64_t(texture_dir.group_count));
    mix(uint64_t(texture_dir.ext_count));
    for (int32_t g = 0; g < texture_dir.group_count; ++g) {
        const TextureDirGroup& group = texture_dir.groups[g];
        mix(uint64_t(group.folder_count));
        mix(uint64_t(group.loose_count));
        mix(uint64_t(group.member_count));
        // Two states share one value, the sub-folder state shifted up by 8 bits: files_state 2
        // with subfolders_state 1 mixes in 258.
        for (int32_t f = 0; f < group.folder_count; ++f)
            mix(uint64_t(group.folders[f].files_state) | uint64_t(group.folders[f].subfolders_state) << 8);
    }
    return h;
}

// pos must lie in 0 to count. A full list grows by LIST_STEP slots first, for example from 64 to
// 128, so most insertions need no allocation.
void insert_at(List& list, int32_t pos, Texture* t) {
    if (list.count == list.capacity) {
        list.capacity += TextureManager::LIST_STEP;
        list.items = static_cast<Texture**>(mem_resize(list.items, size_t(list.capacity) * sizeof(Texture*)));
    }
    // The ranges overlap, hence memmove and not memcpy; at pos == count nothing is moved and the
    // texture is appended.
    std::memmove(list.items + pos + 1, list.items + pos, size_t(list.count - pos) * sizeof(Texture*));
    list.items[pos] = t;
    list.count++;
}

// pos must be below count. Only the pointer goes: the texture's reference count is untouched and
// the capacity stays for later insertions.
void remove_at(List& list, int32_t pos) {
    std::memmove(list.items + pos, list.items + pos + 1, size_t(list.count - pos - 1) * sizeof(Texture*));
    list.count--;
}

// Frees the pointer array alone, so references held through the list have to be released
// beforehand.
void free_list(List& list) {
    mem_del(list.items);
    list.count = list.capacity = 0;
}

// The place of a texture in a list ordered by identity: where it is or would go.
int32_t identity_place(const List& list, const Texture* t, bool* found) {
    int32_t lo = 0, hi = list.count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        // std::less gives a total order over unrelated pointers, which the built-in < does not
        // promise; the binary search depends on one.
        if (std::less<const Texture*>()(list.items[mid], t))
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < list.count && list.items[lo] == t;
    return lo;
}

// Adding a texture that is already present does nothing, so a list ordered by identity holds no
// duplicates.
void identity_add(List& list, Texture* t) {
    bool found;
    const int32_t pos = identity_place(list, t, &found);
    if (!found) insert_at(list, pos, t);
}

// A texture that is not in the list is ignored; release depends on this when it tries the loading
// list for a texture that may not be loading.
void identity_remove(List& list, Texture* t) {
    bool found;
    const int32_t pos = identity_place(list, t, &found);
    if (found) remove_at(list, pos);
}

// The first entry of the named list whose name is not below `name` (upper: above it).
int32_t name_place(const List& list, const char* name, bool upper) {
    // Binary search over a list that may hold equal names. With A, B, B, C and the name "b", the
    // lower place is 1 and the upper place is 3.
    int32_t lo = 0, hi = list.count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const int c = compare_names(list.items[mid]->name, name);
        if (c < 0 || (upper && c == 0))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Removes exactly this texture from among the entries of its name.
void named_remove(List& list, Texture* t) {
    // Starts at the first entry of the name and compares pointers along the run of equal names,
    // since different textures may share one. t->name must still be the name the texture was filed
    // under.
    for (int32_t i = name_place(list, t->name, false); i < list.count; i++) {
        if (compare_names(list.items[i]->name, t->name) != 0) break;
        if (list.items[i] == t) {
            remove_at(list, i);
            return;
        }
    }
}

// Releases every texture of a list once, from its last entry; a texture that goes leaves
// the list meanwhile.
void release_each(TextureManager* manager, List& list) {
    for (int32_t i = list.count - 1; i >= 0; i--) {
        // One release can shorten the list by more than one entry, which would leave i past the
        // end.
        if (i >= list.count) continue;
        manager->release(list.items[i]);
    }
}

bool ends_with_nocase(const char* text, const char* end) {
    const size_t n = std::strlen(text), m = std::strlen(end);
    // The length test comes first, so the pointer never moves before the start of a text shorter
    // than the ending.
    return n >= m && !strcasecmp(text + n - m, end);
}
} // namespace

void TextureManager::init() {
    // Tearing down first lets init be called again to start afresh; it also means that init itself
    // raises lifetime.
    deinit();
    mip_levels = 0;
    delayed_release = 1;
    age_stamp = 1;

    forget_missing();
    if (!texture_dir.loaded) texture_dir.init(); // the engine start-up has normally done it
    for (const char* ext : {".DDS", ".TGA", ".BMP", ".JPG"})
        texture_dir.add_extension(ext);
    texture_dir.add_group("INTERFACE");

    // Interface folders by display size: at 1024 x 768 and above the large set comes first.
    char path[TextureDir::MAX_PATH_LEN + 1];
    // Counts down from the current mode: mode 3 takes INT6X4 for 3 and 2, then INT8X6 for 1 and 0,
    // while mode 1 takes only INT8X6.
    for (int32_t m = cur_display_mode.mode_id; m >= 0; m--) {
        const char* folder = m >= 2 && m <= 5 ? "INT6X4\\" : "INT8X6\\";
        if (!misc.is_dir_exist(folder)) continue;
        texture_dir.add_folder(folder, 0);
        std::snprintf(path, sizeof(path), "%sINTERFACE\\", folder);
        if (misc.is_dir_exist(path)) texture_dir.add_folder(path, 1, "INTERFACE");
    }

    // Quality folders, the chosen quality first.
    static const char* const ROOTS[3][3] = {
        {"TEXTUREL\\", "TEXTURE\\", "TEXTUREH\\"},
        {"TEXTURE\\", "TEXTUREL\\", "TEXTUREH\\"},
        {"TEXTUREH\\", "TEXTURE\\", "TEXTUREL\\"},
    };
    // A detail above 2 falls back to row 1, which puts TEXTURE first. Detail 2 gives the order
    // TEXTUREH, TEXTURE, TEXTUREL.
    const int32_t q = game_option.texture_detail <= 2 ? game_option.texture_detail : 1;
    for (const char* root : ROOTS[q]) {
        if (!misc.is_dir_exist(root)) continue;
        for (const char* sub : {"INTERFACE\\", "ITEM\\", "UNIT\\", "TERRAIN\\", "PARTICLE\\", "MISC\\"}) {
            std::snprintf(path, sizeof(path), "%s%s", root, sub);
            if (misc.is_dir_exist(path)) texture_dir.add_folder(path, 0);
        }
        texture_dir.add_folder(root, 1);
    }
    // The scan comes last, once the extensions, the group and the folders it is to cover are
    // registered.
    texture_dir.scan(true);
}

void TextureManager::deinit() {
    ++lifetime;
    // Limit 0 ignores ages and gives up the delayed list's reference on each parked texture.
    purge_delayed(0);
    // Parking must be off before the lists are released, or a texture at its last reference would
    // go back into the delayed list and not be destroyed.
    delayed_release = 0;
    release_each(this, loading);
    release_each(this, unnamed);
    release_each(this, named);
    free_list(loading);
    free_list(unnamed);
    free_list(named);
    free_list(delayed);
    forget_missing();
}

void TextureManager::forget_missing() {
    missing.clear();
    missing_dir_state = 0;
}

// Called both before a miss is looked up and before one is noted, so the map holds misses of one
// directory state only. The digest walks all folders on each call.
void TextureManager::check_missing_dir_state() {
    const uint64_t state = texture_dir_state();
    if (state == missing_dir_state) return;
    missing.clear();
    missing_dir_state = state;
}

bool TextureManager::is_known_missing(const char* name, bool search_on_demand) {
    // The empty test also spares computing the directory digest when there is nothing to look up.
    if (!name || missing.empty()) return false;
    check_missing_dir_state();
    const auto it = missing.find(missing_key(name));
    // A miss noted at depth 1 does not answer an on-demand request, which needs 2; a miss at depth
    // 2 answers both.
    return it != missing.end() && it->second >= (search_on_demand ? 2 : 1);
}

// Adds no reference, so the caller must call add_ref to keep the result. Among equal names it
// returns the first.
Texture* TextureManager::find(const char* name) {
    if (!name) return nullptr;
    const int32_t pos = name_place(named, name, false);
    if (pos < named.count && !compare_names(named.items[pos]->name, name)) return named.items[pos];
    return nullptr;
}

// Returns the new count, or 0 for null. Resetting the age makes a parked texture that is asked for
// again start its wait over.
int32_t TextureManager::add_ref(Texture* t) {
    if (!t) return 0;
    t->age = age_stamp;
    return ++t->refcount;
}

Texture* TextureManager::get(const char* name, int32_t kind, bool background, bool search_on_demand) {
    if (!name) return nullptr;
    if (Texture* t = find(name)) {
        add_ref(t);
        return t;
    }
    // The kind is checked only after the cache lookup, so a bad kind fails just for names not yet
    // held.
    if (kind < Texture::KIND_2D || kind > Texture::KIND_BUMP || is_known_missing(name, search_on_demand))
        return nullptr;
    int32_t member = 0;
    ResLx* archive = nullptr;
    const char* found = texture_dir.find(name, &member, &archive, search_on_demand);
    if (!found) {
        check_missing_dir_state(); // misses noted in another directory are not this one's
        uint8_t& depth = missing[missing_key(name)];
        // A new key starts at 0 and becomes 1 or 2; a later on-demand failure raises a 1 to 2.
        depth = std::max<uint8_t>(depth, search_on_demand ? 2 : 1);
        return nullptr;
    }
    char path[TextureDir::MAX_PATH_LEN + 1];
    std::snprintf(path, sizeof(path), "%s", found);
    return load(name, kind, background, path, member, archive);
}

Texture* TextureManager::load(const char* name, int32_t kind, bool background, const char* path,
                              int32_t member, ResLx* archive) {
    Texture* t = kind == Texture::KIND_CUBE   ? new_cube_texture()
                 : kind == Texture::KIND_BUMP ? new_bump_texture()
                                              : new_texture_2d();
    t->set_name(name);

    if (background) {
        // The forced level count is stored in the texture because complete_read runs later, when
        // the manager's setting may have changed.
        t->mip_levels = mip_levels;
        AsyncFile* request = new AsyncFile;
        t->pending_read = request;
        if (archive)
            request->file_open_from_res_index(archive, member);
        else
            request->file_open(path);
        request->set_priority(READ_PRIORITY);
        identity_add(loading, t);
        // Keeps the texture alive until complete_read even if the requester releases it in the
        // meantime.
        add_ref(t); // the read's reference
        request->file_read(nullptr, 0, -1, complete_read, t);
        return t;
    }

    bool decoded;
    std::string why;
    if (archive) {
        decoded = decode_into(t, kind, archive->read(member), size_t(archive->get_data_size(member)),
                              mip_levels, &why);
    } else {
        FileMem file;
        file.file_open(path);
        decoded = decode_into(t, kind, file.buffer, size_t(file.file_size()), mip_levels, &why);
    }
    // A file read at once that cannot be decoded is fatal, unlike a background read, which just
    // leaves its texture not ready.
    if (!decoded) error_report.fatal("Cannot read texture %s (%s): %s", name, path, why.c_str());
    return t;
}

bool TextureManager::decode_image(int32_t kind, const void* bytes, size_t size, uint32_t forced,
                                  ImageData* image, std::string* error) {
    if (!bytes || !size) {
        if (error) *error = "empty image file";
        return false;
    }
    uint32_t levels = forced;
    // The size test guarantees that bytes 28 to 31 exist before the count is copied. Other formats
    // keep levels at 0, which asks for a full chain.
    if (!levels && size >= 32 && image_is_dds(bytes, size)) {
        // A DDS file keeps the levels its header counts (the count is at byte 28).
        std::memcpy(&levels, static_cast<const uint8_t*>(bytes) + 28, 4);
        // A header count of 0 becomes 1, as passing 0 on would request a full chain.
        if (!levels) levels = 1;
    }
    return image_decode(bytes, size, levels, kind == Texture::KIND_CUBE, image, error);
}

// Three steps: the bytes become an image, the image a device texture, and that is attached to t.
// On false nothing has been attached.
bool TextureManager::decode_into(Texture* t, int32_t kind, const void* bytes, size_t size, uint32_t forced,
                                 std::string* error) {
    ImageData image;
    if (!decode_image(kind, bytes, size, forced, &image, error)) return false;
    GfxTexture* decoded = nullptr;
    if (texture_from_image(sys3d.device, image, &decoded) != GFX_OK) {
        if (error) *error = "the device cannot make the texture";
        return false;
    }
    if (kind == Texture::KIND_BUMP) {
        // A device that cannot make the bump texture leaves the texture without one: never
        // ready, which every user copes with.
        GfxTexture* bump = BumpTexture::convert_height_map(decoded);
        // The height map was needed only for the conversion, so its reference is dropped whether
        // or not a bump texture came out.
        decoded->release();
        if (!bump) return true;
        decoded = bump;
    }
    t->attach_d3d_texture(decoded, kind);
    // Drops the local reference, and only after the attach, so that the device texture is not lost
    // before t has it.
    decoded->release();
    return true;
}

void TextureManager::complete_read(void* user_data, void* buffer, int32_t bytes_read) {
    Texture* t = static_cast<Texture*>(user_data);
    // The callback carries nothing but the texture pointer, so the kind is recovered from the
    // object's class.
    const int32_t kind = dynamic_cast<BumpTexture*>(t)   ? Texture::KIND_BUMP
                         : dynamic_cast<CubeTexture*>(t) ? Texture::KIND_CUBE
                                                         : Texture::KIND_2D;
    // A read that failed or cannot be decoded leaves the texture never ready, silently.
    if (buffer && bytes_read > 0) t->manager->decode_into(t, kind, buffer, size_t(bytes_read), t->mip_levels);
    // This may destroy t, so nothing may touch it afterwards. It runs after failed reads too, or
    // the texture would keep a reference for good.
    t->manager->release(t); // the read's reference
}

// The last user's release parks the texture: the count goes from 1 to 2 for the delayed list and
// back to 1 below, so the object survives. With delayed_release at 0 the count reaches 0 and the
// texture is taken off its lists and deleted.
void TextureManager::release(Texture* t) {
    if (!t) return;
    if (t->refcount == 1 && delayed_release == 1) {
        add_ref(t); // the delayed list's reference
        t->age = age_stamp;
        identity_add(delayed, t);
    }
    if (--t->refcount > 0) return;
    // The name decides which of the two lists holds the texture, so it has to agree with what
    // register_name last filed.
    if (t->name[0])
        named_remove(named, t);
    else
        identity_remove(unnamed, t);
    identity_remove(loading, t);
    t->manager = nullptr;
    delete t;
}

// A new texture starts in the unnamed list; register_name moves it when it gets a name.
Texture* TextureManager::add_new(Texture* t) {
    t->manager = this;
    identity_add(unnamed, t);
    return t;
}

Texture* TextureManager::new_texture_2d() {
    return add_new(new Texture2D);
}
Texture* TextureManager::new_cube_texture() {
    return add_new(new CubeTexture);
}
Texture* TextureManager::new_bump_texture() {
    return add_new(new BumpTexture);
}
Texture* TextureManager::new_render_target() {
    return add_new(new RenderTargetTexture);
}
Texture* TextureManager::new_depth_texture() {
    return add_new(new DepthTexture);
}

// Must run while t->name still holds the old name, because named_remove searches by it. A null or
// empty new name moves the texture to the unnamed list, and an unnamed texture that stays unnamed
// is left alone.
void TextureManager::register_name(Texture* t, const char* new_name) {
    const bool named_now = new_name && *new_name;
    if (t->name[0])
        named_remove(named, t);
    else if (named_now)
        identity_remove(unnamed, t);
    else
        return;
    if (named_now)
        insert_at(named, name_place(named, new_name, true), t);
    else
        identity_add(unnamed, t);
}

void TextureManager::pump_loads(bool flush) {
    // Without flush at most 2 reads complete per call, urgent ones first. Of five loading with one
    // urgent, the budgets are 1 urgent and 1 normal; with three urgent they are 2 and 0.
    const int32_t budget = flush ? loading.count + 10 : 2;
    int32_t urgent = 0;
    for (int32_t i = 0; i < loading.count; i++)
        if (loading.items[i]->urgent_count > 0) urgent++;
    const int32_t normal = loading.count - urgent;
    int32_t urgent_budget, normal_budget;
    if (urgent >= budget) {
        urgent_budget = budget;
        normal_budget = 0;
    } else {
        urgent_budget = urgent;
        normal_budget = normal < budget - urgent ? normal : budget - urgent;
    }

    for (int32_t i = 0; i < loading.count;) {
        Texture* t = loading.items[i];
        int32_t& class_budget = t->urgent_count > 0 ? urgent_budget : normal_budget;
        AsyncFile* request = t->pending_read;
        // Only finished requests use up budget. An urgent read still under way keeps its share
        // reserved, and a normal one does not take it over.
        if (class_budget > 0 && request && request->done) {
            class_budget--;
            // The request leaves the texture before its completion, which may destroy it.
            t->pending_read = nullptr;
            // Removal shifts the next entry into place i, which is why the loop continues without
            // advancing.
            remove_at(loading, i);
            const bool good = request->error == AsyncFile::NO_ERROR;
            // A failed request passes a null buffer, which skips the decoding but still drops the
            // read's reference.
            complete_read(t, good ? request->buffer : nullptr, good ? request->bytes_read : 0);
            // Deleted only now because complete_read decodes straight from the request's buffer.
            delete request;
            continue;
        }
        // Urgency wears off by one for each pump the read stays in the list: a count of 3 lasts
        // three pumps unless it is raised again.
        if (t->urgent_count > 0) t->urgent_count--;
        i++;
    }
}

// Blocks until no named or unnamed texture reports that it is loading. The wait grows with the
// backlog, 30 ms for three textures, and one last pump runs after the count reaches zero.
void TextureManager::flush_loads() {
    for (;;) {
        int32_t waiting = 0;
        for (const List* list : {&named, &unnamed})
            for (int32_t i = 0; i < list->count; i++)
                if (list->items[i]->is_loading()) waiting++;
        if (waiting > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10 * waiting));
        pump_loads(true);
        if (!waiting) break;
    }
}

// Ages the parked textures by one step and lets go of those past the limit, returning how many
// stay. With limit 3, a texture parked at age 1 is kept for three calls, reaching age 4, and
// released on the fourth.
int32_t TextureManager::purge_delayed(int32_t limit) {
    const int32_t saved = delayed_release;
    // Parking is switched off during the loop, or release would put a texture at its last
    // reference straight back into the list being emptied. The former setting is restored at the
    // end.
    delayed_release = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < delayed.count;) {
        Texture* t = delayed.items[i];
        if (limit != 0 && t->age <= limit) {
            t->age++;
            kept++;
            i++;
            continue;
        }
        remove_at(delayed, i);
        // Destroys the texture only if nobody has taken it up again since it was parked; otherwise
        // just the list's reference goes.
        release(t); // the list's reference
    }
    delayed_release = saved;
    return kept;
}

int32_t TextureManager::total_memory_size() {
    int32_t total = 0;
    // These two lists cover each managed texture once; adding loading or delayed would count some
    // twice.
    for (const List* list : {&named, &unnamed})
        for (int32_t i = 0; i < list->count; i++)
            total += list->items[i]->get_memory_size();
    return total;
}

// out_path needs room for MAX_PATH_LEN + 1 characters and is written only on success. The files of
// a folder itself win over those in its sub-folders.
bool TextureManager::find_file(const char* name, const char* folder, char* out_path) {
    char path[TextureDir::MAX_PATH_LEN + 1];
    for (const char* ext : {"DDS", "TGA", "BMP"}) {
        const int n = std::snprintf(path, sizeof(path), "%s\\%s.%s", folder, name, ext);
        // snprintf returns the length the full path would need, so a path that was cut short is
        // skipped and not looked up.
        if (n <= TextureDir::MAX_PATH_LEN && misc.is_file_exist(path)) {
            std::strcpy(out_path, path);
            return true;
        }
    }
    for (const FolderEntry& e : scan_folder_entries(folder)) {
        if (!e.is_folder) continue;
        const int n = std::snprintf(path, sizeof(path), "%s\\%s", folder, e.name.c_str());
        if (n <= TextureDir::MAX_PATH_LEN && find_file(name, path, out_path)) return true;
    }
    return false;
}

// A TGA counts as having alpha by its extension alone, without being opened. A DDS that is absent,
// too short or unreadable counts as having none.
bool TextureManager::file_has_alpha(const char* path) {
    if (!path) return false;
    if (ends_with_nocase(path, "TGA")) return true;
    if (!ends_with_nocase(path, "DDS")) return false;
    File file;
    uint8_t header[DDS_DATA_OFFSET];
    if (!misc.is_file_exist(path) || !file.file_open(path, 0) || file.file_size() < int32_t(sizeof(header)) ||
        !file.file_read(header, sizeof(header)))
        return false;
    DdsHeader h;
    // The header structure starts after the four-byte "DDS " mark at the head of the file.
    std::memcpy(&h, header + 4, sizeof(h));
    switch (dds_format_of(h.pixel_format, true)) {
    case GFX_FMT_DXT2:
    case GFX_FMT_DXT3:
    case GFX_FMT_DXT4:
    case GFX_FMT_DXT5:
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_A4R4G4B4:
        return true;
    // Formats outside the list, DXT1 among them, are reported as having no alpha.
    default:
        return false;
    }
}
