// A restaurant's storeys and the fittings every restaurant has: the storeys built from the
// building kind's images, the outdoor floor, the entrance door, the stairs, the windows, the
// area before the door, and the link from the door to the nearest pedestrian node.
#include "firm/Firm.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/StoreyImage.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStair.h"
#include "platform/math/MathLib.h"
#include "render/BoundBox.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadModel.h"
#include "ui/Flc.h"

#include <limits>
#include <string>
#include <vector>

namespace {
constexpr int16_t ENTRANCE_DOOR_TYPE = 72, STAIRS_TYPE = 121, TOP_STAIRS_TYPE = 122, WINDOW_TYPE = 141;
constexpr int32_t OUTDOOR_STOREY = Floor::OUTDOOR_STOREY;
constexpr int32_t ROAD_SEARCH_PIECES = 9;
// Distances to either side of the door, so the box searched is 2048 by 2048 and 256 high.
constexpr float ROAD_SEARCH_XY = 1024.0f, ROAD_SEARCH_Z = 128.0f;
// Pedestrian nodes of these classes and above are not entrances.
constexpr int32_t ENTRANCE_NODE_CLASS_LIMIT = 3;
// Nothing near a storey image is this large; a larger file is refused before it is read.
constexpr int32_t MAX_BITMAP_BYTES = 16 << 20;

// Building kinds count from 1. A number outside the table gives null, which the callers take as a
// restaurant without a building.
const BuildingKind* kind_of(const Firm& firm) {
    return firm.kind >= 1 && firm.kind <= building_res.rec_count ? building_res[firm.kind] : nullptr;
}

// The firm kind's own fitting item (door or window), else the first record of the type.
int32_t fitting_item(int32_t firm_kind, bool door, int16_t type) {
    // Firm kinds count from 0, unlike building kinds, and the table may not be loaded yet; either
    // case falls through to the search by type.
    const FirmInfo* info = firm_kind >= 0 && firm_kind < firm_res.rec_count && firm_res.rec_array
                               ? firm_res.get_firm_info(firm_kind)
                               : nullptr;
    // An item number of 0 means that the firm kind names no fitting of its own.
    if (const int32_t own = info ? (door ? info->lobby_door_item : info->window_item) : 0) return own;
    for (int32_t n = 1; n <= item_res.item_count; ++n)
        if (item_res.get_item(n)->item_type == type) return n;
    return 0;
}

// The cell's type, AIR outside the grid.
uint8_t type_at(const Floor& f, int32_t x, int32_t y) {
    // Answering AIR beyond the edge lets the door search look at neighbours without testing for
    // the border first.
    return x >= 0 && y >= 0 && x < f.width && y < f.height ? f.cell(x, y).type : uint8_t(AIR);
}

bool is_window(uint8_t t) {
    return t == WINDOW_ARCH || t == WINDOW_RECT;
}

// A new storey of the firm from its image; null (with the floor's own message) when the image
// does not hold the building's grid.
Floor* build_storey(const Firm& firm, int32_t storey, const std::vector<uint8_t>& image, const char* format,
                    const std::string& file) {
    auto* floor = new Floor;
    // Until it is accepted the floor belongs to this function, which deletes it on failure; after
    // that floor_array holds it, and callers keep only its number.
    if (!floor->init_firm_floor(firm.recno, storey, image.data(), image.size(), format, file.c_str())) {
        delete floor;
        return nullptr;
    }
    floor_array.add(floor);
    return floor;
}

// The whole file of a storey bitmap and its pixels; false, with a message naming the file,
// when it cannot be read or does not hold the building's grid.
bool read_storey_bitmap(const std::string& name, int32_t w, int32_t h, std::vector<uint8_t>& pixels) {
    File file;
    std::string error;
    if (!file.file_open(name.c_str(), 0)) {
        error = "cannot be opened";
    } else {
        const int32_t size = file.file_size();
        // A size of zero or less, or above 16777216 bytes, leaves the buffer empty, so the file is
        // reported as unreadable without a large allocation.
        std::vector<uint8_t> bytes(size_t(size > 0 && size <= MAX_BITMAP_BYTES ? size : 0));
        if (bytes.empty() || file.file_read(bytes.data(), uint32_t(bytes.size())) != 1)
            error = "cannot be read";
        else if (storey_image::read_bitmap(bytes.data(), bytes.size(), w, h, pixels, error))
            return true;
    }
    error_report.show("%s: storey image refused: %s", name.c_str(), error.c_str());
    return false;
}
} // namespace

