#pragma once
// A city of the game world: a grid of 256-unit cells with the occupier and road layers, the
// terrain corner heights, the id lists of everything placed in it, its market-share pools
// and food statistics, and the helpers that own its 3D world and its roads. Cities live in
// `city_array` and are named everywhere by their 1-based `city_id`.
#include "core/DynArray.h"
#include "render/Math3D.h"
#include "traffic/WalkerArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class Building;
class Car;
class CityMap;
class Curve;
class Decor;
class EmptySpace;
class Firm;
class Place;
class PlaceBuilding;
class RoadArray;
class RoadIntersectArray;
class RoadPiece;
class Scene;
class Sector;
class StreetLight;
class TrafficLight;
class Walker;
class Water;
struct CityBox;
struct Visitor;
struct WalkerEmitter;

#pragma pack(push, 1)
// One terrain corner as the city file and the saved game store it.
struct CityCorner {
    float height;
    uint8_t land_tex[3];
};
static_assert(sizeof(CityCorner) == 7, "corner layout");

// How well one recipe has been cooked and priced anywhere in the city.
struct FoodStat {
    int16_t recipe_id;
    int8_t best_rating;
    int8_t average_rating;
    int8_t rating_count;
    float best_value;
    float average_value;
    int32_t value_count;
};
static_assert(sizeof(FoodStat) == 17, "food statistics layout");

struct MarketShare {
    int32_t amount;
    int16_t reserved;
};

// The city's first 99 bytes as the saved game keeps them. Pointer slots hold 1 when the
// object exists and 0 when not, never an address.
struct CityBlock {
    int16_t city_id;
    int16_t city_res_id;
    uint32_t cells;
    uint32_t road_cells;
    uint32_t corners;
    int16_t width;
    int16_t height;
    uint32_t city_map;
    uint32_t flat_scene;
    uint32_t flat_sector_grid;
    int16_t flat_sector_grid_count;
    uint32_t extra_sectors;
    int16_t extra_sector_count;
    int32_t population;
    int8_t rent_index;
    float land_cost_factor;
    uint8_t terrain_probed;
    int8_t new_terrain;
    int32_t reserved;
    int32_t map_objects_placed;
    uint32_t road_array;
    MarketShare market_share[6];
};
#pragma pack(pop)
static_assert(sizeof(MarketShare) == 6, "pool layout");
static_assert(sizeof(CityBlock) == 99, "city block layout");
static_assert(offsetof(CityBlock, cells) == 4 && offsetof(CityBlock, road_cells) == 8 &&
                  offsetof(CityBlock, corners) == 12 && offsetof(CityBlock, width) == 16 &&
                  offsetof(CityBlock, city_map) == 20 && offsetof(CityBlock, flat_scene) == 24 &&
                  offsetof(CityBlock, flat_sector_grid) == 28 &&
                  offsetof(CityBlock, flat_sector_grid_count) == 32 &&
                  offsetof(CityBlock, extra_sectors) == 34 && offsetof(CityBlock, extra_sector_count) == 38 &&
                  offsetof(CityBlock, population) == 40 && offsetof(CityBlock, rent_index) == 44 &&
                  offsetof(CityBlock, land_cost_factor) == 45 && offsetof(CityBlock, terrain_probed) == 49 &&
                  offsetof(CityBlock, new_terrain) == 50 && offsetof(CityBlock, reserved) == 51 &&
                  offsetof(CityBlock, map_objects_placed) == 55 && offsetof(CityBlock, road_array) == 59 &&
                  offsetof(CityBlock, market_share) == 63,
              "city block offsets");

// The two tilt angles (radians) an object facing `heading` takes on ground of that normal.
void terrain_tilt_angles(const D3DVECTOR& normal, float heading, float& tilt_a, float& tilt_b);

class City {
public:
    static constexpr int32_t CELL_SIZE = 256;
    static constexpr int32_t POOL_COUNT = 6;
    static constexpr int32_t POOL_KIND_SHARED = 7; // pools 3, 4 and 5 together

