// The cut-open storey of the selected restaurant: its floor laid cell by cell, the rooms'
// floors (a patio room inset into the storey's floor with a dark border), the mirror
// reflections of shiny floors, then walls and wall tops, all in the static planes of the
// storey's and rooms' sectors. Built once, when the shown floor's sector has no plane.
#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "mesh/Plane.h"
#include "render/BoundSphere.h"
#include "render/RenderTargetTexture.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "shell/GameOption.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"

#include <algorithm>

namespace {

constexpr float STOREY_CELL = 16.0f;
constexpr int32_t STOREY_BLEND = 14;
constexpr uint32_t GROUND_STOREY_LIGHTING = 0x10;
constexpr int32_t REFLECTION_STAGE_MODE = 0x36;
constexpr int32_t REFLECTION_SLOT = 1;
constexpr uint32_t BLACK = 0xFF000000, WHITE = 0xFFFFFFFF, BORDER_GREY = 0xFF808080;
constexpr float PATIO_INSET = 0.2f; // cells
constexpr int32_t FLOOR_RESERVE = 5000, ROOM_RESERVE = 1000;

// Record numbers start at 1. Zero or a number past the table gives null, which callers draw
// untextured and tile once per cell.
const TextureInfo* texture_record(const TextureRes& res, int32_t n) {
    return n >= 1 && n <= res.rec_count ? res.get(n) : nullptr;
}

// Tile sizes below one cell would divide by zero: they tile once per cell.
float tile(int16_t cells) {
    return cells >= 1 ? float(cells) : 1.0f;
}

// A patio has no plane of its own here: its floor goes into the storey's sector, every other
// room's into the room's light set.
Sector* room_sector(const Floor* floor, const Room* room) {
    return room->kind == CityView::SHARED_ROOM_KIND ? floor->sector : room->light_set;
}

// The sector of the storey (r = 0) or of its room r, null for a patio room.
Sector* own_sector(const Floor* floor, int32_t r) {
    if (r == 0) return floor->sector;
    const Room* room = floor->get_room(r);
    return room && room->kind != CityView::SHARED_ROOM_KIND ? room->light_set : nullptr;
}

// The reference taken by get is given back once the material has the texture, so this function
// keeps none. A null record sets slot 0 to null.
void set_texture_record(Material& m, const TextureInfo* info) {
    Texture* t = info ? texture_manager.get(info->name, 1, false, false) : nullptr;
    m.set_texture(0, t);
    if (t) texture_manager.release(t);
}

// The reflection of the floor's render target on material m.
void set_up_reflection(Plane* plane, int32_t m, Floor* floor, float strength, int32_t option) {
    // Options 1, 2 and 3 give 256, 512 and 1024 pixels a side. The shift needs an option of at
    // least 1, which maybe_reflect checks before calling.
    const int32_t size = 256 << (option - 1);
    // One render target serves the whole floor: the first shiny material makes it, and later ones,
    // rooms' included, reuse it.
    if (!floor->texture) floor->texture = RenderTargetTexture::make(size, size, 1);
    Material& mat = plane->materials[m];
    mat.set_reflection(Material::DEFAULT_COLOR, strength);
    mat.set_texture(REFLECTION_SLOT, floor->texture);
    plane->material_texture_stage[m] = REFLECTION_SLOT;
    mat.stage_mode = REFLECTION_STAGE_MODE;
    // Strength goes into the alpha byte over white: 0.1 * 255 is cut to 25, giving 0x19FFFFFF. It
    // must stay within 0 to 1 to fit the byte.
    mat.set_color_factor((uint32_t(strength * 255) << 24) | 0x00FFFFFF);
    plane->set_reflection_limit(1, 1, 0);
    Sector* sector = plane->sector;
    if (!sector) return;
    // The storey's plane comes here once for its own floor and again for each shiny patio, so the
    // list is searched first to attach the plane only once.
    for (int32_t i = 0; i < sector->get_attached_plane_count(); ++i)
        if (sector->get_attached_plane(i) == plane) return;
    sector->add_attached_plane(plane);
}

void maybe_reflect(Plane* plane, int32_t m, Floor* floor, const TextureInfo* info) {
    const int32_t option = game_option.water_reflection_level;
    if (option < 1 || option > 3) return;
    // The record holds a percentage, so 30 becomes 0.3 and 0 means no reflection at all. A floor
    // without a record still gets a faint 0.1.
    const float strength = info ? float(info->reflection) / 100.0f : 0.1f;
    if (strength > 0) set_up_reflection(plane, m, floor, strength, option);
}

VertexLit* new_vertices(Plane* plane, int32_t n, int32_t* first) {
    *first = plane->add_vertices(n, Plane::VERTEX_SPARE);
    // The buffer pointer is fetched only after the vertices are added, so it is right even if
    // adding moves the buffer. Callers should finish writing through it before they add more.
    return static_cast<VertexLit*>(plane->get_vertices(nullptr)) + *first;
}

// A grid of C x R cells over its (C + 1) x (R + 1) vertices starting at `first`: first every
// cell's upper triangle, then every cell's lower one.
void add_grid_faces(Plane* plane, int32_t material, int32_t first, int32_t columns, int32_t rows) {
    const int32_t cells = columns * rows;
    // Two triangles per cell are added as one block: the upper ones fill its first half and the
    // lower ones its second half.
    const int32_t f = plane->add_faces(2 * cells, Plane::FACE_SPARE);
    for (int32_t j = 0; j < cells; ++j) {
        // A row has one vertex more than it has cells, so the index skips one at each row's end.
        // With 3 columns, cell 3 starts the second row and gets vertex 4, not 3.
        const int32_t i = j % columns + j / columns * (columns + 1) + first;
        plane->set_face(f + j, material, i, i + 1, i + columns + 1);
        plane->set_face(f + cells + j, material, i + columns + 1, i + 1, i + columns + 2);
    }
}

// One border strip of a patio: C x R cells from (x0, y0) to (x1, y1) in cell units, the inner
// lines on whole cells.
void add_border_strip(Plane* plane, int32_t material, float x0, float y0, float x1, float y1, int32_t columns,
                      int32_t rows, float tw, float th) {
    int32_t first = 0;
    VertexLit* v = new_vertices(plane, (columns + 1) * (rows + 1), &first);
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= columns; ++c) {
            // Lines step one whole cell from the start, but the last is set to the exact end, so a
            // strip shortened by the inset has a narrower last cell. From 3 to 6.8 in 4 columns
            // the lines are 3, 4, 5, 6 and 6.8.
            const float cx = c == 0 ? x0 : c == columns ? x1 : float(c) + x0;
            const float cy = r == 0 ? y0 : r == rows ? y1 : float(r) + y0;
            *v++ = {cx * STOREY_CELL, cy * STOREY_CELL, 0, 0, 0, 1, BLACK, cy / th, cx / tw};
        }
    add_grid_faces(plane, material, first, columns, rows);
}

} // namespace

