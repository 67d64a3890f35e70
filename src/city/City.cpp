/*
 * Sets up and tears down a city's grid and answers questions about its cells, its ground and the
 * objects placed in it. The occupier and road layers and the corner heights are flat arrays sized
 * from width and height, so init sets those two before it allocates or derives anything from them.
 * Ground queries turn a world position into a cell, pick one of its two triangles and work out
 * height, plane or tilt from the corner heights. Placed objects are kept as ids in lists counted
 * from 1, and a getter looks the id up in the matching global array when called.
 */
#include "city/City.h"

#include "city/CityBoxArray.h"
#include "city/CityRes.h"
#include "city/DecorArray.h"
#include "city/PlaceBuilding.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "food/RecipeRes.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "scene/WaterArray.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "traffic/CarArray.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CurveArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
int32_t id_at(const DynArray& list, int32_t i) {
    return City::list_id(list, i);
}

D3DVECTOR vec(float x, float y, float z) {
    return D3DVECTOR{x, y, z};
}

// A vector of length zero comes back unchanged instead of being divided by zero, so a caller may
// get a zero vector rather than a unit one.
D3DVECTOR normalised(const D3DVECTOR& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0 ? vec(v.x / len, v.y / len, v.z / len) : v;
}

// The order of the arguments decides the direction: x axis cross y axis gives +z. The ground code
// relies on this to keep its normals pointing up.
D3DVECTOR cross(const D3DVECTOR& a, const D3DVECTOR& b) {
    return vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

D3DVECTOR sub(const D3DVECTOR& a, const D3DVECTOR& b) {
    return vec(a.x - b.x, a.y - b.y, a.z - b.z);
}
D3DVECTOR add(const D3DVECTOR& a, const D3DVECTOR& b) {
    return vec(a.x + b.x, a.y + b.y, a.z + b.z);
}
} // namespace

void terrain_tilt_angles(const D3DVECTOR& n, float heading, float& tilt_a, float& tilt_b) {
    // A vertical face has no finite quotient to take the arc tangent of, so it gets a fixed
    // quarter turn (pi / 2) for tilt_a and nothing for tilt_b.
    if (n.z == 0.0f) {
        tilt_a = 1.5707964f;
        tilt_b = 0;
    } else if (n.x == 0.0f && n.y == 0.0f) {
        // Level ground tilts nothing whatever the heading, so the sine and cosine are skipped.
        tilt_a = tilt_b = 0;
    } else {
        // In single precision throughout, as the heading and the angles are kept: the double
        // forms of the sine, cosine and arc tangents were most of the query's time, and cars
        // and walkers ask it every tick.
        float s, c;
        sincosf(heading, &s, &c);
        // Turns the horizontal part of the normal into the object's own axes. With heading 0 (s =
        // 0, c = 1) and a normal of (-64, 0, 256), ya is 0 and yb is -64, so tilt_a is 0 and
        // tilt_b is atan(-0.25), about -0.245 radians.
        const float ya = s * n.x - c * n.y, yb = c * n.x + s * n.y, z = n.z;
        // Ground normals point up, and for z > 0 the arc tangent of the quotient is atan2's
        // value at a fraction of its cost.
        if (z > 0) {
            tilt_a = std::atan(ya / z);
            tilt_b = std::atan(yb / z);
        } else {
            tilt_a = float(std::atan2(ya, z));
            tilt_b = float(std::atan2(yb, z));
        }
    }
}

City::City() {
    for (MarketShare& share : market_share)
        share = MarketShare{0, 0};
    // Created here and not in init, because deinit, which the destructor runs too, calls it
    // without a null check.
    intersections = new RoadIntersectArray;
    city_id = city_res_id = 0;
    cells = road_cells = nullptr;
    corners = nullptr;
    width = height = 0;
    city_map = nullptr;
    flat_scene = nullptr;
    flat_sector_grid = extra_sectors = nullptr;
    flat_sector_grid_count = extra_sector_count = 0;
    population = 0;
    rent_index = 0;
    land_cost_factor = 0;
    terrain_probed = 0;
    new_terrain = 0;
    reserved = 0;
    map_objects_placed = 0;
    road_array = nullptr;
}

