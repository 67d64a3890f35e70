// The terrain grid files of a map node: ".gri" (two textures, 16 byte planes) and ".gr2"
// (four layers, 32 byte planes after a framing header). Each byte plane is one run-length
// stream of (W + 1) * (H + 1) bytes in x-major order. A file that does not fit the node (other
// grid size, streams that end early, tables running past the end) is refused whole with one
// message naming the archive and member: the node then has no terrain, as without a file.
#include "city/CityMap.h"
#include "city/Terrain.h"
#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/Rle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <type_traits>

namespace {

// push_back keeps the addresses of earlier nodes; made on first use, as globals are.
std::deque<GridNode>& grid_node_pool() {
    static std::deque<GridNode> pool;
    return pool;
}

constexpr uint8_t RLE_ESCAPE = 0xFF;
constexpr int32_t NAME_BYTES = 32;

// Reads the parts of a grid file that both kinds share, checking every length against what
// is left of the file.
class GridFile {
public:
    GridFile(CityMapNode& node, FileMem& f, bool four_layers) : node(node), f(f), four(four_layers) {}

    int32_t w = 0, h = 0;
    std::vector<Sector*> sectors; // mapped sector per file index (1-based through sector())
    std::vector<uint8_t> planes;  // plane p at p * points
    int32_t points = 0;

    // The framing (".gr2") and the header up to and including the texture table; false when
    // the file is refused (silently for a ".gr2" framing below 10 bytes).
    bool read_head(bool map_sectors) {
        if (four) {
            uint16_t size = 0;
            uint8_t tag[8];
            if (!take(&size, 2) || size < 10 || !take(tag, 8)) return false;
            if (!skip(size - 10)) return refuse("its header is cut short");
        }
        int32_t repeat = 0;
        if (!take(&w, 4) || !take(&h, 4) || !take(&repeat, 4)) return refuse("its header is cut short");
        if (w < 0 || h < 0 || w > GRID_MAX_SIZE || h > GRID_MAX_SIZE || w != node.grid_width ||
            h != node.grid_height)
            return refuse("its grid size does not match the node's");
        node.texture_repeat = std::max(1, repeat);
        points = (w + 1) * (h + 1);

        int32_t ns = 0;
        if (!take(&ns, 4) || ns < 0 || int64_t(ns) * NAME_BYTES > left())
            return refuse("its sector list is cut short");
        for (int32_t i = 0; i < ns; ++i) {
            char name[NAME_BYTES + 1] = {};
            take(name, NAME_BYTES);
            sectors.push_back(map_sectors ? node.find_sector_by_name(name) : nullptr);
        }
        int32_t nt = 0;
        if (!take(&nt, 4) || nt < 0 || int64_t(nt) * 2 * NAME_BYTES > left())
            return refuse("its texture table is cut short");
        alloc_ground_grid();
        if (node.texture_count != nt || !node.texture_names) {
            std::free(node.texture_names);
            node.texture_names = static_cast<char(*)[32]>(std::calloc(size_t(std::max(nt, 1)), 32));
            node.texture_count = nt;
        }
        for (int32_t i = 0; i < nt; ++i) {
            char entry[2 * NAME_BYTES];
            take(entry, sizeof entry);
            std::memcpy(node.texture_names[i], entry, NAME_BYTES);
            node.texture_names[i][NAME_BYTES - 1] = 0;
        }
        return true;
    }

    bool read_planes() {
        const int32_t n = four ? TerrainCell4::PLANES : TerrainCell::PLANES;
        planes.assign(size_t(n) * size_t(points), 0);
        for (int32_t p = 0; p < n; ++p)
            if (Rle::read_mem_file(f, planes.data() + size_t(p) * size_t(points), points, RLE_ESCAPE) !=
                points)
                return refuse("a byte plane ends early");
        return true;
    }

    // Point (x, y)'s index in a plane; byte p of point i, and the 16-bit value of bytes p, p + 1.
    size_t point(int32_t x, int32_t y) const { return size_t(x) * size_t(h + 1) + size_t(y); }
    uint8_t plane_byte(int p, size_t i) const { return planes[size_t(p) * size_t(points) + i]; }
    int16_t plane_i16(int p, size_t i) const {
        return int16_t(uint16_t(plane_byte(p, i) | (plane_byte(p + 1, i) << 8)));
    }

    template <class Cell> void fill(std::vector<Cell>& cells) {
        for (int32_t i = 0; i < points; ++i)
            for (int p = 0; p < Cell::PLANES; ++p)
                cells[size_t(i)].b[p] = planes[size_t(p) * size_t(points) + size_t(i)];
    }