// Columns are searched from the left and each from its lowest y, so the cell returned is the
// door's corner with the least x and y. A door whose next cell in x is also door lies along x and
// gets direction 4 or 0; otherwise it gets 6 or 2. Example: in a grid 10 high, a door on (5,9) and
// (6,9) has AIR beyond the edge at (5,10), so the direction is 4.
bool storey_image::find_lobby_door(const Floor& floor, int32_t& x, int32_t& y, int32_t& dir) {
    for (int32_t cx = 0; cx < floor.width; ++cx)
        for (int32_t cy = 0; cy < floor.height; ++cy) {
            if (floor.cell(cx, cy).type != LOBBY_DOOR) continue;
            if (type_at(floor, cx + 1, cy) == LOBBY_DOOR)
                dir = type_at(floor, cx, cy + 1) == AIR ? 4 : 0;
            else
                dir = type_at(floor, cx + 1, cy) != AIR ? 6 : 2;
            x = cx, y = cy;
            return true;
        }
    return false;
}

// ---- storeys ----

bool Firm::create_floors() {
    const BuildingKind* kind = kind_of(*this);
    // No building means nothing to build, which counts as success.
    if (!kind) return true;
    const int32_t storeys = top_storey, count = get_floor_count();
    const bool player = !is_ai_firm();
    const int32_t w = kind->floor_width, h = kind->floor_height;
    const std::string plan = storey_image::plan_name(kind->name, player && storeys == 1);
    bool complete = true;
    // A plan file takes precedence over the bitmaps, which are tried only when no plan exists. A
    // refused plan is a failure and does not fall back to them.
    if (misc.is_file_exist(plan.c_str())) {
        Flc flc;
        if (!flc.open(plan.c_str())) error_report.fatal("Error opening file %s", plan.c_str());
        std::vector<std::vector<uint8_t>> plans;
        if (!storey_image::read_plans(flc, storeys, count, w, h, plans)) {
            error_report.show("%s: a storey's frame cannot be decoded", plan.c_str());
            complete = false;
        }
        for (size_t i = 0; i < plans.size() && complete; ++i) {
            // Frame 0 is storey 1. Storeys are added in rising order because the position in the
            // floors list serves as the storey number elsewhere.
            Floor* floor = build_storey(*this, int32_t(i + 1), plans[i], "FLC", plan);
            if (floor)
                id_list_add(floors, floor->recno);
            else
                complete = false;
        }
    } else {
        for (int32_t j = 1; j <= storeys && complete; ++j) {
            const std::string name = storey_image::bitmap_name(
                kind->name, storey_image::bitmap_suffix(player, storeys, j).c_str());
            // A missing bitmap ends the building at the storey below and is no failure, unlike one
            // that exists but is refused.
            if (!misc.is_file_exist(name.c_str())) break;
            std::vector<uint8_t> pixels;
            Floor* floor = read_storey_bitmap(name, w, h, pixels)
                               ? build_storey(*this, j, pixels, "BMP", name)
                               : nullptr;
            if (floor)
                id_list_add(floors, floor->recno);
            else
                complete = false;
        }
    }
    // A refused image leaves the restaurant without storeys rather than with a gap among them.
    if (!complete) free_floors();
    return complete;
}

void Firm::create_outdoor_floor() {
    const BuildingKind* kind = kind_of(*this);
    if (!kind) return;
    const int32_t w = kind->floor_width, h = kind->floor_height;
    const std::string plan = storey_image::plan_name(kind->name, true);
    Floor* floor = nullptr;
    if (misc.is_file_exist(plan.c_str())) {
        Flc flc;
        if (!flc.open(plan.c_str())) error_report.fatal("Error opening file %s", plan.c_str());
        std::vector<std::vector<uint8_t>> plans;
        // One storey is asked for, so only the first plan is used, and it is touched only after
        // the read succeeded.
        if (storey_image::read_plans(flc, 1, 1, w, h, plans))
            floor = build_storey(*this, OUTDOOR_STOREY, plans[0], "FLC", plan);
        else
            error_report.show("%s: a storey's frame cannot be decoded", plan.c_str());
    } else {
        const std::string name = storey_image::bitmap_name(kind->name, "-1");
        std::vector<uint8_t> pixels;
        if (misc.is_file_exist(name.c_str()) && read_storey_bitmap(name, w, h, pixels))
            floor = build_storey(*this, OUTDOOR_STOREY, pixels, "BMP", name);
    }
    // Zero stands for no outdoor floor, and free_outdoor_floor relies on it to know that there is
    // nothing to delete.
    outdoor_floor_recno = floor ? floor->recno : 0;
}

