// The walls of the cut-open storey: every wall-cell side that looks onto walkable floor
// becomes a vertical strip 160 units high (doors keep only their lintel, windows their parts
// above and below the opening), runs of equal sides one strip each; the wall cells' tops are
// closed by translucent caps, the cells merged into as few rectangles as they make.
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"
#include "view/RectList.h"

#include <string>

namespace {

constexpr float WALL_CELL = 16.0f;
constexpr int32_t WALL_BLEND = 14;
// Five bands over 160 units make each 32 high. The lintel, from 128 to 160, is as high as one
// band.
constexpr int32_t WALL_BANDS = 5;
constexpr float LINTEL_BOTTOM = 128.0f;
constexpr uint32_t WALL_VERTEX = 0x88000000;   // alpha 136; the colour comes from the lighting
constexpr uint32_t CAP_COLOUR = 0x88776655;    // red 119, green 102, blue 85, alpha 136
constexpr int32_t CAP_STAGE_MODE = 0x20011;
// Steps to the neighbouring cell: 0 is -y, 2 is +x, 4 is +y and 6 is -x. Odd directions stay on
// the cell itself, which cannot be both wall and open, so they never give a face.
constexpr int32_t DX[8] = {0, 0, 1, 0, 0, 0, -1, 0}, DY[8] = {-1, 0, 0, 0, 1, 0, 0, 0};

bool bears_wall(uint8_t type) {
    switch (type) {
    case WALL_CAN_SHARE:
    case WALL_NOT_SHARE:
    case WINDOW_ARCH:
    case WINDOW_RECT:
    case DOOR:
    case DOOR_FRAME:
    case UNIT_ON_FRAME: return true;
    default: return false;
    }
}

// Floor that is taken by a unit or an item still counts as open, so the wall behind it is drawn.
bool is_open(uint8_t type) {
    switch (type) {
    case OPEN:
    case BLOCKED_UNIT:
    case BLOCKED_ITEM:
    case STAIR:
    case STAGE:
    case UNIT_ON_STAGE: return true;
    default: return false;
    }
}

// A lobby door gets a cap though it bears no wall faces.
bool has_cap(uint8_t type) {
    return bears_wall(type) || type == LOBBY_DOOR;
}

// Must pass before a cell is read, since the neighbour of an edge cell can lie outside the storey.
bool inside(const Floor* floor, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < floor->width && y < floor->height;
}

const TextureInfo* wall_record(int32_t n) {
    return n >= 1 && n <= wall_texture_res.rec_count ? wall_texture_res.get(n) : nullptr;
}

// The darker variant is found by name alone: "brick" becomes "brick-s".
std::string shaded_name(const TextureInfo* info) {
    return std::string(info->name) + "-s";
}

// The room that owns a wall face: the one whose interior holds the cell it looks onto, unless
// that is a patio, which belongs to the storey.
const Room* face_room(const Floor* floor, int32_t x, int32_t y, int32_t d) {
    const Room* room = floor->get_room(floor->get_room_at(x + DX[d], y + DY[d]));
    return room && room->kind != CityView::SHARED_ROOM_KIND ? room : nullptr;
}

// A piece of wall between two heights, cut into equal horizontal bands.
struct WallPart {
    float top, bottom;
    int32_t bands;
};

} // namespace

// Gives 0 for no face, 1 for the plain texture and 2 for the shaded one. Runs and materials both
// follow this number.
int32_t CityView::get_wall_face_kind(const Floor* floor, int32_t x, int32_t y, int32_t d) {
    if (!inside(floor, x, y) || !bears_wall(floor->cell(x, y).type)) return 0;
    const int32_t nx = x + DX[d & 7], ny = y + DY[d & 7];
    if (!inside(floor, nx, ny) || !is_open(floor->cell(nx, ny).type)) return 0;
    if (face_room(floor, x, y, d & 7)) return 1;
    // On the storey's side, shading alternates every two cells along the wall: positions 0 to 7
    // give 2, 2, 1, 1, 2, 2, 1, 1. Runs there are thus at most two cells long, while faces inside
    // a room are all plain and can form long runs.
    const int32_t along = d == 0 || d == 4 ? x : y;
    return along % 4 == 0 || along % 4 == 1 ? 2 : 1;
}

