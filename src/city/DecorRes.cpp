/*
 * Keeps the table of decor models: it searches for model files, makes their records, loads meshes
 * and removes records. A search only checks that a model file is there and appends a record; the
 * mesh is read when get_mesh first asks for it. The pointer array, the key index and the position
 * stored in each record describe the same set, so add and remove_at change them together. Users
 * pair add_ref with release, and the release that brings the count to zero destroys the record.
 */
#include "city/DecorRes.h"

#include "city/BldgMesh.h"
#include "city/Building.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "platform/FolderScan.h"
#include "platform/PathResolve.h"
#include "render/TextureEffect.h"
#include "render/Texture.h"
#include "render/TextureEffectRes.h"
#include "render/TextureManager.h"
#include "view/CityView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {
constexpr const char* DEFAULT_FOLDER = "MODEL\\EXTERIOR\\DECOR\\";

bool has_text(const char* s) {
    return s && *s;
}

void copy_text(char* out, size_t size, const char* in) {
    std::snprintf(out, size, "%s", in ? in : "");
}

// The folder entry is a symbolic link: the walk does not follow those, so a link back up
// the tree cannot make it endless.
bool is_link(const std::string& game_path) {
    // lstat describes the entry itself; stat would follow the link, and the link test could then
    // not succeed.
    struct stat st;
    const std::string host = resolve_game_path(game_path.c_str());
    return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

void apply_texture_effect(Plane* plane, int32_t effect) {
    const TextureEffect* rec = texture_effect_res.get(effect);
    if (!plane || !rec) return;
    for (int32_t m = plane->material_count - 1; m >= 0; --m) {
        // Slots name materials by number from 1, so materials[m] is looked for as m + 1. The
        // lowest matching slot wins, and a material no slot names keeps its textures.
        int32_t slot = -1;
        for (int32_t s = 0; s < TextureEffect::MAX_LAYER && slot < 0; ++s)
            if (rec->layer_id[s] == m + 1) slot = s;
        if (slot < 0) continue;
        Material& mat = plane->materials[m];
        // The stage count is capped at the texture slots a material has. A count of 3 sets
        // textures 2, 1 and 0, and a layer with an empty name gets a null texture.
        for (int32_t layer = std::min<int32_t>(rec->stage_count[slot], Material::TEXTURE_SLOTS); layer >= 1;
             --layer) {
            const char* name = rec->frame_texture[TextureEffect::slot(slot, layer - 1)];
            Texture* t = name[0] ? texture_manager.get(name, 1, false, false) : nullptr;
            mat.set_texture(layer - 1, t);
            if (t) texture_manager.release(t);
        }
        mat.lighting_word |= 0x100u;
        // Packs three values: the effect number in the low bits, the slot from bit 16 and a set
        // bit 24. Effect 5 in slot 2 gives 0x01020005.
        mat.stage_mode = effect | 1 << 24 | slot << 16;
    }
}

// ---- DecorInfo

DecorInfo::~DecorInfo() {
    unload();
}

void DecorInfo::init() {
    shadow_id = 0;
    shadow_width = shadow_depth = 100.0f;
    shadow_flags[0] = shadow_flags[1] = 0;
}

uint8_t DecorInfo::is_type_enabled() {
    return WorldObject::is_type_enabled() && city_view.type_visible[uint8_t(type)];
}

// The mesh stays owned by the record: unload deletes it, and the next call here loads it again.
ActorDef* DecorInfo::get_mesh() {
    if (!mesh) load_mesh();
    return mesh;
}

// Expects mesh to be null, as the pointer is overwritten without deleting an earlier mesh. A
// building mesh file takes precedence over a static model of the same name, and the texture effect
// is applied to the static model only.
void DecorInfo::load_mesh() {
    mesh = new (std::nothrow) ActorDef;
    if (!mesh) return error_report.out_of_memory();
    const std::string bdm = std::string(folder) + name + ".BDM";
    if (misc.is_file_exist(bdm.c_str())) {
        BldgMesh building;
        building.init();
        File file;
        if (!file.file_open(bdm.c_str()) || !building.read(&file))
            return error_report.fatal("Error reading file: \"%s\"", bdm.c_str());
        // The model frees its plane through the memory manager.
        Plane* plane = Plane::make_new(1, 0);
        plane->create(0, 0, 0, 1);
        building.build_plane(plane, 1);
        mesh->load_from_plane(plane, nullptr);
        file.file_close();
        building.clear();
    } else {
        mesh->load(folder, name, 0, nullptr, nullptr, 0);
        if (texture_effect) apply_texture_effect(mesh->get_mesh(), texture_effect);
    }
    // No texture name marks a lit material, so every model counts as static when its kind
    // allows.
    bool lit = false;
    if (Plane* plane = mesh->get_mesh())
        for (int32_t m = 0; m < plane->material_count && !lit; ++m) {
            const Texture* t = plane->materials[m].textures[0];
            lit = t && t->name[0] && is_special_model_name(t->name);
        }
    // The whole conjunction is the condition: a special texture name, a mesh without a model or a
    // model kind other than 0 each give 0.
    is_static = !lit && mesh->model && mesh->model->kind == 0 ? 1 : 0;
    last_use_time = 0;
}

void DecorInfo::unload() {
    delete mesh;
    mesh = nullptr;
    last_use_time = 0;
}

// ---- DecorRes

void DecorRes::deinit() {
    // Going from the end means no record has to be moved into a gap. Only the last removal asks
    // for shrinking, which frees the array. Reference counts are not looked at.
    for (int32_t n = count; n >= 1; --n)
        remove_at(n, n == 1);
}

DecorInfo* DecorRes::find(const char* name, const char* folder) const {
    const int32_t n = get_index(name, folder);
    return n ? records[n - 1] : nullptr;
}

// The folder comes first, then a bar and the name: "A\" and "Tree" give "a\|tree". The cast to
// uint8_t is needed because tolower is undefined for negative char values.
std::string DecorRes::key_of(const char* name, const char* folder) {
    std::string key = folder ? folder : "";
    key += '|';
    key += name ? name : "";
    for (char& c : key)
        c = char(std::tolower(uint8_t(c)));
    return key;
}

// With a folder the key index answers, otherwise the table is scanned from its end. The highest
// position is picked explicitly because remove_at moves records, so the order within an index
// entry need not be the table order.
int32_t DecorRes::get_index(const char* name, const char* folder) const {
    if (folder) {
        const auto it = index.find(key_of(name, folder));
        int32_t last = 0;
        if (it != index.end())
            for (const DecorInfo* r : it->second)
                last = std::max(last, r->table_pos);
        return last;
    }
    for (int32_t n = count; n >= 1; --n) {
        const DecorInfo* r = records[n - 1];
        if (!strcasecmp(r->name, name ? name : "") && (!folder || !strcasecmp(r->folder, folder))) return n;
    }
    return 0;
}

DecorInfo* DecorRes::get_or_load(const char* name, const char* folder, int32_t search_sub_folders) {
    // A model's files, and the folders below, looked for at once: each folder's status once.
    const PathLookupBatch batch;
    return search(name, folder, search_sub_folders, 0);
}

// Tries the given folder before any sub-folder, and goes depth first below it. The first match
// ends the search.
DecorInfo* DecorRes::search(const char* name, const char* folder, int32_t sub_folders, int32_t depth) {
    if (!has_text(name)) return nullptr;
    if (!has_text(folder)) return search(name, DEFAULT_FOLDER, sub_folders, depth);
    const std::string base = std::string(folder) + name;
    if (misc.is_file_exist((base + ".BDM").c_str())) return add(name, folder);
    if (misc.is_file_exist((base + ".SMO").c_str()) || model_dir.find((base + ".SMO").c_str()))
        return add(name, folder);

    // The name given with a folder or an extension: its file-name part.
    std::string part = name;
    // "TREES\OAK.SMO" becomes "OAK". The record is then stored under this shortened name, not
    // under the text the caller gave.
    if (const size_t slash = part.find_last_of("\\/"); slash != std::string::npos) part.erase(0, slash + 1);
    if (const size_t dot = part.rfind('.'); dot != std::string::npos) part.erase(dot);
    if (part != name && !part.empty() && misc.is_file_exist((std::string(folder) + part + ".SMO").c_str()))
        return add(part.c_str(), folder);

    // The starting folder has depth 0, so folders up to 16 levels below it are searched.
    if (!sub_folders || depth >= MAX_FOLDER_DEPTH) return nullptr;
    const std::vector<FolderEntry> entries = scan_folder_entries(folder);
    for (size_t i = entries.size(); i-- > 0;) {
        const FolderEntry& e = entries[i];
        if (e.name[0] == '.' || !e.is_folder) continue;
        const std::string sub = std::string(folder) + e.name + "\\";
        // A path longer than the record's folder field would be cut when stored and no longer lead
        // to the file, so such folders are skipped.
        if (sub.size() > size_t(DecorInfo::FOLDER_LEN) || is_link(std::string(folder) + e.name)) continue;
        if (DecorInfo* found = search(name, sub.c_str(), sub_folders, depth + 1)) return found;
    }
    return nullptr;
}

DecorInfo* DecorRes::find_or_load(const char* folder, const char* name) {
    if (DecorInfo* info = find(name, folder)) return info;
    return get_or_load(name, folder, 1);
}

// Appends without a duplicate check. The new record has a reference count of 0; whoever keeps it
// takes a reference with add_ref.
DecorInfo* DecorRes::add(const char* name, const char* folder) {
    DecorInfo* info = new DecorInfo;
    info->init();
    copy_text(info->name, sizeof info->name, name);
    copy_text(info->folder, sizeof info->folder, folder);
    info->texture_effect = texture_effect_res.find(info->name);
    if (count == capacity) {
        auto* grown =
            static_cast<DecorInfo**>(std::realloc(records, sizeof(DecorInfo*) * size_t(capacity + GROW)));
        if (!grown) {
            delete info;
            error_report.out_of_memory();
            return nullptr;
        }
        records = grown;
        capacity += GROW;
    }
    records[count++] = info;
    info->table_pos = count;
    // The key is built from the stored, possibly cut, texts because remove_at rebuilds it from
    // those. A key from the arguments could differ and leave a deleted record in the index.
    index[key_of(info->name, info->folder)].push_back(info);
    return info;
}

void DecorRes::add_ref(DecorInfo* info) {
    if (info) ++info->ref_count;
}

// After the last release the pointer is no longer valid.
void DecorRes::release(DecorInfo* info) {
    if (!info) return;
    if (--info->ref_count > 0) return;
    for (int32_t n = count; n >= 1; --n)
        if (records[n - 1] == info) return remove_at(n, 1);
}

// The last record fills the gap, so positions are not lasting handles: removing record 2 of 5
// turns record 5 into record 2.
void DecorRes::remove_at(int32_t n, int32_t shrink) {
    if (n < 1 || n > count) return;
    DecorInfo* info = records[n - 1];
    const auto it = index.find(key_of(info->name, info->folder));
    if (it != index.end()) {
        std::erase(it->second, info);
        if (it->second.empty()) index.erase(it);
    }
    info->unload();
    delete info;
    if (n != count) {
        records[n - 1] = records[count - 1];
        records[n - 1]->table_pos = n;
    }
    --count;
    if (!shrink) return;
    if (!count) {
        std::free(records);
        records = nullptr;
        capacity = 0;
    } else if (capacity - count > 99) {
        // At least 100 places are spare here, so the records still fit: 50 records in 150 places
        // shrink to 50 places. If realloc fails, the old block and capacity stay in use.
        if (auto* shrunk = static_cast<DecorInfo**>(
                std::realloc(records, sizeof(DecorInfo*) * size_t(capacity - SHRINK)))) {
            records = shrunk;
            capacity -= SHRINK;
        }
    }
}

void DecorRes::set_shadow(DecorInfo* info, uint8_t a, uint8_t b) {
    if (!info) return;
    info->shadow_flags[0] = a;
    info->shadow_flags[1] = b;
}