void Firm::free_floors() {
    // The list itself stays untouched during the loop and is cleared afterwards, so the positions
    // hold while the floors are deleted.
    for (int32_t n = floors.count; n >= 1; --n)
        floor_array.del(id_list_at(floors, n));
    floors.clear();
    units.clear();
    rooms.clear();
}

void Firm::free_outdoor_floor() {
    if (!outdoor_floor_recno) return;
    floor_array.del(outdoor_floor_recno);
    outdoor_floor_recno = 0;
}

Floor* Firm::get_outdoor_floor() const {
    Floor* floor = floor_array.get_floor(outdoor_floor_recno);
    // Built on first use; a number whose floor has gone is built again.
    if (!floor || floor->occupier_recno != recno) {
        // The getter is const for its callers, yet it has to store the number of the floor it
        // builds, hence the cast.
        const_cast<Firm*>(this)->create_outdoor_floor();
        // This can still be null when the building has no usable outdoor image, so callers must
        // test the result.
        floor = floor_array.get_floor(outdoor_floor_recno);
    }
    return floor;
}

// ---- fittings ----

void Firm::place_entrance_door() {
    // The storeys must exist before this runs. The door number stored here is what
    // get_entrance_approach and link_to_road start from; a ground storey without door cells leaves
    // it as it was.
    Floor* floor = get_floor(1);
    if (!floor) return;
    const int32_t item = fitting_item(firm_kind, true, ENTRANCE_DOOR_TYPE);
    int32_t x = 0, y = 0, dir = 0;
    if (storey_image::find_lobby_door(*floor, x, y, dir))
        entrance_door_recno = floor->add_item(item, dir, x, y, 0, 1);
}

void Firm::place_stairs() {
    Floor* ground = get_floor(1);
    if (!ground) return;
    int32_t stairs = 0, top_stairs = 0;
    // The search runs down from the last record and keeps the first hit of each type, so the
    // highest-numbered stairs win; it stops once both kinds are found.
    for (int32_t n = item_res.item_count; n >= 1 && !(stairs && top_stairs); --n) {
        const int16_t type = item_res.get_item(n)->item_type;
        if (type == STAIRS_TYPE && !stairs) stairs = n;
        if (type == TOP_STAIRS_TYPE && !top_stairs) top_stairs = n;
    }
    // The least x and the least y are taken separately, giving the corner of the rectangle around
    // the stair cells: cells (7,2) and (6,3) give (6,2), which need not be a stair cell itself.
    int32_t sx = std::numeric_limits<int32_t>::max(), sy = sx;
    for (int32_t y = 0; y < ground->height; ++y)
        for (int32_t x = 0; x < ground->width; ++x)
            if (ground->cell(x, y).type == STAIR) sx = std::min(sx, x), sy = std::min(sy, y);
    // The starting value is still there, so the ground storey has no stair cell.
    if (sx == std::numeric_limits<int32_t>::max()) return;
    for (int32_t n = floors.count; n >= 1; --n)
        if (Floor* floor = get_floor(n))
            floor->stairs_item = floor->add_item(n == floors.count ? top_stairs : stairs, 0, sx, sy, 0, 1);
}

void Firm::place_windows() {
    const int32_t item = fitting_item(firm_kind, false, WINDOW_TYPE);
    for (int32_t n = 1; n <= floors.count; ++n) {
        Floor* floor = get_floor(n);
        if (!floor) continue;
        // Rows, then columns: a run is closed at the first other cell when the line before
        // (from the second line on) or the line after is not outside there; a run of one cell
        // is no window, and a run still open at the line's end is lost.
        for (const bool rows : {true, false}) {
            const int32_t lines = rows ? floor->height : floor->width,
                          length = rows ? floor->width : floor->height;
            // Swapping the coordinates here lets one loop serve both passes: a line is a y in the
            // first pass and an x in the second.
            const auto at = [&](int32_t line, int32_t i) {
                return rows ? floor->cell(i, line).type : floor->cell(line, i).type;
            };
            for (int32_t line = 0; line < lines; ++line)
                for (int32_t i = 0, run = 0; i < length; ++i) {
                    if (is_window(at(line, i))) {
                        ++run;
                        continue;
                    }
                    if (run == 0) continue;
                    // The cells tested lie beside the cell that ended the run, not beside the
                    // window itself.
                    int32_t dir = -1;
                    if (run == 1)
                        run = 0;
                    else if (line > 1 && at(line - 1, i) != AIR)
                        dir = rows ? 0 : 6;
                    else if (line + 1 < lines && at(line + 1, i) != AIR)
                        dir = rows ? 4 : 2;
                    if (dir < 0) continue;
                    // Here i is one past the run, so i - run is its first cell. Example: in row 0,
                    // window cells 4 to 6 end at i = 7 with run = 3; if cell (7,1) is not AIR, the
                    // window goes to (4,0) with direction 4.
                    floor->add_item(item, dir, rows ? i - run : line, rows ? line : i - run, 0, 1);
                    run = 0;
                }
        }
    }
}