void CityView::build_walls() {
    Floor* floor = get_open_floor();
    if (!floor) return;
    const int32_t rooms = floor->room_count();
    // All planes get their wall materials before any strip is made, because add_wall_strip only
    // looks up textures and materials and skips a strip that has none.
    for (int32_t r = rooms; r >= 0; --r) {
        const Room* room = r ? floor->get_room(r) : nullptr;
        if (r && (!room || room->kind == SHARED_ROOM_KIND)) continue;
        Plane* plane = storey_plane(room ? room->light_set : floor->sector);
        if (!plane) continue;
        const TextureInfo* info = wall_record(room ? room->wall_texture : floor->wall_texture);
        Texture* plain = info ? texture_manager.get(info->name, 1, false, false) : nullptr;
        Texture* shaded = info ? texture_manager.get(shaded_name(info).c_str(), 1, false, false) : nullptr;
        const int32_t m = plane->add_materials(2);
        plane->materials[m].set_texture(0, plain);
        plane->materials[m].blend_mode = WALL_BLEND;
        // Without a shaded texture the plain one fills both materials, and add_wall_strip falls
        // back the same way.
        plane->materials[m + 1].set_texture(0, shaded ? shaded : plain);
        plane->materials[m + 1].blend_mode = WALL_BLEND;
        if (plain) texture_manager.release(plain);
        if (shaded) texture_manager.release(shaded);
        plane->set_level(1, 1, 0);
    }
    for (int32_t d : {0, 2, 4, 6})
        scan_wall_faces(floor, d);
    // Planes are finished only after all four directions, since each direction can add strips to
    // any of them. Patios lead back to the storey's plane, which may be finished more than once.
    for (int32_t r = rooms; r >= 0; --r) {
        const Room* room = r ? floor->get_room(r) : nullptr;
        if (r && !room) continue;
        finish_storey_plane(storey_plane(room ? (room->kind == SHARED_ROOM_KIND ? floor->sector : room->light_set)
                                              : floor->sector));
    }
}

void CityView::scan_wall_faces(Floor* floor, int32_t d) {
    // Faces looking along y run in rows and those looking along x in columns, so a line is a row
    // or a column and i counts the cells along it.
    const bool rows = d == 0 || d == 4;
    const int32_t lines = rows ? floor->height : floor->width, length = rows ? floor->width : floor->height;
    for (int32_t line = lines - 1; line >= 0; --line) {
        int32_t run_kind = 0, run_start = 0;
        uint8_t run_type = 0;
        for (int32_t i = length - 1; i >= 0; --i) {
            const int32_t x = rows ? i : line, y = rows ? line : i;
            const int32_t k = get_wall_face_kind(floor, x, y, d);
            const uint8_t t = floor->cell(x, y).type;
            // A change of cell type also ends a run, because doors and windows have other parts
            // than a full wall even when the face kind is equal.
            const bool ends = run_kind > 0 && (k != run_kind || t != run_type);
            // Scanning goes downwards, so run_start is the highest cell. If cells 7, 6 and 5 match
            // and cell 4 differs, the strip made at i = 4 covers 5 to 7.
            if (ends) {
                // The run reaches from the cell after this one up to where it started.
                if (rows)
                    add_wall_strip(floor, d, i + 1, line, run_start, line);
                else
                    add_wall_strip(floor, d, line, i + 1, line, run_start);
            }
            if (k != run_kind || ends) {
                run_kind = k;
                run_type = t;
                run_start = i;
            }
        }
        // A run still open at the first cell is left undrawn: walled storeys never have one.
    }
}