// Accepts a null sector, so callers can pass a missing room's or patio's sector and test only the
// result.
Plane* CityView::storey_plane(Sector* sector) {
    return sector ? sector->geometry : nullptr;
}

// Called after each batch of additions, so the storey's plane passes here several times during one
// build: after the grid, each patio, the walls and the caps.
void CityView::finish_storey_plane(Plane* plane) {
    if (!plane) return;
    if (plane->is_instance) plane->unshare();
    plane->set_changed(Plane::CHANGED_ALL);
    plane->group_faces_by_material(1);
}

// Returns the texture record number for a cell, or 0 where no floor is to be drawn. A room's own
// texture wins over the storey's, even when it is 0.
int16_t CityView::get_cell_floor_texture(const Floor* floor, int32_t x, int32_t y) {
    const uint8_t type = floor->cell(x, y).type;
    if (type == AIR || type == LOBBY_DOOR || type >= 15) return 0;
    if (type == STAIR && floor->storey > 1) return 0; // the opening of the stairs
    if (const Room* room = floor->get_room(floor->get_room_at(x, y))) return room->floor_texture;
    return floor->floor_texture;
}

void CityView::build_storey_geometry() {
    Floor* floor = get_open_floor();
    // Runs on every prepared frame while a firm is selected, so existing geometry ends it at once.
    // A refused storey is remembered, or its error would be shown again each frame.
    if (!floor || !floor->sector || floor->sector->geometry || floor == storey_refused) return;
    // Everything below reads cells by x and y, so the cell list must cover the full width times
    // height.
    if (floor->width < 1 || floor->height < 1 || int32_t(floor->cells.size()) < floor->width * floor->height)
        return;
    const int32_t rooms = floor->room_count();
    // Faces index vertices with 16 bits: a storey whose grids alone pass that is refused
    // before anything is taken; one that passes it with walls is refused once built.
    auto refuse = [&](int32_t vertices) {
        const Firm* firm = floor->get_firm();
        error_report.show("%s, storey %d: %d vertices are more than a storey can draw (%d).",
                          firm ? firm->get_name() : "restaurant", floor->storey, vertices, MAX_PLANE_VERTICES);
        storey_refused = floor;
    };
    // A grid needs one more line of vertices than cells each way: 40 x 30 cells take 41 * 31 =
    // 1271. Counting in 64 bits keeps large sizes from overflowing before the test.
    int64_t floor_vertices = int64_t(floor->width + 1) * (floor->height + 1);
    for (int32_t r = 1; r <= rooms; ++r)
        if (const Room* room = floor->get_room(r)) {
            // Walls take the room's outermost cells, so its floor has x2 - x1 - 1 columns and x2 -
            // x1 vertex lines.
            const int64_t grid = int64_t(std::max(room->x2 - room->x1, 0)) * std::max(room->y2 - room->y1, 0);
            // Patios add to the storey's own count, while other rooms have separate planes and are
            // tested alone. Four grids is an upper bound for the strips: with 6 x 5 vertex lines
            // they take 44 vertices, and 120 are allowed for.
            if (room->kind == SHARED_ROOM_KIND) floor_vertices += grid + 4 * grid; // the border strips too
            else if (grid > MAX_PLANE_VERTICES) return refuse(int32_t(std::min<int64_t>(grid, INT32_MAX)));
        }
    if (floor_vertices > MAX_PLANE_VERTICES) return refuse(int32_t(std::min<int64_t>(floor_vertices, INT32_MAX)));

    // Every sector gets its empty plane before any floor or wall is built, since the builders skip
    // a sector whose plane is null.
    for (int32_t r = rooms; r >= 0; --r) {
        Sector* sector = own_sector(floor, r);
        if (!sector || (r == 0 && !floor->sector)) continue;
        if (r != 0 && sector->geometry) continue;
        Plane* plane = Plane::make_new(1, 0);
        plane->create(0, 0, 0, 1);
        // Vertices are written in the storey's own coordinates, starting at cell (0, 0). The
        // floor's matrix on the single bone places them in the world.
        plane->bones[0].local = floor->matrix;
        plane->bones[0].dirty = 1;
        plane->owner_kind = 1; // static storey geometry
        plane->set_owner(sector);
        sector->set_plane(plane, BoundSphere{});
        const int32_t reserve = r == 0 ? FLOOR_RESERVE : ROOM_RESERVE;
        // Adding elements and then setting the counts back to zero grows the buffers ahead of the
        // real build: 10000 vertices and 5000 faces for the storey, 2000 and 1000 for a room.
        plane->add_vertices(2 * reserve, Plane::VERTEX_SPARE);
        plane->add_faces(reserve, Plane::FACE_SPARE);
        plane->vertex_count = plane->face_count = 0;
    }
    build_floor_surfaces();
    if (wall_display != 0) {
        build_walls();
        build_wall_caps();
    }
    // The earlier test counted floors only, so the real totals are checked again now that walls
    // and caps are in.
    for (int32_t r = rooms; r >= 0; --r)
        if (Plane* plane = storey_plane(own_sector(floor, r)); plane && plane->vertex_count > MAX_PLANE_VERTICES) {
            refuse(plane->vertex_count);
            // One plane over the limit takes down the storey and all its rooms, so no half-built
            // storey stays on show.
            for (int32_t k = rooms; k >= 0; --k)
                if (Sector* sector = own_sector(floor, k); sector && sector->geometry) {
                    // Detached while the sector still points to the plane, because set_plane then
                    // clears that pointer. Otherwise the attached list could keep a plane the
                    // sector no longer owns.
                    sector->remove_attached_plane(sector->geometry);
                    sector->set_plane(nullptr, BoundSphere{});
                }
            return;
        }
    // Lighting comes last because it has to cover the vertices of floors, walls and caps alike.
    for (int32_t r = rooms; r >= 0; --r)
        if (Sector* sector = own_sector(floor, r); sector && sector->geometry)
            sector->light_plane(sector->geometry, BLACK);
}