    // The five detail streams of a split cell; false (file refused) when one ends early.
    bool read_detail(std::vector<DetailPoint>& out, uint8_t level) {
        const int32_t n = level == 1 ? 9 : 25;
        uint8_t bytes[5][25];
        for (auto& stream : bytes)
            if (Rle::read_mem_file(f, stream, n, RLE_ESCAPE) != n)
                return refuse("its detail data ends early");
        out.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            out[size_t(i)] = {bytes[0][i], bytes[1][i], bytes[2][i],
                              int16_t(uint16_t(bytes[3][i] | (bytes[4][i] << 8)))};
        return true;
    }

    Sector* sector(int32_t i, Sector* fallback) const {
        if (i == 0) return fallback;
        return i >= 1 && i <= int32_t(sectors.size()) ? sectors[size_t(i - 1)] : nullptr;
    }

    void set_ground(int32_t x, int32_t y, int32_t value) { node.ground_texture_grid[x][y] = int16_t(value); }

private:
    CityMapNode& node;
    FileMem& f;
    bool four;

    int64_t left() { return int64_t(f.file_size()) - f.file_pos(); }
    bool take(void* out, int32_t n) { return left() >= n && f.file_read(out, uint32_t(n)); }
    bool skip(int32_t n) {
        if (left() < n) return false;
        f.file_seek(n, 1);
        return true;
    }
    bool refuse(const char* why) {
        char archive[160];
        node.archive_name(archive, sizeof archive);
        error_report.show("%s.%s in %s is not used: %s", node.name, four ? "GR2" : "GRI", archive, why);
        return false;
    }
    void alloc_ground_grid() {
        if (node.ground_texture_grid) return;
        node.ground_texture_grid = static_cast<int16_t**>(std::calloc(size_t(w + 1), sizeof(int16_t*)));
        for (int32_t x = 0; x <= w; ++x)
            node.ground_texture_grid[x] = static_cast<int16_t*>(std::calloc(size_t(h + 1), sizeof(int16_t)));
    }
};

} // namespace

int32_t grid_node_alloc(int32_t n) {
    const int32_t first = int32_t(grid_node_pool().size()) + 1;
    grid_node_pool().resize(grid_node_pool().size() + size_t(std::max(n, 0)));
    return first;
}

GridNode* grid_node_get(int32_t i) {
    return i >= 1 && i <= int32_t(grid_node_pool().size()) ? &grid_node_pool()[size_t(i - 1)] : nullptr;
}

int32_t grid_node_count() {
    return int32_t(grid_node_pool().size());
}

void grid_node_free_all() {
    grid_node_pool().clear();
}

void CityMap::free_grid_pool() {
    grid_node_free_all();
}

void TerrainGrid::init(int32_t w, int32_t h, bool four_layers) {
    width = w;
    height = h;
    heights.init(int16_t(w), int16_t(h), 0);
    weights.init(int16_t(w), int16_t(h), 0);
    const size_t n = size_t(w + 1) * size_t(h + 1);
    cells.clear();
    cells4.clear();
    if (four_layers)
        cells4.resize(n);
    else
        cells.resize(n);
}

void TerrainCell4::normalise_layers() {
    int32_t w[4][4] = {};
    int16_t tex[4] = {layer(0), layer(1), layer(2), layer(3)};
    int32_t count = 1;
    for (int c = 0; c < 4; ++c) {
        w[0][c] = 255;
        if (!tex[1]) continue;
        count = 2;
        w[1][c] = 255 - layer2_inverse(c);
        if (w[1][c] == 255) w[0][c] = 0;
        if (!tex[2]) continue;
        count = 3;
        w[2][c] = layer3_weight(c);
        if (w[2][c] == 255) w[0][c] = w[1][c] = 0;
        if (!tex[3]) continue;
        count = 4;
        w[3][c] = layer4_weight(c);
        if (w[3][c] == 255) w[0][c] = w[1][c] = w[2][c] = 0;
    }
    bool removed = false;
    for (int32_t i = 0; i < count;) {
        if (w[i][0] || w[i][1] || w[i][2] || w[i][3]) {
            ++i;
            continue;
        }
        for (int32_t k = i; k < 3; ++k) {
            tex[k] = tex[k + 1];
            std::copy(w[k + 1], w[k + 1] + 4, w[k]);
        }
        tex[3] = 0;
        std::fill(w[3], w[3] + 4, 0);
        --count;
        removed = true;
    }
    if (!removed) return;
    for (int k = 0; k < 4; ++k)
        set_layer(k, tex[k]);
    for (int c = 0; c < 4; ++c) {
        b[27 + c] = uint8_t(count > 3 ? w[3][c] : 0);
        b[23 + c] = uint8_t(count > 2 ? w[2][c] : 0);
        b[19 + c] = uint8_t(count > 1 ? 255 - w[1][c] : 255);
    }
}

