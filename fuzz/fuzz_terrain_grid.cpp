// Terrain grid files: the first byte chooses the kind (bit 0: ".gr2", else ".gri") and the
// node's grid size (bits 1-3: W, bits 4-6: H); the rest goes through the full reader and the
// builder, then through the texture reader, into a node of two sectors.
#include "FuzzSupport.h"
#include "city/Terrain.h"
#include "core/FileMem.h"

#include "../tests/city/TerrainKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    if (size < 1) return 0;
    fuzz_guard([&] {
        const bool four = in.selector & 1;
        const int32_t w = (in.selector >> 1) & 7, h = (in.selector >> 4) & 7;
        terrain_kit::BareMap map;
        CityMapNode* node = map.make_node(w, h, {"Ground", "Default scene sector"});
        TerrainGrid grid;
        grid.init(w, h, four);
        FileMem f;
        f.file_open_mem(in.data, int32_t(in.size), 0, 0);
        if (four ? node->read_grid4(f, grid) : node->read_grid(f, grid))
            four ? node->build_terrain4(grid, "") : node->build_terrain(grid, "");
        CityMap::free_grid_pool();
        FileMem t;
        t.file_open_mem(in.data, int32_t(in.size), 0, 0);
        four ? node->read_grid4_textures(t) : node->read_grid_textures(t);
    });
    return 0;
}