void CityView::build_floor_surfaces() {
    Floor* floor = get_open_floor();
    if (!floor) return;
    // The grid goes first, so patio floors and borders are appended to the storey's plane after
    // it.
    build_floor_grid(floor);
    for (int32_t r = floor->room_count(); r >= 1; --r)
        if (Room* room = floor->get_room(r)) build_room_floor(room);
}

void CityView::build_floor_grid(Floor* floor) {
    Plane* plane = storey_plane(floor->sector);
    if (!plane) return;
    const TextureInfo* info = texture_record(floor_texture_res, floor->floor_texture);
    const int32_t m = plane->add_materials(1);
    set_texture_record(plane->materials[m], info);
    plane->materials[m].blend_mode = STOREY_BLEND;
    if (floor->storey == 1) plane->materials[m].lighting_word |= GROUND_STOREY_LIGHTING;
    maybe_reflect(plane, m, floor, info);

    const int32_t w = floor->width, h = floor->height;
    const float tw = tile(info ? info->tile_width : 1), th = tile(info ? info->tile_height : 1);
    int32_t first = 0;
    VertexLit* v = new_vertices(plane, (w + 1) * (h + 1), &first);
    for (int32_t i = 0; i < (w + 1) * (h + 1); ++i) {
        const int32_t c = i % (w + 1), r = i / (w + 1);
        // The first texture coordinate follows y and the second follows x, each divided by the
        // tile size in cells: with a tile height of 4, row 6 gets 1.5.
        v[i] = {float(c) * STOREY_CELL, float(r) * STOREY_CELL, 0, 0, 0, 1, BLACK, float(r) / th, float(c) / tw};
    }
    int32_t drawn = 0;
    // Faces are counted first so that they can be added in one block. This test must match the one
    // in the filling loop below, or the face index would leave the block.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            drawn += floor->cell(x, y).room_kind == 0 && get_cell_floor_texture(floor, x, y) != 0;
    int32_t f = plane->add_faces(2 * drawn, Plane::FACE_SPARE);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Cells inside rooms are the rooms' own.
            if (floor->cell(x, y).room_kind != 0 || get_cell_floor_texture(floor, x, y) == 0) continue;
            // All grid vertices exist, even under cells left undrawn, so the index follows from
            // the position alone. With w = 10 and first = 0, cell (3, 2) starts at 3 + 2 * 11 = 25
            // and uses 25, 26, 36 and 37.
            const int32_t b = first + x + y * (w + 1);
            plane->set_face(f++, m, b, b + 1, b + w + 1);
            plane->set_face(f++, m, b + w + 1, b + 1, b + w + 2);
        }
    finish_storey_plane(plane);
}

