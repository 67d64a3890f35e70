// The terrain plane cache: a 16-byte header (lightmap flag, version 3, sector count N, entry
// count), a table of N + 1 records of 40 bytes (34-byte sector name, i16 sector index, i32
// block offset; the record after the last entry holds the end offset), then one block per
// entry: tag 1, the 33-byte sector name and the plane's cache record. A cache that does not
// hold together (more entries than sectors, offsets outside the file, short planes) is refused
// whole, so the loader builds the terrain again and rewrites it.
#include "city/CityMap.h"
#include "city/TerrainCache.h"
#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/KeptFiles.h"
#include "mesh/Plane.h"
#include "platform/PathResolve.h"
#include "platform/gfx/GfxDevice.h"
#include "render/BoundSphere.h"
#include "render/Sys3D.h"
#include "scene/LightSys.h"
#include "scene/Sector.h"
#include "shell/GameOption.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

int32_t get_i32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void put_i32(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace

bool terrain_lightmap_mode() {
    GfxCaps caps = sys3d.caps;
    if (sys3d.device) sys3d.device->get_device_caps(&caps);
    return caps.max_simultaneous_textures >= 3 && (caps.fvf_caps & 0xFFFF) >= 4;
}

bool terrain_specular_on() {
    return game_option.reflective_terrain && std::strcmp(light_sys.sky_name, "none") != 0;
}

void terrain_plane_settings(Plane& p, CityMapNode* node) {
    p.owner_kind = 10;
    p.set_owner(node);
    p.set_stencil_mark(1);
    p.set_level(0, 10, 0);
}

int32_t terrain_specular_variant(int32_t mode) {
    switch (mode) {
    case 24:
    case 27:
        return 27;
    case 25:
    case 28:
        return 28;
    case 26:
    case 29:
        return 29;
    case 34:
    case 36:
        return 36;
    case 35:
    case 37:
        return 37;
    default:
        return 22;
    }
}

int32_t terrain_plain_variant(int32_t mode) {
    switch (mode) {
    case 24:
    case 27:
        return 24;
    case 25:
    case 28:
        return 25;
    case 26:
    case 29:
        return 26;
    case 34:
    case 36:
        return 34;
    case 35:
    case 37:
        return 35;
    default:
        return TERRAIN_STAGE_PLAIN;
    }
}

void terrain_stage_modes(Plane& p, bool specular, bool restore) {
    if (!specular && !restore) return;
    for (int32_t m = 0; m < p.material_count; ++m) {
        Material& mat = p.materials[m];
        if (specular) {
            mat.stage_mode = terrain_specular_variant(mat.stage_mode);
            mat.power = 20.0f;
            mat.specular |= 0x00FFFFFF;
        } else
            mat.stage_mode = terrain_plain_variant(mat.stage_mode);
    }
    if (specular) p.flags_a |= PLANE_SPECULAR;
    p.set_changed(Plane::CHANGED_MATERIALS);
}

// ---------------------------------------------------------------- writing

void TerrainCacheWriter::open(const char* cache_path, int32_t lightmap_flag, int32_t sector_count) {
    finish();
    path = cache_path ? cache_path : "";
    // A temporary name of this writer's own, renamed into place at the end: a program reading
    // the cache meanwhile sees the old file or the new one, whole, and two programs building
    // one map's terrain at once never write into one file.
    static std::atomic<uint32_t> writes{0};
    temp = path + "." + std::to_string(getpid()) + "-" + std::to_string(++writes) + ".tmp";
    n = std::max(0, sector_count);
    entries = 0;
    table.assign(size_t(n + 1) * ENTRY_SIZE, 0);
    // No cache path, no cache: nothing may be created beside the working folder.
    if (path.empty()) {
        opened = ok = false;
        return;
    }
    // The file layer stops the game on a file it cannot create; an unwritable cache is no
    // error, so the folder is tried first.
    const std::string native = resolve_game_path(temp.c_str());
    // No path: no cache (and no stray temporary file beside nothing).
    const int fd = !path.empty() && temp.size() <= size_t(File::MAX_NAME)
                       ? ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                       : -1;
    if (fd >= 0) ::close(fd);
    opened = fd >= 0 && file.file_create(temp.c_str(), 0);
    ok = opened;
    if (!ok) return;
    uint8_t head[HEADER_SIZE] = {};
    put_i32(head, lightmap_flag);
    put_i32(head + 4, TERRAIN_CACHE_VERSION);
    put_i32(head + 8, n);
    ok = file.file_write(head, HEADER_SIZE) && file.file_write(table.data(), uint32_t(table.size()));
}

void TerrainCacheWriter::set_offset(int32_t e, int32_t offset) {
    put_i32(table.data() + size_t(e) * ENTRY_SIZE + 36, offset);
}

void TerrainCacheWriter::add_entry(CityMapNode& node, int32_t k) {
    // Each entry needs the record after it for its end: at most N entries fit.
    if (!ok || entries >= n) {
        ok = false;
        return;
    }
    uint8_t* rec = table.data() + size_t(entries) * ENTRY_SIZE;
    if (const char* name = node.get_sector_name(k))
        std::snprintf(reinterpret_cast<char*>(rec), 34, "%.32s", name);
    const auto index = int16_t(k);
    std::memcpy(rec + 34, &index, 2);
    set_offset(entries, file.file_pos());
    ++entries;
    ok = node.write_sector_plane(file, k) != 0;
    set_offset(entries, file.file_pos());
}

bool TerrainCacheWriter::finish() {
    if (!opened) return false;
    opened = false;
    if (ok) {
        uint8_t count[4];
        put_i32(count, entries);
        ok = file.file_seek(12, SEEK_SET) >= 0 && file.file_write(count, 4) &&
             file.file_write(table.data(), uint32_t(table.size()));
        file.file_seek(0, SEEK_END);
    }
    file.file_close();
    const std::string from = resolve_game_path(temp.c_str()), to = resolve_game_path(path.c_str());
    if (ok) ok = std::rename(from.c_str(), to.c_str()) == 0;
    if (!ok) std::remove(from.c_str());
    resolve_game_path_flush();
    return ok;
}

int32_t CityMapNode::write_sector_plane(File& f, int32_t k) {
    Sector* s = get_sector(k);
    if (!s || !s->geometry) return 1;
    uint8_t head[4 + NAME_SIZE] = {};
    put_i32(head, 1);
    // Up to the name's end only: the bytes after it in the name buffer are not the file's.
    std::strncpy(reinterpret_cast<char*>(head + 4), sector_names[k - 1], NAME_SIZE - 1);
    return f.file_write(head, sizeof head) && s->geometry->write_cache(f) ? 1 : 0;
}

// ---------------------------------------------------------------- reading

namespace {
// Plane caches are read whole and kept while unchanged: every game in the city reads its own
// again, and the planes are built from the bytes each time.
constexpr int64_t KEPT_PLANE_CACHE_BYTES = int64_t(32) << 20;

// The cache file's bytes, or null when it cannot be opened; empty when it cannot be read.
std::shared_ptr<const std::vector<uint8_t>> plane_cache_bytes(const char* cache_path) {
    if (auto kept = kept_file_bytes(cache_path, KEPT_PLANE_CACHE_BYTES)) return kept;
    FileMem f;
    if (!f.file_open(cache_path, 1, 0)) return nullptr;
    const int32_t size = f.file_size();
    auto bytes = std::make_shared<std::vector<uint8_t>>(size_t(std::max(size, 0)));
    if (!f.file_read(bytes->data(), uint32_t(size))) bytes->clear();
    return bytes;
}
} // namespace

int32_t CityMapNode::load_plane_cache(const char* cache_path) {
    const std::shared_ptr<const std::vector<uint8_t>> bytes = plane_cache_bytes(cache_path);
    if (!bytes) return 0;
    if (bytes->size() < size_t(TerrainCacheWriter::HEADER_SIZE) || bytes->size() > size_t(INT32_MAX)) {
        error_report.show("%s is damaged; the terrain is built again", cache_path);
        return 0;
    }
    const int32_t size = int32_t(bytes->size());
    const uint8_t* b = bytes->data();
    const bool lightmap = terrain_lightmap_mode();
    if ((get_i32(b) != 0) != lightmap) return 0;
    if (get_i32(b + 4) != TERRAIN_CACHE_VERSION) {
        error_report.show("invalid pln format");
        return 0;
    }
    const int32_t n = get_i32(b + 8), count = get_i32(b + 12);
    const int64_t table_end =
        TerrainCacheWriter::HEADER_SIZE + (int64_t(n) + 1) * TerrainCacheWriter::ENTRY_SIZE;
    bool sound = n >= 0 && count >= 0 && count <= n && table_end <= size;
    for (int32_t e = 0; sound && e < count; ++e) {
        const uint8_t* rec = b + TerrainCacheWriter::HEADER_SIZE + e * TerrainCacheWriter::ENTRY_SIZE;
        const int32_t from = get_i32(rec + 36), to = get_i32(rec + TerrainCacheWriter::ENTRY_SIZE + 36);
        sound = from >= table_end && to > from && to <= size;
    }
    if (!sound) {
        error_report.show("%s is damaged; the terrain is built again", cache_path);
        return 0;
    }

    // Every plane is read before any sector takes one, so a damaged cache changes nothing.
    struct Found {
        Sector* sector;
        Plane* plane;
    };
    std::vector<Found> found;
    const auto drop = [&] {
        for (Found& x : found)
            Plane::free_plane(x.plane);
        error_report.show("%s is damaged; the terrain is built again", cache_path);
        return 0;
    };
    for (int32_t e = 0; e < count; ++e) {
        const uint8_t* rec = b + TerrainCacheWriter::HEADER_SIZE + e * TerrainCacheWriter::ENTRY_SIZE;
        char name[35] = {};
        std::memcpy(name, rec, 34);
        int16_t k;
        std::memcpy(&k, rec + 34, 2);
        Sector* sector = k >= 1 && k <= sector_count && !std::strcmp(sector_names[k - 1], name)
                             ? get_sector(k)
                             : find_sector_by_name(name);
        if (!sector) continue;
        const int32_t from = get_i32(rec + 36), to = get_i32(rec + TerrainCacheWriter::ENTRY_SIZE + 36);
        if (to - from < 4 + NAME_SIZE) return drop();
        if (get_i32(b + from) != 1) continue;
        FileMem block;
        block.file_open_mem(b + from + 4 + NAME_SIZE, to - from - 4 - NAME_SIZE, 0, 0);
        Plane* p = Plane::make_new(1);
        if (!p->read_cache(block, 0)) {
            Plane::free_plane(p);
            return drop();
        }
        found.push_back({sector, p});
    }

    const bool specular = terrain_specular_on();
    for (Found& x : found) {
        Plane& p = *x.plane;
        terrain_plane_settings(p, this);
        p.group_faces_by_material(0);
        BoundBox box = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        int32_t stride = 0;
        const auto* v = static_cast<const uint8_t*>(p.get_vertices(&stride));
        for (int32_t i = 0; v && i < p.vertex_count; ++i) {
            float pos[3];
            std::memcpy(pos, v + size_t(i) * size_t(stride), sizeof pos);
            box.min = {std::min(box.min.x, pos[0]), std::min(box.min.y, pos[1]), std::min(box.min.z, pos[2])};
            box.max = {std::max(box.max.x, pos[0]), std::max(box.max.y, pos[1]), std::max(box.max.z, pos[2])};
        }
        BoundSphere sphere = {};
        if (p.vertex_count > 0) {
            sphere.centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                             (box.min.z + box.max.z) / 2};
            const float dx = box.max.x - sphere.centre.x, dy = box.max.y - sphere.centre.y,
                        dz = box.max.z - sphere.centre.z;
            sphere.radius = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        terrain_stage_modes(p, specular, true);
        x.sector->set_plane(x.plane, sphere);
    }
    return 1;
}
