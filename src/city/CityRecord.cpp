// The city's saved record: its 99-byte block, the two cell layers and the corners when the
// block says they exist, the fifteen id lists (each a 32-byte array header and its elements;
// the capacity written is the count, since the buffer's spare room is no part of the city)
// and the food statistics (a 16-bit count and 17-byte records). The road array follows in
// the saved game, written by its own owner.
#include "city/City.h"

#include "core/Mem.h"
#include "traffic/RoadArray.h"

#include <cstring>
#include <memory>

namespace {
constexpr int32_t LIST_HEADER = 32;
constexpr int32_t LIST_COUNT = 15;

void put(std::vector<uint8_t>& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
void put32(std::vector<uint8_t>& out, int32_t v) {
    put(out, &v, 4);
}

// Reads from a byte range; every take fails once the bytes run out.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool take(void* out, size_t n) {
        if (n > size - pos) return false;
        std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    bool holds(uint64_t n) const { return n <= size - pos; }
};

// A layer read ahead of the commit, freed unless the city takes it.
struct Block {
    void* p = nullptr;
    ~Block() { mem_del(p); }
    void* release() {
        void* q = p;
        p = nullptr;
        return q;
    }
};

bool read_layer(Reader& in, uint32_t present, size_t bytes, Block& out) {
    if (!present) return true;
    if (!in.holds(bytes)) return false;
    out.p = mem_alloc(bytes ? bytes : 1);
    return in.take(out.p, bytes);
}

struct ListImage {
    int32_t count = 0;
    int32_t current = 0;
    const uint8_t* elements = nullptr;
};

bool read_list(Reader& in, int32_t elem_size, ListImage& out) {
    uint8_t header[LIST_HEADER];
    if (!in.take(header, LIST_HEADER)) return false;
    int32_t capacity, grow, current, count, size;
    std::memcpy(&capacity, header, 4);
    std::memcpy(&grow, header + 4, 4);
    std::memcpy(&current, header + 8, 4);
    std::memcpy(&count, header + 12, 4);
    std::memcpy(&size, header + 16, 4);
    if (size != elem_size || count < 0 || count > capacity || grow < 1 || current < 0 || current > count)
        return false;
    const uint64_t bytes = uint64_t(count) * uint64_t(elem_size);
    if (!in.holds(bytes)) return false;
    out.count = count;
    out.current = current;
    out.elements = in.data + in.pos;
    in.pos += size_t(bytes);
    return true;
}

uint32_t slot(const void* p) {
    return p ? 1 : 0;
}
} // namespace

void City::write_record(std::vector<uint8_t>& out) const {
    CityBlock b;
    std::memset(&b, 0, sizeof b);
    b.city_id = city_id;
    b.city_res_id = city_res_id;
    b.cells = slot(cells);
    b.road_cells = slot(road_cells);
    b.corners = slot(corners);
    b.width = width;
    b.height = height;
    b.city_map = slot(city_map);
    b.flat_scene = slot(flat_scene);
    b.flat_sector_grid = slot(flat_sector_grid);
    b.flat_sector_grid_count = flat_sector_grid_count;
    b.extra_sectors = slot(extra_sectors);
    b.extra_sector_count = extra_sector_count;
    b.population = population;
    b.rent_index = rent_index;
    b.land_cost_factor = land_cost_factor;
    b.terrain_probed = terrain_probed;
    b.new_terrain = new_terrain;
    b.reserved = reserved;
    b.map_objects_placed = map_objects_placed;
    b.road_array = slot(road_array);
    for (int32_t i = 0; i < POOL_COUNT; ++i) {
        b.market_share[i].amount = market_share[i].amount;
        b.market_share[i].reserved = market_share[i].reserved;
    }
    put(out, &b, sizeof b);

    const size_t cell_bytes = size_t(width) * size_t(height) * sizeof(int16_t);
    if (cells) put(out, cells, cell_bytes);
    if (road_cells) put(out, road_cells, cell_bytes);
    if (corners) put(out, corners, size_t(width + 1) * size_t(height + 1) * sizeof(CityCorner));

    for (const DynArray* list :
         {&place_building_ids, &building_ids, &firm_ids, &decor_ids, &street_light_ids, &traffic_light_ids,
          &car_ids, &walker_ids, &visitor_ids, &walker_emitter_ids, &water_ids, &curve_ids, &city_box_ids,
          &empty_space_ids, &mouse_limit_planes}) {
        for (int32_t v : {list->count, list->grow_step, list->current, list->count, list->elem_size,
                          list->key_offset, list->key_type, 0})
            put32(out, v);
        put(out, list->data, size_t(list->count) * size_t(list->elem_size));
    }

    const int16_t stat_count = int16_t(food_stats.count);
    put(out, &stat_count, 2);
    for (int32_t i = 1; i <= stat_count; ++i)
        put(out, get_food_stat(i), sizeof(FoodStat));
}