void CityView::build_room_floor(Room* room) {
    Floor* floor = floor_array.get_floor(room->floor_recno);
    if (!floor) return;
    Plane* plane = storey_plane(room_sector(floor, room));
    // Only the cells between the room's walls are floored: x1 = 2 and x2 = 7 give 4 columns, cells
    // 3 to 6. A room with no interior gets no floor.
    const int32_t w = room->x2 - room->x1 - 1, h = room->y2 - room->y1 - 1;
    if (!plane || w < 1 || h < 1) return;
    const bool patio = room->kind == SHARED_ROOM_KIND;
    const TextureInfo* info = texture_record(floor_texture_res, room->floor_texture);
    const int32_t m = plane->add_materials(1);
    plane->materials[m].init();
    set_texture_record(plane->materials[m], info);
    plane->materials[m].blend_mode = STOREY_BLEND;
    if (floor->storey == 1) plane->materials[m].lighting_word |= GROUND_STOREY_LIGHTING;
    maybe_reflect(plane, m, floor, info);

    const float tw = tile(info ? info->tile_width : 1), th = tile(info ? info->tile_height : 1);
    const float inset = patio ? PATIO_INSET * STOREY_CELL : 0.0f;
    int32_t first = 0;
    VertexLit* v = new_vertices(plane, (w + 1) * (h + 1), &first);
    for (int32_t i = 0; i < (w + 1) * (h + 1); ++i) {
        const int32_t c = i % (w + 1), r = i / (w + 1);
        float x = float(room->x1 + 1 + c) * STOREY_CELL, y = float(room->y1 + 1 + r) * STOREY_CELL;
        // Only the outer lines move, by 0.2 * 16 = 3.2 units for a patio, which leaves room for
        // the border strips. Other rooms have an inset of 0.
        x += c == 0 ? inset : c == w ? -inset : 0.0f;
        y += r == 0 ? inset : r == h ? -inset : 0.0f;
        // Texture coordinates come from the moved position, so the pattern is cut at the inset
        // rather than squeezed, and it lines up with the storey's grid for equal tile sizes.
        v[i] = {x, y, 0, 0, 0, 1, WHITE, y / STOREY_CELL / th, x / STOREY_CELL / tw};
    }
    add_grid_faces(plane, m, first, w, h);

    if (patio) {
        // The material is added before the reference to it is taken, so growing the array cannot
        // leave that reference stale.
        const int32_t b = plane->add_materials(1);
        Material& border = plane->materials[b];
        border.init();
        border.pass_kind = 2;
        border.blend_mode = STOREY_BLEND;
        border.stage_mode = 1;
        border.filter_mode = 0;
        set_texture_record(border, info);
        border.set_ambient(BORDER_GREY);
        border.set_diffuse(BORDER_GREY);
        const float L = float(room->x1 + 1), R = float(room->x2), T = float(room->y1 + 1), B = float(room->y2);
        const float k = PATIO_INSET;
        // The four strips go round like a pinwheel, each starting or stopping short by k, so every
        // corner is covered exactly once: the top strip ends at R - k and the right one fills the
        // corner from T down.
        add_border_strip(plane, b, L, T, R - k, T + k, w, 1, tw, th);
        add_border_strip(plane, b, R - k, T, R, B - k, 1, h, tw, th);
        add_border_strip(plane, b, L + k, B - k, R, B, w, 1, tw, th);
        add_border_strip(plane, b, L, T + k, L + k, B, 1, h, tw, th);
    }
    finish_storey_plane(plane);
}
