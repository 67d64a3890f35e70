// Terrain plane caches: the input is written as a node's ".pln" and read into a node of two
// sectors, with lightmaps off.
#include "FuzzSupport.h"
#include "city/Terrain.h"

#include "../tests/city/TerrainKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("MAP\\FUZZ.pln", data, size);
    fuzz_guard([&] {
        terrain_kit::BareMap map;
        CityMapNode* node = map.make_node(2, 2, {"Ground", "Park"});
        node->load_plane_cache("MAP\\FUZZ.pln");
    });
    return 0;
}