int City::read_record(const uint8_t* data, size_t size, size_t& used) {
    Reader in{data, size};
    CityBlock b;
    if (!in.take(&b, sizeof b)) return 0;
    for (uint32_t p : {b.cells, b.road_cells, b.corners, b.city_map, b.flat_scene, b.flat_sector_grid,
                       b.extra_sectors, b.road_array})
        if (p > 1) return 0; // a pointer slot holds only "present" or "absent"
    if (b.width < 0 || b.height < 0) return 0;

    const size_t cell_bytes = size_t(b.width) * size_t(b.height) * sizeof(int16_t);
    Block new_cells, new_road_cells, new_corners;
    if (!read_layer(in, b.cells, cell_bytes, new_cells) ||
        !read_layer(in, b.road_cells, cell_bytes, new_road_cells) ||
        !read_layer(in, b.corners, size_t(b.width + 1) * size_t(b.height + 1) * sizeof(CityCorner),
                    new_corners))
        return 0;

    DynArray* lists[LIST_COUNT] = {&place_building_ids, &building_ids,       &firm_ids,          &decor_ids,
                                   &street_light_ids,   &traffic_light_ids,  &car_ids,           &walker_ids,
                                   &visitor_ids,        &walker_emitter_ids, &water_ids,         &curve_ids,
                                   &city_box_ids,       &empty_space_ids,    &mouse_limit_planes};
    ListImage images[LIST_COUNT];
    for (int32_t i = 0; i < LIST_COUNT; ++i)
        if (!read_list(in, lists[i]->elem_size, images[i])) return 0;
    int16_t stat_count;
    if (!in.take(&stat_count, 2) || stat_count < 0 || !in.holds(uint64_t(stat_count) * sizeof(FoodStat)))
        return 0;
    const uint8_t* stats = in.data + in.pos;
    in.pos += size_t(stat_count) * sizeof(FoodStat);

    // Everything is read: the city takes it.
    deinit();
    city_id = b.city_id;
    city_res_id = b.city_res_id;
    width = b.width;
    height = b.height;
    cells = static_cast<int16_t*>(new_cells.release());
    road_cells = static_cast<int16_t*>(new_road_cells.release());
    corners = static_cast<CityCorner*>(new_corners.release());
    population = b.population;
    rent_index = b.rent_index;
    land_cost_factor = b.land_cost_factor;
    for (int32_t i = 0; i < POOL_COUNT; ++i)
        market_share[i] = MarketShare{b.market_share[i].amount, b.market_share[i].reserved};
    for (int32_t i = 0; i < LIST_COUNT; ++i) {
        lists[i]->clear(0);
        // The room the adds below would grow to step by step, taken at once: a list of many
        // thousand elements grew by a copy of itself every few elements.
        const int64_t short_by = int64_t(images[i].count) - lists[i]->capacity;
        if (short_by > 0) {
            const int64_t step = lists[i]->grow_step;
            lists[i]->resize_capacity(int32_t(lists[i]->capacity + (short_by + step - 1) / step * step));
        }
        // The elements as one block: the visitors' list alone holds tens of thousands.
        if (images[i].count > 0)
            std::memcpy(lists[i]->data, images[i].elements, size_t(images[i].count) * size_t(lists[i]->elem_size));
        lists[i]->count = images[i].count;
        lists[i]->current = images[i].current;
    }
    food_stats.clear(0);
    for (int32_t i = 0; i < stat_count; ++i) {
        FoodStat* stat = static_cast<FoodStat*>(mem_alloc(sizeof(FoodStat)));
        std::memcpy(stat, stats + size_t(i) * sizeof(FoodStat), sizeof(FoodStat));
        food_stats.add(&stat);
    }

    // What belongs to the running game only is made again, not restored.
    flat_sector_grid = extra_sectors = nullptr;
    flat_sector_grid_count = extra_sector_count = 0;
    terrain_probed = 0;
    new_terrain = 0;
    city_map = nullptr;
    reserved = 0;
    map_objects_placed = 0;
    flat_scene = nullptr;
    if (b.flat_scene) create_flat_scene();
    road_array = new RoadArray;
    road_array->set_city_id(city_id);
    if (has_new_terrain()) {
        load_map(0);
        init_map_objects(-9); // the map items come back with their own sections
    }
    used = in.pos;
    return 1;
}