// The first cell speaks for the whole run: its room, texture, type and window opening apply to the
// full strip. Both ends are inclusive, with x <= x2 and y <= y2.
void CityView::add_wall_strip(Floor* floor, int32_t d, int32_t x, int32_t y, int32_t x2, int32_t y2) {
    const Room* room = face_room(floor, x, y, d);
    Plane* plane = storey_plane(room ? room->light_set : floor->sector);
    const TextureInfo* info = wall_record(room ? room->wall_texture : floor->wall_texture);
    if (!plane) return;
    Texture* texture = nullptr;
    // Textures are only looked up here, having been loaded by build_walls and kept in use by its
    // materials.
    if (info && get_wall_face_kind(floor, x, y, d) == 2) texture = texture_manager.find(shaded_name(info).c_str());
    if (info && !texture) texture = texture_manager.find(info->name);
    int32_t material = -1;
    // The texture picks the material. If the plane has no material with it, the strip is left out.
    for (int32_t m = 0; m < plane->material_count && material < 0; ++m)
        if (plane->materials[m].textures[0] == texture) material = m;
    if (material < 0) return;

    // Starts as one full-height part. A window cell without a placed item or item record keeps it
    // and so shows as solid wall.
    WallPart parts[2] = {{WALL_HEIGHT, 0, WALL_BANDS}, {0, 0, 0}};
    int32_t part_count = 1;
    const uint8_t type = floor->cell(x, y).type;
    if (type == DOOR || type == DOOR_FRAME || type == UNIT_ON_FRAME) {
        parts[0] = {WALL_HEIGHT, LINTEL_BOTTOM, 1};
    } else if (type == WINDOW_ARCH || type == WINDOW_RECT) {
        const Item* item = item_array.get(floor->get_placed_item_at(x, y, 0));
        if (const ItemInfo* window = item ? item_res.find_record(item->item_id) : nullptr) {
            // With a bottom of 40 and a height of 70, the upper part spans 110 to 160 and the
            // lower one 0 to 40. An opening that reaches the floor has no lower part.
            parts[0] = {WALL_HEIGHT, float(window->window_bottom + window->window_height), 1};
            if (window->window_bottom > 0) parts[part_count++] = {float(window->window_bottom), 0, 1};
        }
    }

    const float tw = info && info->tile_width >= 1 ? float(info->tile_width) : 1.0f;
    const float x0 = float(x) * WALL_CELL, y0 = float(y) * WALL_CELL;
    const float x1 = float(x2 + 1) * WALL_CELL, y1 = float(y2 + 1) * WALL_CELL;
    struct End {
        float x, y, u;
    };
    End even{}, odd{};
    float nx = 0, ny = 0;
    // Even and odd are the two ends of the strip, and they swap between opposite sides so the
    // triangles turn the same way as seen from the open cell. The normal points towards that cell.
    switch (d) {
    case 0: even = {x0, y0, float(x) / tw}, odd = {x1, y0, float(x2 + 1) / tw}, ny = -1; break;
    case 2: even = {x1, y0, float(y) / tw}, odd = {x1, y1, float(y2 + 1) / tw}, nx = 1; break;
    // Negated coordinates make the texture run from the even to the odd end as on the other sides.
    // Measuring from the storey's origin lets the pattern continue from one strip to the next.
    case 4: even = {x1, y1, -float(x2 + 1) / tw}, odd = {x0, y1, -float(x) / tw}, ny = 1; break;
    default: even = {x0, y1, -float(y2 + 1) / tw}, odd = {x0, y0, -float(y) / tw}, nx = -1; break;
    }
    for (int32_t p = 0; p < part_count; ++p) {
        const WallPart& part = parts[p];
        const int32_t n = part.bands;
        const int32_t base = plane->add_vertices(2 * n + 2, Plane::VERTEX_SPARE);
        auto* v = static_cast<VertexLit*>(plane->get_vertices(nullptr)) + base;
        for (int32_t k = 0; k < 2 * n + 2; ++k) {
            // Vertices come in pairs from top to bottom, so k / 2 must be a whole-number division.
            // Five bands put the pairs at 160, 128, 96, 64, 32 and 0.
            const float z = part.top - (part.top - part.bottom) * float(k / 2) / float(n);
            const End& e = k % 2 == 0 ? even : odd;
            // The second texture coordinate depends on the height in the full wall, not in the
            // part, so a lintel uses 0 to 0.2 and lines up with the walls beside it.
            v[k] = {e.x, e.y, z, nx, ny, 0, WALL_VERTEX, e.u, (WALL_HEIGHT - z) / WALL_HEIGHT};
        }
        const int32_t f = plane->add_faces(2 * n, Plane::FACE_SPARE);
        // Each band joins its pair of vertices to the next pair. Upper triangles fill the first n
        // faces and lower ones the next n.
        for (int32_t b = 0; b < n; ++b) {
            plane->set_face(f + b, material, base + 2 * b, base + 2 * b + 2, base + 2 * b + 1);
            plane->set_face(f + n + b, material, base + 2 * b + 1, base + 2 * b + 2, base + 2 * b + 3);
        }
    }
}

