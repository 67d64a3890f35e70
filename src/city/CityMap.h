#pragma once
// A city's 3D world as its map folder "MAP\<name>\" describes it: the world file lists the map
// nodes, each node archive holds the node's stage text (grid size, scene sectors, lights,
// objects and water). The map owns its nodes, their box tree and the scene they fill.
#include "render/BoundBox.h"

#include <cstdint>
#include <memory>

class CityMap;
class File;
class FileMem;
class FileTxt;
class MapItem;
class NodePathGraph;
class Scene;
class Sector;
struct PathNode;
struct TerrainGrid;

// One box of the city with its own resource archive.
class CityMapNode {
public:
    static constexpr int32_t SECTOR_GROW = 256;
    static constexpr int32_t NAME_SIZE = 33;

    uint32_t loaded = 0;
    CityMap* owner = nullptr;
    char name[NAME_SIZE] = {};
    BoundBox box = {};
    struct CityMapTreeNode* tree_leaf = nullptr;
    int32_t origin_x = 0, origin_y = 0; // stage x and y are relative to this
    int32_t sector_capacity = 0, sector_count = 0;
    Sector** sectors = nullptr; // 1-based through the accessors; the scene owns them
    char (*sector_names)[NAME_SIZE] = nullptr;
    int32_t texture_count = 0;
    char (*texture_names)[32] = nullptr;
    int16_t** ground_texture_grid = nullptr; // grid_width + 1 rows
    int16_t grid_width = 0, grid_height = 0;
    int32_t texture_repeat = 0;
    NodePathGraph* path_graph = nullptr;
    MapItem* first_map_item = nullptr; // oldest
    MapItem* last_map_item = nullptr;  // newest
    void* second_first = nullptr;      // a list nothing links into
    void* second_last = nullptr;

    CityMapNode() = default;
    CityMapNode(const CityMapNode&) = delete;
    CityMapNode& operator=(const CityMapNode&) = delete;
    virtual ~CityMapNode();

    // Opens the node archive once: a missing archive stops the program.
    virtual void init(const char* node_name, const BoundBox& node_box, int32_t ox, int32_t oy);
    virtual void deinit();

    void load(int32_t flags);
    int32_t load_files(int32_t flags);
    void unload();
    void release_contents();

    // Stage text.
    void read_grid_size(FileTxt& f);
    int32_t read_stage(FileTxt& f);
    int32_t run_scene_commands(FileTxt& f, int32_t flags);
    // The next token of a stage text that may name a command (see run_scene_commands), read
    // as get_token reads it; the tokens before it, which cannot, are passed over in place as
    // get_token would pass them. Null at the end of the text.
    static const char* next_command_token(FileTxt& f);
    int32_t create_scene_sector(FileTxt& f);
    int32_t create_light(FileTxt& f);
    int32_t create_object(FileTxt& f);
    int32_t create_water(FileTxt& f);
    // The reach of a placed object of sizes a, b and c: half the largest along a diagonal,
    // times its scale, and once more along a diagonal when its record enlarges sectors.
    static int32_t object_reach(int32_t a, int32_t b, int32_t c, float scale, bool enlarge);
    // Widens the first scene sector whose box holds p to the square of reach r around p (in x
    // and y); the scene rebuilds its sector tree at the next query. Nothing when r <= 0.
    void widen_sector_at(const D3DVECTOR& p, int32_t r);

    // Scene sectors of the node, from 1.
    int32_t add_sector();
    int32_t remove_sector(int32_t i);
    void set_sector_name(int32_t i, const char* sector_name);
    const char* get_sector_name(int32_t i) const;
    Sector* get_sector(int32_t i) const { return i >= 1 && i <= sector_count ? sectors[i - 1] : nullptr; }
    Sector* find_sector_by_name(const char* sector_name) const;

    // Terrain. The full readers fill the loader's grid and the grid nodes; the texture readers
    // only the texture table and ground-texture grid (when the planes come from the cache).
    // 1 read, 0 refused (the node then has no terrain).
    int32_t read_grid(FileMem& f, TerrainGrid& grid);
    int32_t read_grid4(FileMem& f, TerrainGrid& grid);
    int32_t read_grid_textures(FileMem& f);
    int32_t read_grid4_textures(FileMem& f);
    // One static plane per sector from the grid nodes, written to the plane cache as well.
    void build_terrain(TerrainGrid& grid, const char* cache_path);
    void build_terrain4(TerrainGrid& grid, const char* cache_path);
    // 1 when the cache was read, 0 when it does not fit (the caller builds again).
    int32_t load_plane_cache(const char* cache_path);
    int32_t write_sector_plane(File& file, int32_t k);