// deinit still uses the intersections, so they are deleted after it.
City::~City() {
    deinit();
    delete intersections;
}

// Overwrites the layer, corner and road pointers without releasing what they held, so it expects a
// newly constructed city or one that deinit has emptied. Negative sizes become 0, and an unknown
// city record gives a population of 0.
City* City::init(int16_t new_width, int16_t new_height, int16_t new_city_res_id) {
    width = std::max<int16_t>(new_width, 0);
    height = std::max<int16_t>(new_height, 0);
    city_res_id = new_city_res_id;
    const CityInfo* info = city_res.get(city_res_id);
    population = info ? info->population : 0;

    const size_t cell_count = size_t(width) * size_t(height);
    // At least one entry is allocated, so an empty grid still has non-null layers and passes the
    // null tests that stand for a city with no cells. Zero filling matters: 0 means a free cell.
    cells = static_cast<int16_t*>(mem_alloc_zero(std::max<size_t>(cell_count, 1) * sizeof(int16_t)));
    road_cells = static_cast<int16_t*>(mem_alloc_zero(std::max<size_t>(cell_count, 1) * sizeof(int16_t)));
    // Corners are the grid points around the cells, one more than the cells each way: a 10 x 8
    // city has 80 cells and 11 x 9 = 99 corners.
    const size_t corner_count = size_t(width + 1) * size_t(height + 1);
    corners = static_cast<CityCorner*>(mem_alloc(corner_count * sizeof(CityCorner)));
    for (size_t i = 0; i < corner_count; ++i)
        corners[i] = CityCorner{0.0f, {1, 1, 0}};

    rent_index = int8_t(tuning_whole("CITY", "RENTINX"));
    create_flat_scene();
    for (int32_t id = recipe_res.get_count(); id >= 1; --id)
        add_food_stat(int16_t(id));
    init_market_shares();
    // Needs width and height, which place the far limits.
    init_mouse_limits();
    road_array = new RoadArray;
    intersections->init();
    return this;
}

// Drops only the entries of the lists; the objects the ids name are not deleted here. food_stats
// is left out because its entries are pointers to records, which deinit deletes one by one first.
void City::clear_lists() {
    for (DynArray* list : {&place_building_ids, &building_ids, &firm_ids, &decor_ids, &street_light_ids,
                           &traffic_light_ids, &car_ids, &walker_ids, &visitor_ids, &walker_emitter_ids,
                           &water_ids, &curve_ids, &city_box_ids, &empty_space_ids, &mouse_limit_planes})
        list->clear(1);
}

void City::deinit() {
    release_scene();
    mem_del(flat_sector_grid);
    flat_sector_grid_count = 0;
    mem_del(extra_sectors);
    extra_sector_count = 0;
    if (cells) {
        mem_del(cells);
        mem_del(corners);
        // With both sizes at 0, is_cell_inside refuses every coordinate, so nothing can index the
        // released layers through it.
        width = height = 0;
    }
    mem_del(road_cells);
    clear_lists();
    // Goes from the last position down, so that deleting one record does not shift those still to
    // be visited.
    for (int32_t i = food_stats.count; i >= 1; --i)
        del_food_stat(i);
    food_stats.clear(1);
    // Only a city with its own terrain ever holds a map; probing here would end the program for
    // a city released before it looked for one.
    if (city_map) delete_map();
    delete road_array;
    road_array = nullptr;
    // Only emptied: the object itself lasts as long as the city, ready for another init.
    intersections->clear();
}

// ---- cells

void City::occupy(int32_t occupier_id) {
    const Occupier* o = occupier_array.get(occupier_id);
    if (!o || !cells) return;
    // Cells off the grid are skipped: a site may stand partly outside the city.
    for (int32_t x = o->cell_x + o->cell_width - 1; x >= o->cell_x; --x)
        for (int32_t y = o->cell_y + o->cell_height - 1; y >= o->cell_y; --y) {
            if (!is_cell_inside(x, y)) continue;
            int16_t* cell = get_cell(x, y);
            // The first occupier keeps a contested cell; the newcomer is reported and still takes
            // the other free cells of its rectangle.
            if (*cell)
                error_report.show("%d %d Already occupied?", x, y);
            else
                *cell = int16_t(occupier_id);
        }
}