// Caps of all walls, those around rooms included, go into the storey's plane under a single
// untextured material.
void CityView::build_wall_caps() {
    Floor* floor = get_open_floor();
    Plane* plane = floor ? storey_plane(floor->sector) : nullptr;
    if (!plane) return;
    const int32_t m = plane->add_materials(1);
    plane->materials[m].blend_mode = WALL_BLEND;
    plane->materials[m].stage_mode = CAP_STAGE_MODE;
    plane->materials[m].set_diffuse(CAP_COLOUR);
    add_wall_cap_quads(floor, m);
    finish_storey_plane(plane);
}

void CityView::add_wall_cap_quads(Floor* floor, int32_t material) {
    Plane* plane = storey_plane(floor->sector);
    if (!plane) return;
    // Every cell is visited once, so no cell meets one already listed: adding it is pushing it
    // (the same list, without searching the list for overlaps cell by cell).
    RectList caps;
    for (int32_t y = 0; y < floor->height; ++y)
        for (int32_t x = 0; x < floor->width; ++x)
            if (has_cap(floor->cell(x, y).type)) caps.push(x, y, x, y);
    caps.split_into_cells();
    caps.optimize();
    // The list counts from 1, so the loop ends at 1 and not at 0.
    for (int32_t i = caps.count; i >= 1; --i) {
        const CellRect& r = *caps.get(i);
        const float x0 = float(r.x1) * WALL_CELL, y0 = float(r.y1) * WALL_CELL;
        // Rectangles include their last cell, hence the + 1: cells 2 to 4 reach from 32 to 80
        // units.
        const float x1 = float(r.x2 + 1) * WALL_CELL, y1 = float(r.y2 + 1) * WALL_CELL;
        const int32_t base = plane->add_vertices(4, Plane::VERTEX_SPARE);
        auto* v = static_cast<VertexLit*>(plane->get_vertices(nullptr)) + base;
        v[0] = {x0, y0, WALL_HEIGHT, 0, 0, 1, CAP_COLOUR, 0, 0};
        v[1] = {x1, y0, WALL_HEIGHT, 0, 0, 1, CAP_COLOUR, 0, 1};
        v[2] = {x0, y1, WALL_HEIGHT, 0, 0, 1, CAP_COLOUR, 1, 0};
        v[3] = {x1, y1, WALL_HEIGHT, 0, 0, 1, CAP_COLOUR, 1, 1};
        const int32_t f = plane->add_faces(2, Plane::FACE_SPARE);
        plane->set_face(f, material, base, base + 1, base + 2);
        plane->set_face(f + 1, material, base + 2, base + 1, base + 3);
    }
}