bool Firm::get_entrance_approach(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    const Item* door = item_array.get(entrance_door_recno);
    if (!door) return false;
    // Adding 1 before halving gives the middle between the outer edges of the door: cells 10 to 13
    // give 12.
    const int32_t mx = (door->x1 + door->x2 + 1) / 2, my = (door->y1 + door->y2 + 1) / 2;
    switch (door->direction) {
    case 0:
        // The area is 6 cells wide and 4 deep, with two cells left free next to the door. For a
        // door on cells 10 to 13 with y2 = 1 it covers x 9 to 14 and y 4 to 7. The other
        // directions turn the same shape, always on the side away from the one that
        // find_lobby_door tests for AIR with directions 4 and 2.
        x1 = mx - 3, y1 = door->y2 + 3, x2 = mx + 2, y2 = door->y2 + 6;
        return true;
    case 2:
        x1 = door->x1 - 6, y1 = my - 3, x2 = door->x1 - 3, y2 = my + 2;
        return true;
    case 4:
        x1 = mx - 3, y1 = door->y1 - 6, x2 = mx + 2, y2 = door->y1 - 3;
        return true;
    case 6:
        x1 = door->x2 + 3, y1 = my - 3, x2 = door->x2 + 6, y2 = my + 2;
        return true;
    default:
        // For such a direction the four results are left unset.
        return false;
    }
}

// Null covers a storey that does not exist, stairs that were not placed and an item that is not a
// stair.
ItemStair* Firm::get_floor_stairs(int32_t n) const {
    const Floor* floor = get_floor(n);
    Item* item = floor ? item_array.get(floor->stairs_item) : nullptr;
    return item ? item->as_stair() : nullptr;
}

// ---- the road link ----

void Firm::link_to_road() {
    const Item* door = item_array.get(entrance_door_recno);
    if (!door) return;
    // The door's middle in cells is (x1 + x2 + 1) / 2 and a cell measures 16 units, hence the
    // factor 8: x1 = 10 and x2 = 13 give 192.
    D3DVECTOR point{float((door->x1 + door->x2 + 1) * 8), float((door->y1 + door->y2 + 1) * 8), 0.0f};
    // From here on the point is in the city's space, which the sector, the box and the node
    // positions share.
    point_transform(point, model_matrix);
    City* city = city_array.get_city(city_recno);
    RoadArray* roads = city ? city->road_array : nullptr;
    if (!roads) return;
    CityMapNode* sector = city->city_map ? city->city_map->find_sector(point) : nullptr;
    NodePathGraph* graph = sector ? sector->path_graph : nullptr;
    if (!graph) return;
    BoundBox box{{point.x - ROAD_SEARCH_XY, point.y - ROAD_SEARCH_XY, point.z - ROAD_SEARCH_Z},
                 {point.x + ROAD_SEARCH_XY, point.y + ROAD_SEARCH_XY, point.z + ROAD_SEARCH_Z}};
    RoadPiece* pieces[ROAD_SEARCH_PIECES] = {};
    // At most nine pieces come back, so only their nodes compete for the nearest place.
    const int32_t found = roads->find_pieces_in_box(box, ROAD_SEARCH_PIECES, pieces);
    int32_t best = 0;
    float best_d2 = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < found; ++i) {
        const RoadPiece* piece = pieces[i];
        if (!piece || !piece->road_model || !piece->point_nodes) continue;
        const std::vector<LanePoint>& lane_points = piece->road_model->points;
        for (size_t p = 0; p < lane_points.size(); ++p) {
            if (lane_points[p].type != ROAD_POINT_WALKER) continue;
            // The piece's node list runs parallel to the model's points: entry p is the graph node
            // of point p.
            const PathNode* node = graph->get_node(piece->point_nodes[p]);
            if (!node || node->node_type >= ENTRANCE_NODE_CLASS_LIMIT) continue;
            const float dx = node->position.x - point.x, dy = node->position.y - point.y;
            // Squared distances are enough for comparing, and height is left out. Offsets of 3 and
            // 4 give 25, which beats 30; on a tie the earlier node stays.
            if (dx * dx + dy * dy < best_d2) best_d2 = dx * dx + dy * dy, best = node->id;
        }
    }
    // With no node found, any earlier link is left as it is.
    if (!best) return;
    road_node_a = road_node_b = uint32_t(best);
    roads->set_entrance(recno, best, best);
}
