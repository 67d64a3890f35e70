// A city map's texts: the first byte chooses the world file (even) or a node's stage file (odd);
// the rest is read into a map with a scene, as the loader reads them, and the map is freed.
#include "FuzzSupport.h"
#include "city/CityMap.h"
#include "core/FileTxt.h"
#include "scene/Scene.h"
#include "scene/WaterArray.h"

#include <cstring>

namespace {
// A node that keeps what the world file gives it and opens no archive.
class TextNode : public CityMapNode {
public:
    void init(const char* node_name, const BoundBox& node_box, int32_t ox, int32_t oy) override {
        std::strncpy(name, node_name ? node_name : "", 32);
        box = node_box;
        origin_x = ox;
        origin_y = oy;
    }
};

class TextMap : public CityMap {
public:
    int32_t add_nodes(int32_t count) override {
        const int32_t first = CityMap::add_nodes(count);
        for (int32_t i = first; i < first + count; ++i) {
            delete nodes[i - 1];
            nodes[i - 1] = new TextNode;
            nodes[i - 1]->owner = this;
        }
        return first;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    if (size < 1) return 0;
    fuzz_guard([&] {
        TextMap map;
        map.width = 128;
        map.scene = new Scene;
        map.scene->init();
        map.scene_created = 1;
        FileTxt f;
        f.file_open_mem(data + 1, int32_t(size - 1));
        if (data[0] % 2 == 0) {
            map.read_world_header(f);
            while (const char* t = f.get_token())
                if (!std::strcmp(t, "CreateNode")) map.create_node(f);
            map.find_sector({100, 100, 0});
        } else {
            CityMapNode* node = map.get_node(map.add_nodes(1));
            node->loaded = 1;
            node->read_stage(f);
            f.rewind();
            node->run_scene_commands(f, -1 & ~8);
            CityMapNode* n = nullptr;
            Sector* s = nullptr;
            map.find_sector_cached(n, s, {50, 50, 0});
        }
        map.free();
        water_array.delete_all();
    });
    return 0;
}
