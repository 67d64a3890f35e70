#pragma once
// The terrain plane cache of a map node (".pln" beside the map's archives): the finished
// sector planes of a terrain build, read back on later loads instead of building again.
// Also the terrain settings both the builders and the cache reader give a sector plane.
#include "core/File.h"

#include <cstdint>
#include <string>
#include <vector>

class CityMapNode;
class Plane;
struct GridNode;

constexpr int32_t TERRAIN_STAGE_PLAIN = 0x20000;
constexpr int32_t TERRAIN_CACHE_VERSION = 3;
constexpr uint8_t PLANE_SPECULAR = 0x40; // of the plane's first flag byte

// Lightmaps need 3 simultaneous textures and 4 texture-coordinate sets on the device.
bool terrain_lightmap_mode();
// The reflective-terrain option is on and a sky is set.
bool terrain_specular_on();
// Render category, owner, stencil mark and quality threshold of a terrain plane.
void terrain_plane_settings(Plane& p, CityMapNode* node);
// Specular: every material takes its specular stage mode, power 20 and a white specular
// colour, and the plane its specular flag. Otherwise, with `restore`, the plain modes.
void terrain_stage_modes(Plane& p, bool specular, bool restore);
int32_t terrain_specular_variant(int32_t stage_mode);
int32_t terrain_plain_variant(int32_t stage_mode);

int32_t compare_grid_node_sector(const GridNode* a, const GridNode* b);
// The first candidate whose vertex alpha lies within 4 of `wanted`, up to the first -1; -1
// when none. Works on the plane's own vertex format (1 or 2).
int32_t find_alpha_vertex(const Plane& p, const int32_t* candidates, int32_t length, uint8_t wanted);
// Stores the index in the first free (-1) slot; a full list stays as it is.
void add_alpha_vertex(int32_t* candidates, int32_t length, int32_t index);

// Writes a cache during a build: header and an empty table at open, one entry per sector
// plane, the table completed at finish. The file is written under a temporary name and
// renamed on success; a cache that cannot be written is dropped without a word.
class TerrainCacheWriter {
public:
    static constexpr int32_t ENTRY_SIZE = 40;
    static constexpr int32_t HEADER_SIZE = 16;

    TerrainCacheWriter() = default;
    TerrainCacheWriter(const TerrainCacheWriter&) = delete;
    TerrainCacheWriter& operator=(const TerrainCacheWriter&) = delete;
    ~TerrainCacheWriter() { finish(); }

    void open(const char* path, int32_t lightmap_flag, int32_t sector_count);
    void add_entry(CityMapNode& node, int32_t k);
    // True when the cache was written and renamed into place.
    bool finish();
    // The build turned out not worth keeping: finish writes nothing.
    void abandon() { ok = false; }

private:
    File file;
    std::string path, temp;
    bool opened = false, ok = false;
    int32_t n = 0, entries = 0;
    std::vector<uint8_t> table;

    void set_offset(int32_t e, int32_t offset);
};