// Both full readers: heights, weights, detail points, grid nodes and the ground-texture grid.
template <class Cell>
static int32_t read_full(CityMapNode& node, FileMem& f, TerrainGrid& g, std::vector<Cell>& cells, bool four) {
    GridFile file(node, f, four);
    if (!file.read_head(true) || !file.read_planes()) return 0;
    if (g.width != file.w || g.height != file.h || cells.size() != size_t(file.points))
        g.init(file.w, file.h, four);
    file.fill(cells);
    Sector* fallback = node.find_sector_by_name("Default scene sector");
    // A refused file leaves no grid nodes behind.
    const int32_t first_node = grid_node_count() + 1;
    for (int32_t x = 0; x <= file.w; ++x) {
        int32_t set = 0;
        // A cell needs the points to its right and above: flags on the last row and column are
        // ignored, as no cell lies there.
        for (int32_t y = 0; y < file.h && x < file.w; ++y)
            set += cells[size_t(g.index(x, y))].flag() != 0;
        int32_t next = set ? grid_node_alloc(set) : 0;
        for (int32_t y = 0; y <= file.h; ++y) {
            Cell& c = cells[size_t(g.index(x, y))];
            const uint8_t level = c.detail_level();
            if ((level == 1 || level == 2) && !file.read_detail(c.detail, level)) {
                grid_node_pool().resize(size_t(first_node - 1));
                return 0;
            }
            int32_t ground;
            if constexpr (std::is_same_v<Cell, TerrainCell4>) {
                c.normalise_layers();
                g.weights.set_height(x, y, c.alpha());
                ground = c.layer(1) ? -1 : c.layer(0) - 1;
            } else {
                g.weights.set_height(x, y, c.weight());
                const auto copy_name = [&](int16_t t, char* out) {
                    if (t >= 1 && t <= node.texture_count) std::memcpy(out, node.texture_names[t - 1], 32);
                };
                copy_name(c.texture1(), c.texture1_name);
                copy_name(c.texture2(), c.texture2_name);
                ground = c.texture2() ? -1 : c.texture1() - 1;
            }
            g.heights.set_height(x, y, c.height());
            if (c.flag() && x < file.w && y < file.h) {
                GridNode* n = grid_node_get(next++);
                n->sector = file.sector(c.sector_index(), fallback);
                n->x = int16_t(x);
                n->y = int16_t(y);
            }
            file.set_ground(x, y, ground);
        }
    }
    return 1;
}

int32_t CityMapNode::read_grid(FileMem& f, TerrainGrid& g) {
    return read_full(*this, f, g, g.cells, false);
}

int32_t CityMapNode::read_grid4(FileMem& f, TerrainGrid& g) {
    return read_full(*this, f, g, g.cells4, true);
}

// The texture readers need only a few planes of each point: they take them where they lie
// instead of making every point's whole cell first.
int32_t CityMapNode::read_grid_textures(FileMem& f) {
    GridFile file(*this, f, false);
    if (!file.read_head(false) || !file.read_planes()) return 0;
    const auto weight = [&](int32_t x, int32_t y) {
        return file.plane_byte(4, file.point(std::min(x, file.w), std::min(y, file.h)));
    };
    for (int32_t x = 0; x <= file.w; ++x)
        for (int32_t y = 0; y <= file.h; ++y) {
            const size_t i = file.point(x, y);
            const int16_t texture1 = file.plane_i16(11, i), texture2 = file.plane_i16(13, i);
            const int32_t sum = weight(x, y) + weight(x + 1, y) + weight(x, y + 1) + weight(x + 1, y + 1);
            file.set_ground(x, y, texture2 && sum / 1020.0 < 0.5 ? texture2 - 1 : texture1 - 1);
        }
    return 1;
}

int32_t CityMapNode::read_grid4_textures(FileMem& f) {
    GridFile file(*this, f, true);
    if (!file.read_head(false) || !file.read_planes()) return 0;
    for (int32_t x = 0; x <= file.w; ++x)
        for (int32_t y = 0; y <= file.h; ++y) {
            const size_t i = file.point(x, y);
            file.set_ground(x, y, file.plane_i16(13, i) ? -1 : file.plane_i16(11, i) - 1);
        }
    return 1;
}