    // ---- the stored block
    int16_t city_id;     // position in `city_array`, 0 until added
    int16_t city_res_id; // its `city_res` record
    int16_t* cells;      // occupier ids, width x height
    int16_t* road_cells; // road-tile occupier ids, width x height
    CityCorner* corners; // (width + 1) x (height + 1)
    int16_t width;
    int16_t height;
    CityMap* city_map;
    Scene* flat_scene;
    Sector** flat_sector_grid;
    int16_t flat_sector_grid_count;
    Sector** extra_sectors;
    int16_t extra_sector_count;
    int32_t population;
    int8_t rent_index;
    float land_cost_factor;
    uint8_t terrain_probed;
    int8_t new_terrain;
    int32_t reserved;
    int32_t map_objects_placed;
    RoadArray* road_array;
    MarketShare market_share[POOL_COUNT];

    // ---- the lists, addressed from 1, in stored order
    DynArray place_building_ids{2, 10, 0};
    DynArray building_ids{2, 10, 0};
    DynArray firm_ids{2, 5, 0};
    DynArray decor_ids{4, 100, 0};
    DynArray street_light_ids{4, 10, 0};
    DynArray traffic_light_ids{4, 10, 0};
    DynArray car_ids{4, 20, 0};
    DynArray walker_ids{4, 20, 0};
    DynArray visitor_ids{4, 20, 0};
    DynArray walker_emitter_ids{2, 10, 0};
    DynArray water_ids{4, 10, 0};
    DynArray curve_ids{2, 10, 0};
    DynArray city_box_ids{2, 10, 0};
    DynArray food_stats{int32_t(sizeof(FoodStat*)), 10, 0};
    DynArray empty_space_ids{2, 10, 0};
    DynArray mouse_limit_planes{int32_t(sizeof(PlaneEq)), 5, 0};
    RoadIntersectArray* intersections;

    City();
    City(const City&) = delete;
    City& operator=(const City&) = delete;
    ~City();

    City* init(int16_t width, int16_t height, int16_t city_res_id);
    void deinit();

    // ---- cells and corners (no range check)
    int16_t* get_cell(int32_t x, int32_t y) const { return cells + x + y * width; }
    int16_t* get_road_cell(int32_t x, int32_t y) const { return road_cells + x + y * width; }
    CityCorner* get_corner(int32_t x, int32_t y) const { return corners + x + y * (width + 1); }
    bool is_cell_inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void occupy(int32_t occupier_id);
    void unoccupy(int32_t occupier_id);
    void occupy_road(int32_t road_occupier_id);
    void unoccupy_road(int32_t road_occupier_id);