namespace {
// Writes value over the on-grid part of the occupier's rectangle without looking at what is there,
// unlike occupy. Cells are stored row by row: with a width of 10, cell (3, 2) is entry 3 + 2 * 10
// = 23.
void fill_rect(const City& city, const Occupier* o, int16_t* layer, int16_t value) {
    if (!o || !layer) return;
    for (int32_t x = o->cell_x + o->cell_width - 1; x >= o->cell_x; --x)
        for (int32_t y = o->cell_y + o->cell_height - 1; y >= o->cell_y; --y)
            if (city.is_cell_inside(x, y)) layer[x + y * city.width] = value;
}
} // namespace

// The rectangle is read from the occupier itself, so call this while it is still in occupier_array
// and before its position or size changes.
void City::unoccupy(int32_t occupier_id) {
    fill_rect(*this, occupier_array.get(occupier_id), cells, 0);
}

void City::occupy_road(int32_t road_occupier_id) {
    fill_rect(*this, road_occupier_array.get(road_occupier_id), road_cells, int16_t(road_occupier_id));
}

void City::unoccupy_road(int32_t road_occupier_id) {
    fill_rect(*this, road_occupier_array.get(road_occupier_id), road_cells, 0);
}

// ---- terrain

namespace {
// The height of corner (x, y), the corner clamped to the grid.
float corner_height(const City& city, int32_t x, int32_t y) {
    // Without corners the ground counts as level at height 0.
    if (!city.corners) return 0;
    return city.get_corner(std::clamp<int32_t>(x, 0, city.width), std::clamp<int32_t>(y, 0, city.height))
        ->height;
}
D3DVECTOR corner_point(const City& city, int32_t x, int32_t y) {
    return vec(float(x * City::CELL_SIZE), float(y * City::CELL_SIZE), corner_height(city, x, y));
}
// The cell column (or row) of a world coordinate, truncated toward zero and held to 0..n - 1.
int32_t cell_of(float v, int32_t n) {
    // For a 10-cell side, 600 gives 600 / 256 = 2.34 and so cell 2, while 2560 gives 10 and is
    // held to 9. The limit is tested before the conversion, so a huge value never reaches the
    // integer cast.
    const float cell = v / float(City::CELL_SIZE);
    if (!(cell > 0)) return 0; // negative, or not a number
    return cell >= float(n) ? n - 1 : int32_t(cell);
}
// The up-pointing unit normals of the two triangles of cell (x, y), split as the ground is.
void cell_normals(const City& city, int32_t x, int32_t y, D3DVECTOR& n1, D3DVECTOR& n2) {
    const D3DVECTOR a = corner_point(city, x, y), b = corner_point(city, x, y + 1),
                    c = corner_point(city, x + 1, y), d = corner_point(city, x + 1, y + 1);
    // The cell is split along the diagonal from b to c, the same one city_ground_normal tests.
    // Both products are ordered to point up; swapping the operands of one would turn its normal
    // down.
    n1 = normalised(cross(sub(c, a), sub(b, a)));
    n2 = normalised(cross(sub(b, d), sub(c, d)));
}
} // namespace

// The arguments are cells, both ends included, so the corners run one further: cells 2 to 3 read
// corners 2 to 4. Corners beyond the edge repeat the edge height.
float City::get_min_height(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    float h = corner_height(*this, x1, y1);
    for (int32_t y = y1; y <= y2 + 1; ++y)
        for (int32_t x = x1; x <= x2 + 1; ++x)
            h = std::min(h, corner_height(*this, x, y));
    return h;
}

float City::get_max_height(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    float h = corner_height(*this, x1, y1);
    for (int32_t y = y1; y <= y2 + 1; ++y)
        for (int32_t x = x1; x <= x2 + 1; ++x)
            h = std::max(h, corner_height(*this, x, y));
    return h;
}

