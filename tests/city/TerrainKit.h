#pragma once
// Grid files made in memory for the terrain tests and the fuzz corpus: a two-texture (".gri")
// or four-layer (".gr2") grid with its sector names, texture table, byte planes and detail
// streams, written as the game's files are.
#include "city/CityMap.h"
#include "core/Rle.h"
#include "scene/Scene.h"
#include "scene/Sector.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace terrain_kit {

struct GridSource {
    bool four = false;
    int32_t w = 2, h = 2, repeat = 4;
    std::vector<std::string> sectors = {"Ground"};
    std::vector<std::string> textures = {"GRASS", "PAVE01"};
    std::vector<std::vector<uint8_t>> planes; // per plane, (w+1)*(h+1) bytes, x-major
    // Detail data of split cells, in x-major order of their points: five streams each.
    std::vector<std::vector<uint8_t>> detail_streams;
    uint16_t header_size = 10;

    void init() { planes.assign(four ? 32 : 16, std::vector<uint8_t>(size_t((w + 1) * (h + 1)), 0)); }
    size_t at(int32_t x, int32_t y) const { return size_t(x * (h + 1) + y); }
    void set(int p, int32_t x, int32_t y, uint8_t v) { planes[size_t(p)][at(x, y)] = v; }
    void set16(int p, int32_t x, int32_t y, int16_t v) {
        set(p, x, y, uint8_t(uint16_t(v) & 0xFF));
        set(p + 1, x, y, uint8_t(uint16_t(v) >> 8));
    }
    // Every cell below the last row and column has terrain of sector 1 and texture 1.
    void fill_cells(int16_t texture = 1) {
        for (int32_t x = 0; x <= w; ++x)
            for (int32_t y = 0; y <= h; ++y) {
                set(0, x, y, x < w && y < h);
                set(1, x, y, 200), set(2, x, y, 200), set(3, x, y, 200);
                set(4, x, y, 255);
                set16(9, x, y, 1);
                set16(11, x, y, texture);
                if (four) set(19, x, y, 255), set(20, x, y, 255), set(21, x, y, 255), set(22, x, y, 255);
            }
    }
};

inline void put32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

inline void put_rle(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> coded(size_t(Rle::encoded_size(bytes.data(), int32_t(bytes.size()), 0xFF)));
    Rle::encode(bytes.data(), int32_t(bytes.size()), coded.data(), 0xFF);
    out.insert(out.end(), coded.begin(), coded.end());
}

inline std::vector<uint8_t> grid_file(const GridSource& s) {
    std::vector<uint8_t> out;
    if (s.four) {
        out.push_back(uint8_t(s.header_size & 0xFF));
        out.push_back(uint8_t(s.header_size >> 8));
        for (char c : {'T', 'E', 'R', 'R', 'A', 'I', 'N', '4'})
            out.push_back(uint8_t(c));
        if (s.header_size > 10) out.resize(out.size() + s.header_size - 10, 0);
    }
    put32(out, s.w);
    put32(out, s.h);
    put32(out, s.repeat);
    put32(out, int32_t(s.sectors.size()));
    for (const std::string& n : s.sectors) {
        char name[32] = {};
        std::strncpy(name, n.c_str(), 31);
        out.insert(out.end(), name, name + 32);
    }
    put32(out, int32_t(s.textures.size()));
    for (const std::string& n : s.textures) {
        char entry[64] = {};
        std::strncpy(entry, n.c_str(), 31);
        std::memset(entry + 32, 'Z', 32); // never reaches the node's table
        out.insert(out.end(), entry, entry + 64);
    }
    for (const auto& p : s.planes)
        put_rle(out, p);
    for (const auto& d : s.detail_streams)
        put_rle(out, d);
    return out;
}

// A map of one node with a scene and the named sectors, without any archive.
class BareNode : public CityMapNode {
public:
    void init(const char* node_name, const BoundBox& node_box, int32_t ox, int32_t oy) override {
        std::strncpy(name, node_name ? node_name : "", 32);
        box = node_box;
        origin_x = ox;
        origin_y = oy;
    }
};

class BareMap : public CityMap {
public:
    BareMap() {
        width = 128;
        std::strcpy(name, "TESTMAP");
        scene = new Scene;
        scene->init();
        scene_created = 1;
    }
    ~BareMap() override { free(); }
    int32_t add_nodes(int32_t count) override {
        const int32_t first = CityMap::add_nodes(count);
        for (int32_t i = first; i < first + count; ++i) {
            delete nodes[i - 1];
            nodes[i - 1] = new BareNode;
            nodes[i - 1]->owner = this;
        }
        return first;
    }
    CityMapNode* make_node(int32_t w, int32_t h, const std::vector<std::string>& sector_names) {
        CityMapNode* n = get_node(add_nodes(1));
        if (!n) return nullptr;
        std::strcpy(n->name, "11");
        n->grid_width = int16_t(w);
        n->grid_height = int16_t(h);
        n->box = {{0, 0, 0}, {float(w) * 128, float(h) * 128, 100}};
        for (const std::string& s : sector_names) {
            const int32_t k = n->add_sector();
            n->set_sector_name(k, s.c_str());
            n->get_sector(k)->box = n->get_sector(k)->bounds = n->box;
        }
        return n;
    }
};

} // namespace terrain_kit