    void archive_name(char* out, int32_t size) const;
    Scene* scene() const;

    // The node's map items, oldest first.
    void attach_map_item(MapItem* item);
    void detach_map_item(MapItem* item);
    MapItem* get_map_items() const { return first_map_item; }
    MapItem* get_last_map_item() const { return last_map_item; }
};

struct CityMapTreeNode {
    CityMapTreeNode* parent = nullptr;
    CityMapTreeNode* left = nullptr;
    CityMapTreeNode* right = nullptr;
    uint32_t axis = 3;
    BoundBox box = {};
    D3DVECTOR split_point = {};
    CityMapNode* map_node = nullptr;
};

class CityMap {
public:
    static constexpr int32_t NAME_SIZE = 33;
    static constexpr int16_t DEFAULT_WIDTH = 128;

    int32_t loaded = 0;
    uint32_t scene_created = 0;
    int32_t world_read = 0;
    uint32_t array_index = 0;
    char name[NAME_SIZE] = {};
    char title[NAME_SIZE] = {};
    BoundBox world_box = {};
    Scene* scene = nullptr;
    int32_t city_index = 0; // 1-based owning city, 0 when none
    int32_t node_count = 0, node_capacity = 0;
    CityMapNode** nodes = nullptr;
    CityMapTreeNode* node_tree = nullptr; // 2n - 1 entries, the first is the root
    CityMapNode** found_nodes = nullptr;
    int16_t width = 0;

    CityMap() = default;
    CityMap(const CityMap&) = delete;
    CityMap& operator=(const CityMap&) = delete;
    virtual ~CityMap();

    void init(uint32_t index, const char* map_name, const char* map_title, const BoundBox* given_box);
    void free();
    void create_scene();
    void release_scene();
    virtual int32_t add_nodes(int32_t count);
    void remove_node(int32_t i);
    CityMapNode* get_node(int32_t i) const { return i >= 1 && i <= node_count ? nodes[i - 1] : nullptr; }
    int16_t get_width() const { return width; }
    static void load_sky(const char* sky_name, Scene* target);
    static void free_grid_pool();

    // The node archive named `archive`, open: the one kept open when it is that one, else it
    // is opened (a missing archive stops the program) and kept in its place. A load opens the
    // first node's archive for the map's width, for the node and for the node's files: once.
    // An archive read before in the session, unchanged on the disk, is not read again.
    class ResLx& node_archive(const char* archive);
    // The archive at that game path read whole, shared with the later maps of the session
    // while the file is unchanged; else opened as any archive (a missing one stops the
    // program).
    static std::shared_ptr<class ResLx> open_archive(const char* archive);
    // The member's bytes of an open archive as text; a missing member is reported naming the
    // archive and member and reads as empty text.
    static void member_text(class ResLx& res, const char* archive, const char* member, FileTxt& f);
    // Closes the kept archive; the map's files are read until its objects are placed.
    void close_node_archive();

    // World and stage texts.
    void read_world_header(FileTxt& f);
    void open_world(FileTxt& f);
    int32_t create_node(FileTxt& f);
    static int16_t read_stage_width(FileTxt& f);

    // Look-ups by position.
    void build_node_tree();
    void drop_node_tree();
    CityMapNode** find_nodes_at(const BoundBox& query, int32_t* count);
    CityMapNode* find_sector(const D3DVECTOR& p);
    int32_t find_sector_cached(CityMapNode*& node, Sector*& sector, const D3DVECTOR& p);
    PathNode* find_path_point(int32_t kind, float x, float y, float z);

private:
    CityMapTreeNode* build_range(CityMapNode** list, int32_t start, int32_t end, int32_t& next);
    std::shared_ptr<class ResLx> kept_archive;
    char kept_archive_name[160] = {};
    // The world box came from the world file's header when the map was made: the scene need
    // not read the file again for it.
    bool world_box_from_header = false;
};

// A 1-based array of maps with a current one. Nothing in the game creates one.
class CityMapArray {
public:
    CityMap** maps = nullptr;
    int32_t count = 0;
    uint32_t initialised = 0;
    int32_t current_index = 0;
    CityMap* current_map = nullptr;

    CityMapArray() = default;
    CityMapArray(const CityMapArray&) = delete;
    CityMapArray& operator=(const CityMapArray&) = delete;
    ~CityMapArray();

    void init();
    void deinit();
    int32_t add();
    void del(int32_t i);
    bool is_deleted(int32_t i) const;
    void set_current(int32_t i);
    int32_t find(const char* map_name) const;
    CityMap* get(int32_t i) const { return is_deleted(i) ? nullptr : maps[i - 1]; }
};