namespace {
// The upward normal, not normalised, of the ground triangle under (x, y) and a point of it.
void city_ground_normal(const City& city, float x, float y, D3DVECTOR& n, D3DVECTOR& p) {
    // A city with no cells or corners answers with the level plane through the origin, so height
    // and both tilts come out as 0.
    if (!city.corners || city.width < 1 || city.height < 1) {
        n = vec(0, 0, 1);
        p = vec(0, 0, 0);
        return;
    }
    constexpr int32_t CELL = City::CELL_SIZE;
    // Cars and picking ask anywhere: a point off the grid takes the nearest cell's plane.
    const int32_t cx = cell_of(x, city.width), cy = cell_of(y, city.height);
    const float x0 = float(CELL * cx), y0 = float(CELL * cy);
    const float x1 = x0 + CELL, y1 = y0 + CELL;
    // cell_of stops at the last cell, so cx + 1 and cy + 1 are at most width and height, which are
    // still valid corners; get_corner itself checks nothing.
    const float ha = city.get_corner(cx, cy)->height, hb = city.get_corner(cx, cy + 1)->height,
                hc = city.get_corner(cx + 1, cy)->height, hd = city.get_corner(cx + 1, cy + 1)->height;
    // The plane through the triangle A, C, B below the diagonal from (x1, y0) to (x0, y1), or
    // D, B, C above it: (second - first) x (third - first) worked out for a 256-unit cell and
    // divided by 256, so both point up. The same plane as plane_eq_from_points gives, without
    // its calls: cars and walkers ask this every tick.
    if (x1 + y0 >= x + y) {
        n = vec(ha - hc, ha - hb, float(CELL));
        p = vec(x0, y0, ha);
    } else {
        n = vec(hb - hd, hc - hd, float(CELL));
        p = vec(x1, y1, hd);
    }
}
} // namespace

void City::get_ground_plane(PlaneEq& plane, float x, float y) const {
    D3DVECTOR n, p;
    city_ground_normal(*this, x, y, n, p);
    const float inv = 1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // The last term is minus the dot product of normal and point, so a * x + b * y + c * z + d is
    // 0 on the ground. The root is never 0, as the normal's z is 1 or 256 before scaling.
    plane = PlaneEq{n.x * inv, n.y * inv, n.z * inv, -(n.x * p.x + n.y * p.y + n.z * p.z) * inv};
}

void City::get_ground_height_and_tilt(float x, float y, float& out_height, float heading, float& tilt_a,
                                      float& tilt_b) const {
    // Both the angles and the height are ratios of the normal's parts: no need to normalise it.
    D3DVECTOR n, p;
    city_ground_normal(*this, x, y, n, p);
    terrain_tilt_angles(n, heading, tilt_a, tilt_b);
    // Solves the plane for z starting from the known point p. With corner heights ha = 0, hb = 0
    // and hc = 64 in cell (0, 0), the normal is (-64, 0, 256), and x = 128, y = 0 gives (-64 *
    // -128) / 256 = 32, half way up.
    out_height = p.z + (n.x * (p.x - x) + n.y * (p.y - y)) / n.z;
}

void City::get_ground_height(float x, float y, float& out_height) const {
    PlaneEq p;
    get_ground_plane(p, x, y);
    out_height = (-p.a * x - p.b * y - p.d) / p.c;
}