    // ---- terrain
    float get_min_height(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    float get_max_height(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void get_ground_plane(PlaneEq& plane, float x, float y) const;
    void get_ground_height_and_tilt(float x, float y, float& height, float heading, float& tilt_a,
                                    float& tilt_b) const;
    void get_ground_height(float x, float y, float& height) const;
    void get_corner_normal(D3DVECTOR& normal, int32_t x, int32_t y, bool skip) const;
    bool is_area_flat(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float tolerance) const;
    bool is_ramp_x(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool is_ramp_y(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool is_area_free(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool can_build_on(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int8_t* flag_byte,
                      int16_t tolerance) const;
    bool has_terrain() const { return true; }

    // ---- object getters (i from 1 within the list)
    PlaceBuilding* get_place_building(int32_t i) const;
    // The id at position i of an id list of 16- or 32-bit entries; 0 outside the list.
    static int32_t list_id(const DynArray& list, int32_t i) {
        const void* p = list.get(i);
        if (!p) return 0;
        if (list.elem_size == 2) {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    Building* get_building(int32_t i) const;
    Firm* get_firm(int32_t i) const;
    EmptySpace* get_empty_space(int32_t i) const;
    Decor* get_decor(int32_t i) const;
    StreetLight* get_street_light(int32_t i) const;
    TrafficLight* get_traffic_light(int32_t i) const;
    Car* get_car(int32_t i) const;
    // Inline: the street's count reads every walker of the city every tick.
    Walker* get_walker(int32_t i) const { return walker_array.get(list_id(walker_ids, i)); }
    Visitor* get_visitor(int32_t i) const;
    WalkerEmitter* get_walker_emitter(int32_t i) const;
    Water* get_water(int32_t i) const;
    Curve* get_curve(int32_t i) const;
    CityBox* get_city_box(int32_t i) const;
    PlaneEq* get_mouse_limit_plane(int32_t i) const {
        return static_cast<PlaneEq*>(mouse_limit_planes.get(i));
    }
    RoadPiece* get_road(int32_t i) const;
    int32_t get_road_count() const;
    int32_t get_firm_count() const { return firm_ids.count; }
    int32_t get_car_count() const { return car_ids.count; }
    int32_t get_walker_emitter_count() const { return walker_emitter_ids.count; }
    int32_t get_place_building_count() const { return place_building_ids.count; }

    CityBox* find_city_box(const D3DVECTOR& point) const;
    void clear_city_box_marks();
    void init_mouse_limits();

    // The place of the last place building whose place bears that name number, or null; and
    // that building's occupier id, 0 when none.
    Place* find_place(int32_t place_name_id) const;
    int32_t find_place_occupier(int32_t place_name_id) const;
    // Deletes the occupier of every building whose map object exists only in sandbox games.
    void remove_sandbox_buildings();

    // ---- market shares and demand
    int32_t get_base_demand() const;
    // The would-be restaurant customers of the city in all: the same figure.
    int32_t get_demand_total() const { return get_base_demand(); }
    void init_market_shares();
    int32_t get_market_share(int32_t kind) const;
    void set_market_share(int32_t kind, int32_t amount);
    void add_market_share(int32_t kind, int32_t delta);
    int32_t get_firm_demand(int32_t occupier_id) const;
    int32_t get_segment_demand(int32_t price_level, int32_t cuisine_class) const;
    void add_default_competitors();

    // ---- food statistics
    void add_food_stat(int16_t recipe_id);
    void del_food_stat(int32_t i);
    int32_t find_food_stat(int16_t recipe_id) const;
    FoodStat* get_food_stat(int32_t i) const;
    int32_t get_food_stat_count() const { return food_stats.count; }
    // One dish of the recipe served with that food rating at that price; the counters stop at
    // the tuning cap "MCOUNTER", after which the averages keep moving with weight 1 / cap.
    void rate_food(int16_t recipe_id, int8_t rating, float price);
    static void rate_food(FoodStat& stat, int8_t rating, float price, int32_t cap);

    // ---- the 3D world
    bool has_new_terrain();
    void load_map(int32_t reload);
    void init_map_objects(int32_t flags);
    void place_map_items();
    bool is_map_loaded() const;
    void free_map_objects();
    void remove_map_objects();
    void delete_map();
    void create_flat_scene();
    void release_scene();
    Scene* get_scene();

    // ---- the saved record: the block, the layers, the corners, the fifteen lists and the
    // food statistics. Reading answers 0 and leaves the city untouched when the bytes are
    // short or inconsistent.
    void write_record(std::vector<uint8_t>& out) const;
    int read_record(const uint8_t* data, size_t size, size_t& used);
    // The record in the saved game: each of its parts one chunk (the lists in the array file
    // form), then the road network through its own file form. Reading answers 0, with a
    // message naming the file, when any part is short or damaged or the roads do not load.
    int32_t write_save(class File* file) const;
    int32_t read_save(class File* file);

private:
    void write_cells(int32_t occupier_id, const class OccupierArray& array, int16_t* layer, bool only_free);
    void clear_lists();
};