// Sums one unit normal for each cell that touches the corner, so cells weigh the same whether one
// or two of their triangles meet there; at the city's edge fewer cells take part. With skip set or
// no corners the sum stays zero, and a zero vector is returned.
void City::get_corner_normal(D3DVECTOR& normal, int32_t x, int32_t y, bool skip) const {
    D3DVECTOR sum = vec(0, 0, 0);
    if (!skip && corners) {
        D3DVECTOR n1, n2;
        if (x > 0 && y > 0) { // the cell whose upper-right corner it is
            const D3DVECTOR first = corner_point(*this, x, y - 1), second = corner_point(*this, x - 1, y),
                            third = corner_point(*this, x, y);
            sum = add(sum, normalised(cross(sub(second, third), sub(first, third))));
        }
        if (x > 0 && y < height) { // lower-right
            cell_normals(*this, x - 1, y, n1, n2);
            sum = add(sum, normalised(add(n1, n2)));
        }
        if (x < width && y > 0) { // upper-left
            cell_normals(*this, x, y - 1, n1, n2);
            sum = add(sum, normalised(add(n1, n2)));
        }
        if (x < width && y < height) { // lower-left
            const D3DVECTOR first = corner_point(*this, x, y), second = corner_point(*this, x + 1, y),
                            third = corner_point(*this, x, y + 1);
            sum = add(sum, normalised(cross(sub(second, first), sub(third, first))));
        }
    }
    normal = normalised(sum);
}

bool City::is_area_flat(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float tolerance) const {
    return get_max_height(x1, y1, x2, y2) - get_min_height(x1, y1, x2, y2) <= tolerance;
}

// True when height changes only along x, and by the same step from each corner to the next. Corner
// heights 0, 16, 32 pass and 0, 16, 40 fail. Heights are compared exactly; level ground passes
// with a step of 0.
bool City::is_ramp_x(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    for (int32_t x = x2 + 1; x >= x1; --x)
        for (int32_t y = y1; y <= y2 + 1; ++y)
            if (corner_height(*this, x, y) != corner_height(*this, x, y1)) return false;
    const float step = corner_height(*this, x1 + 1, y1) - corner_height(*this, x1, y1);
    for (int32_t x = x1 + 1; x <= x2; ++x)
        if (corner_height(*this, x + 1, y1) - corner_height(*this, x, y1) != step) return false;
    return true;
}

// The same test with the axes exchanged: each row must be level along x, and the step is taken
// along y.
bool City::is_ramp_y(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    for (int32_t y = y2 + 1; y >= y1; --y)
        for (int32_t x = x1; x <= x2 + 1; ++x)
            if (corner_height(*this, x, y) != corner_height(*this, x1, y)) return false;
    const float step = corner_height(*this, x1, y1 + 1) - corner_height(*this, x1, y1);
    for (int32_t y = y1 + 1; y <= y2; ++y)
        if (corner_height(*this, x1, y + 1) - corner_height(*this, x1, y) != step) return false;
    return true;
}

// A cell off the grid counts as taken, although occupy would merely skip it, so a free area lies
// wholly inside the city.
bool City::is_area_free(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            if (!cells || !is_cell_inside(x, y) || *get_cell(x, y)) return false;
    return true;
}

bool City::can_build_on(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int8_t* flag_byte,
                        int16_t tolerance) const {
    // The tests run in this order and stop at the first failure, so flag_byte is read last, and
    // must then be valid. Only the first corner is held to 0 or above; the flatness test keeps the
    // others within tolerance of it.
    return is_area_free(x1, y1, x2, y2) && is_area_flat(x1, y1, x2, y2, float(tolerance)) &&
           corner_height(*this, x1, y1) >= 0.0f && *flag_byte >= 0;
}

// ---- object getters

namespace {
// An id may name no occupier, and the building may not be of the kind wanted, so callers of the
// getters below must be ready for null.
Occupier* occupier_at(const DynArray& list, int32_t i) {
    return occupier_array.get(id_at(list, i));
}
} // namespace

PlaceBuilding* City::get_place_building(int32_t i) const {
    Occupier* o = occupier_at(place_building_ids, i);
    return o ? o->as_place_building() : nullptr;
}
Building* City::get_building(int32_t i) const {
    Occupier* o = occupier_at(building_ids, i);
    return o ? o->as_building() : nullptr;
}
Firm* City::get_firm(int32_t i) const {
    Occupier* o = occupier_at(firm_ids, i);
    return o ? o->as_firm() : nullptr;
}
EmptySpace* City::get_empty_space(int32_t i) const {
    Occupier* o = occupier_at(empty_space_ids, i);
    return o ? o->as_empty_space() : nullptr;
}
Decor* City::get_decor(int32_t i) const {
    return decor_array.get(id_at(decor_ids, i));
}
StreetLight* City::get_street_light(int32_t i) const {
    return street_light_array.get(id_at(street_light_ids, i));
}
TrafficLight* City::get_traffic_light(int32_t i) const {
    return traffic_light_array.get(id_at(traffic_light_ids, i));
}
Car* City::get_car(int32_t i) const {
    return car_array.get(id_at(car_ids, i));
}
Visitor* City::get_visitor(int32_t i) const {
    return visitor_array.get(id_at(visitor_ids, i));
}
WalkerEmitter* City::get_walker_emitter(int32_t i) const {
    return walker_emitter_array.get(id_at(walker_emitter_ids, i));
}
Water* City::get_water(int32_t i) const {
    const int32_t id = id_at(water_ids, i);
    return id >= 1 ? water_array.get(id) : nullptr;
}
Curve* City::get_curve(int32_t i) const {
    return curve_array.get(id_at(curve_ids, i));
}
CityBox* City::get_city_box(int32_t i) const {
    return city_box_array.get(id_at(city_box_ids, i));
}
// Here i is the road array's own numbering, not a position in one of the city's id lists. There is
// no road array before init or after deinit, which gives null here and a count of 0 below.
RoadPiece* City::get_road(int32_t i) const {
    return road_array ? road_array->get(i) : nullptr;
}
int32_t City::get_road_count() const {
    return road_array ? road_array->piece_count : 0;
}

// Searches from the end, so where boxes overlap the one listed last wins.
CityBox* City::find_city_box(const D3DVECTOR& point) const {
    for (int32_t i = city_box_ids.count; i >= 1; --i)
        if (CityBox* box = get_city_box(i)) {
            const BoundBox bounds = box->box;
            if (bounds.contains_point(point)) return box;
        }
    return nullptr;
}

void City::clear_city_box_marks() {
    for (int32_t i = 1; i <= city_box_ids.count; ++i)
        if (CityBox* box = get_city_box(i)) box->marked = 0;
}

void City::init_mouse_limits() {
    // Only the number after the slash is the margin; the first one is not read here.
    const char* slash = std::strchr(tuning_real_value("MOUSELIM", "scoffset"), '/');
    // Text without a slash gives a margin of 0, putting the limits exactly on the city's edges.
    const float m = slash ? tuning_real(slash + 1) : 0.0f;
    const float lo = 0.0f - m, hx = float(CELL_SIZE * width) + m, hy = float(CELL_SIZE * height) + m;
    // Each row is one side of the widened rectangle, and the middle point is raised by 1 to make
    // the plane vertical. The sides follow one another round the rectangle in a single direction,
    // so the four planes face the same way relative to the inside. A 10-cell width and a margin of
    // 100 put the x limits at -100 and 2660.
    const D3DVECTOR points[4][3] = {
        {vec(hx, lo, 0), vec(lo, lo, 1), vec(lo, lo, 0)},
        {vec(lo, lo, 0), vec(lo, hy, 1), vec(lo, hy, 0)},
        {vec(lo, hy, 0), vec(hx, hy, 1), vec(hx, hy, 0)},
        {vec(hx, hy, 0), vec(hx, lo, 1), vec(hx, lo, 0)},
    };
    for (const auto& p : points) {
        PlaneEq plane;
        plane_eq_from_points(plane, p[0], p[1], p[2]);
        mouse_limit_planes.add(&plane);
    }
}

// ---- places

int32_t City::find_place_occupier(int32_t place_name_id) const {
    // Runs backwards, so the last match wins when several places share a name number. Buildings
    // without a place are passed over.
    for (int32_t i = place_building_ids.count; i >= 1; --i) {
        const PlaceBuilding* building = get_place_building(i);
        const Place* place = building ? building->get_place() : nullptr;
        if (place && place->name_id == place_name_id) return id_at(place_building_ids, i);
    }
    return 0;
}

Place* City::find_place(int32_t place_name_id) const {
    Occupier* o = occupier_array.get(find_place_occupier(place_name_id));
    return o && o->as_place_building() ? o->as_place_building()->get_place() : nullptr;
}
