// The cut-open storey of the selected restaurant: the floor grid and the cells it leaves out,
// room floors and the patio's inset border, reflections and their render targets, wall
// strips in their runs with doors and windows, the merged wall tops, the refusal of a storey
// too big for 16-bit indices, and what a player sees of it from above.
#include "city/City.h"
#include "city/CityArray.h"
#include "core/Mem.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "shell/GameOption.h"
#include "support/FloorRoomsSupport.h"
#include "tables/GamePlayRes.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds storeys out of plain cells and checks the vertices, faces, materials and pixels that the
// city view makes of them. A test lays out cells with make_floor and add_room, sets the options
// the build reads, then calls build, which makes the sectors and hangs the planes on them. The
// helpers below read those planes back, and strips_facing_y turns raw vertices into wall strips
// that can be compared with a list. The view, the arrays and the options are globals shared by the
// tests, so a test that builds twice clears planes, sectors and floor list in between, and
// TearDown undoes the rest. StoreyPicture adds a camera and checks rendered pixels instead of
// geometry.
class Storey : public FrontFixture {
protected:
    City* city = nullptr;
    int16_t city_id = 0;
    Firm firm;
    Floor floor;
    // The reflection level is a global option; it is kept here so that TearDown can put it back.
    uint8_t saved_reflection = 0;

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        city_id = int16_t(city_array.create_blank_city(40, 40));
        city = city_array.get_city(city_id);
        ASSERT_NE(city, nullptr);
        if (!city->get_scene()) city->create_flat_scene();
        enter_test_firm(firm);
        firm.city_recno = city_id;
        std::snprintf(firm.name, sizeof firm.name, "%s", "Corner Bistro");
        saved_reflection = game_option.water_reflection_level;
        game_option.water_reflection_level = 0;
        // Walls are shown by default here; tests that look at floors alone set this to 0 before
        // building.
        city_view.wall_display = 2;
    }
    void TearDown() override {
        game_option.water_reflection_level = saved_reflection;
        // This goes first because it reaches the planes through the floor's sector and the rooms'
        // light sets, which the calls after it free or clear.
        drop_planes();
        city_view.free_floor_sectors();
        city_view.free_city_sectors(city);
        // The refusal mark is a pointer to the floor inside this fixture, which is gone after the
        // test, so the global view must not keep it.
        city_view.storey_refused = nullptr;
        city_view.open_floor = 0;
        city_view.set_city(0);
        city_view.deinit();
        clear_test_rooms(floor);
        floor_array.floors.clear();
        forget_test_firms();
        city_array.deinit();
        floor_texture_res.deinit();
        wall_texture_res.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }

    // A w x h storey of open cells inside a wall outline, its textures by name.
    void make_floor(int32_t w, int32_t h, int32_t storey, bool walled = true, const char* floor_tex = "FLOORWOOD") {
        floor.width = int16_t(w);
        floor.height = int16_t(h);
        floor.storey = int16_t(storey);
        // Assigning the whole grid also wipes the marks of an earlier storey, so a test changes
        // single cells after this call, not before it.
        floor.cells.assign(size_t(w) * size_t(h), FloorCell{OPEN, 0});
        floor.matrix = identity_matrix();
        floor.occupier_recno = firm.recno;
        // The number given by the array is what build uses to open the storey, so the floor has to
        // be listed before any build.
        floor.recno = int16_t(floor_array.add(&floor));
        floor.floor_texture = int16_t(floor_texture_res.find(floor_tex));
        floor.wall_texture = int16_t(wall_texture_res.find("WALLBRICK"));
        if (walled)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) floor.cell(x, y).type = WALL_NOT_SHARE;
    }
    // A room listed on the floor with its interior marked and, unless a patio, its walls.
    Room* add_room(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* floor_tex) {
        // The helper returns the room's number on the floor, which get_room takes.
        const int32_t n = list_test_room(floor, kind, x1, y1, x2, y2);
        Room* room = floor.get_room(n);
        room->floor_texture = int16_t(floor_texture_res.find(floor_tex));
        room->wall_texture = int16_t(wall_texture_res.find("WALLTILE"));
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) {
                // The rectangle includes its walls: a room from (2, 3) to (6, 5) has 15 cells, of
                // which 12 are edge and 3, (3, 4) to (5, 4), are interior.
                const bool edge = x == x1 || x == x2 || y == y1 || y == y2;
                // Just the interior gets the room kind. The edge cells become walls, or for a
                // patio keep the type they had, so a patio stays open to the floor around it.
                if (!edge) floor.cell(x, y).room_kind = uint8_t(kind);
                else if (kind != CityView::SHARED_ROOM_KIND) floor.cell(x, y).type = WALL_CAN_SHARE;
            }
        return room;
    }
    // The sectors must exist before the geometry, since the planes are hung on them. A failed
    // ASSERT in here leaves this helper but not the test, which is why the tests check the plane
    // again themselves.
    void build() {
        city_view.set_city(city_id);
        city_view.open_floor = floor.recno;
        city_view.build_floor_sectors();
        ASSERT_NE(floor.sector, nullptr);
        city_view.build_storey_geometry();
    }
    // The planes go (as a refresh drops them) and the floor's reflection target with them.
    void drop_planes() {
        // The floor's own sector may still be null when no build took place; the loop below skips
        // null sectors and those without a plane.
        std::vector<Sector*> sectors = {floor.sector};
        for (int32_t r = 1; r <= floor.room_count(); ++r)
            if (Room* room = floor.get_room(r)) sectors.push_back(room->light_set);
        for (Sector* s : sectors)
            if (s && s->geometry) {
                // The plane is detached while the geometry pointer still names it; set_plane then
                // clears that pointer.
                s->remove_attached_plane(s->geometry);
                s->set_plane(nullptr, BoundSphere{});
            }
        // The rooms share the floor's one target, so it is released once, here. Clearing the
        // pointer lets TearDown call this again after a test has done so.
        if (floor.texture) texture_manager.release(floor.texture);
        floor.texture = nullptr;
    }
    // Null stands for both a missing sector and a sector without a plane, which is how the refusal
    // test sees that nothing was built.
    Plane* floor_plane() const { return floor.sector ? floor.sector->geometry : nullptr; }
    static const VertexLit* vertex(const Plane* p, int32_t i) {
        return static_cast<const VertexLit*>(p->get_vertices(nullptr)) + i;
    }
    // Faces are triangles, so a floor cell counts as two.
    static int32_t faces_of(const Plane* p, int32_t material) {
        return int32_t(std::count(p->face_materials, p->face_materials + p->face_count, uint16_t(material)));
    }
    // Looks at texture stage 0, the surface's own picture; a reflection target sits in stage 1.
    static std::string texture_name(const Plane* p, int32_t m) {
        const Texture* t = p->materials[m].textures[0];
        return t ? t->name : "";
    }
};

TEST_F(Storey, TheFloorGridHasAVertexPerCornerAndSkipsCellsWithoutFloor) {
    for (int32_t storey : {1, 2}) {
        SCOPED_TRACE(storey);
        make_floor(10, 8, storey, false);
        floor.cell(1, 1).type = AIR;
        floor.cell(2, 1).type = LOBBY_DOOR;
        floor.cell(3, 1).type = STAIR;
        city_view.wall_display = 0;
        build();
        Plane* p = floor_plane();
        ASSERT_NE(p, nullptr);
        // A grid of 10 x 8 cells has 11 x 9 = 99 corners. The corners stay even where a cell is
        // left out; just its two faces are missing.
        EXPECT_EQ(p->vertex_count, 99);
        // Of the 80 cells, the AIR and LOBBY_DOOR cells are left out on both storeys, giving 78.
        // On storey 2 the STAIR cell goes too, giving 77.
        EXPECT_EQ(p->face_count, storey == 1 ? 2 * 78 : 2 * 77) << "a stair opening only above the ground";
        EXPECT_EQ(p->vertex_capacity, 10031);
        EXPECT_EQ(p->face_capacity, 5007);
        EXPECT_EQ(p->vertex_format, 1);
        ASSERT_EQ(p->material_count, 1);
        EXPECT_EQ(p->materials[0].blend_mode, 14);
        EXPECT_EQ(p->materials[0].lighting_word & 0x10, storey == 1 ? 0x10u : 0u);
        EXPECT_EQ(texture_name(p, 0), "FLOORWOOD");
        // Vertex (column 3, row 1): the first texture coordinate runs along y, tiles of 2 cells.
        const VertexLit* v = vertex(p, 3 + 1 * 11);
        // A cell is 16 units wide, so column 3 lies at x = 48 and row 1 at y = 16. A tile of 2
        // cells is 32 units, which makes u = 16 / 32 = 0.5 and v = 48 / 32 = 1.5.
        EXPECT_FLOAT_EQ(v->x, 48);
        EXPECT_FLOAT_EQ(v->y, 16);
        EXPECT_FLOAT_EQ(v->z, 0);
        EXPECT_FLOAT_EQ(v->nz, 1);
        EXPECT_FLOAT_EQ(v->u, 0.5f);
        EXPECT_FLOAT_EQ(v->v, 1.5f);
        // A second build without a refresh changes nothing.
        const int32_t faces = p->face_count;
        city_view.build_storey_geometry();
        EXPECT_EQ(floor_plane(), p);
        EXPECT_EQ(p->vertex_count, 99);
        EXPECT_EQ(p->face_count, faces);
        // The loop uses the same floor object for both storeys, so its planes, sectors and list
        // entry go before make_floor lists it again.
        drop_planes();
        city_view.free_floor_sectors();
        floor_array.floors.clear();
    }
}

TEST_F(Storey, ARoomFloorFillsItsInteriorAndAPatioIsInsetWithABorder) {
    make_floor(10, 8, 1, false);
    Room* kitchen = add_room(1, 2, 3, 6, 5, "FLOORTILE");
    city_view.wall_display = 0;
    build();
    Plane* room_plane = kitchen->light_set->geometry;
    ASSERT_NE(room_plane, nullptr);
    // The interior is 3 x 1 cells: 4 x 2 corners and 3 x 2 faces. Its first vertex is the corner
    // of cell (3, 4), at (48, 64).
    EXPECT_EQ(room_plane->vertex_count, 8);
    EXPECT_EQ(room_plane->face_count, 6);
    EXPECT_EQ(room_plane->vertex_capacity, 2031);
    EXPECT_EQ(room_plane->face_capacity, 1007);
    EXPECT_FLOAT_EQ(vertex(room_plane, 0)->x, 48);
    EXPECT_FLOAT_EQ(vertex(room_plane, 0)->y, 64);
    EXPECT_EQ(vertex(room_plane, 0)->diffuse & 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(texture_name(room_plane, 0), "FLOORTILE");
    // The 12 wall cells of the kitchen still get floor from the storey's grid; the 3 interior
    // cells alone are left to the room's own plane.
    EXPECT_EQ(floor_plane()->face_count, 2 * (80 - 3)) << "the room's cells are the room's";

    drop_planes();
    city_view.free_floor_sectors();
    // The rooms are cleared after drop_planes, which needs them to find their light sets.
    clear_test_rooms(floor);
    floor_array.floors.clear();
    floor.cells.clear();

    make_floor(10, 8, 1, false);
    add_room(CityView::SHARED_ROOM_KIND, 2, 3, 6, 5, "FLOORSTONE");
    build();
    Plane* p = floor_plane();
    ASSERT_NE(p, nullptr);
    // Grid 99, patio 8, border strips 8 + 4 + 8 + 4.
    EXPECT_EQ(p->vertex_count, 99 + 8 + 24);
    const VertexLit* corner = vertex(p, 99);
    // The patio's outer vertices move in by 0.2 cells, or 3.2 units: left 48 + 3.2 = 51.2, top 64
    // + 3.2 = 67.2, right 96 - 3.2 = 92.8, bottom 80 - 3.2 = 76.8.
    EXPECT_NEAR(corner->x, 51.2f, 1e-4f);
    EXPECT_NEAR(corner->y, 67.2f, 1e-4f);
    EXPECT_NEAR(vertex(p, 99 + 3)->x, 92.8f, 1e-4f);
    EXPECT_NEAR(vertex(p, 99 + 7)->y, 76.8f, 1e-4f);
    // Materials: the floor, the patio, its border (transparent pass, grey).
    ASSERT_GE(p->material_count, 3);
    // Unlike the kitchen, a patio has its faces in the storey's own plane, as further materials
    // after the floor's.
    EXPECT_EQ(texture_name(p, 1), "FLOORSTONE");
    EXPECT_EQ(p->materials[2].pass_kind, 2);
    EXPECT_EQ(p->materials[2].diffuse, 0xFF808080u);
    EXPECT_EQ(p->materials[2].ambient, 0xFF808080u);
    EXPECT_EQ(faces_of(p, 0), 2 * 77);
    EXPECT_EQ(faces_of(p, 1), 6);
    // The long strips follow the 3 interior cells with 2 faces for each, the short ones cover a
    // single cell, so the border has 16 faces.
    EXPECT_EQ(faces_of(p, 2), 6 + 2 + 6 + 2);
    // The top strip: from the interior's left to 0.2 short of its right, 0.2 cells deep.
    const VertexLit* top = vertex(p, 99 + 8);
    EXPECT_FLOAT_EQ(top->x, 48);
    EXPECT_FLOAT_EQ(top->y, 64);
    EXPECT_NEAR(vertex(p, 99 + 8 + 3)->x, 92.8f, 1e-4f);
    EXPECT_NEAR(vertex(p, 99 + 8 + 4)->y, 67.2f, 1e-4f);
    EXPECT_EQ(vertex(p, 99 + 8)->diffuse & 0xFF000000u, 0xFF000000u);
}

TEST_F(Storey, ReflectionOptionsMakeOneRenderTargetPerFloorOfTheirSize) {
    struct Case {
        uint8_t option;
        const char* floor_tex;
        int32_t size; // 0 none
    };
    // Levels 1 to 3 double the target's side from 256 to 1024. The last row has the highest level
    // but a floor whose record reflects 0 percent.
    const Case cases[] = {
        {0, "FLOORWOOD", 0}, {1, "FLOORWOOD", 256}, {2, "FLOORWOOD", 512},
        {3, "FLOORWOOD", 1024}, {3, "FLOORSTONE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.option));
        SCOPED_TRACE(c.floor_tex);
        make_floor(10, 8, 1, false, c.floor_tex);
        Room* kitchen = add_room(1, 2, 3, 6, 5, "FLOORTILE"); // 25 percent
        game_option.water_reflection_level = c.option;
        city_view.wall_display = 0;
        build();
        Plane* p = floor_plane();
        ASSERT_NE(p, nullptr);
        // The two cases without a size differ. At level 0 there is no target at all; with the
        // stone floor the kitchen still reflects, so the check is on the floor material's amount
        // and not on a missing target.
        if (c.size == 0 && c.option == 0) {
            EXPECT_EQ(floor.texture, nullptr);
        } else if (c.size == 0) {
            EXPECT_EQ(p->materials[0].reflection_amount, 0) << "a record of 0 percent reflects nothing";
        } else {
            ASSERT_NE(floor.texture, nullptr);
            EXPECT_EQ(floor.texture->kind, Texture::KIND_RENDER_TARGET);
            EXPECT_EQ(int32_t(floor.texture->width), c.size);
            const Material& m = p->materials[0];
            EXPECT_FLOAT_EQ(m.reflection_amount, 0.1f);
            EXPECT_EQ(m.textures[1], floor.texture);
            EXPECT_EQ(m.stage_mode, 0x36);
            // The reflection amount is the alpha of the factor: 0.1 x 255 = 25.5, cut to 25, which
            // is 0x19.
            EXPECT_EQ(m.color_factor, 0x19FFFFFFu);
            EXPECT_EQ(p->material_texture_stage[0], 1);
            ASSERT_EQ(floor.sector->get_attached_plane_count(), 1);
            EXPECT_EQ(floor.sector->get_attached_plane(0), p);
        }
        // The kitchen's reflection uses its floor's one target.
        Plane* room_plane = kitchen->light_set->geometry;
        ASSERT_NE(room_plane, nullptr);
        if (c.option != 0) {
            EXPECT_FLOAT_EQ(room_plane->materials[0].reflection_amount, 0.25f);
            EXPECT_EQ(room_plane->materials[0].textures[1], floor.texture);
        }
        // This releases the target, so the next case has to make one of its own size.
        drop_planes();
        city_view.free_floor_sectors();
        clear_test_rooms(floor);
        floor_array.floors.clear();
    }
}

// One wall strip as the vertices show it: the cells it spans, its parts' heights and its
// material's texture.
struct Strip {
    // Cell columns, both ends included.
    int32_t from, to;
    // A plain wall has one part, {160, 0}; a window has two, the wall above the opening and the
    // wall below it.
    std::vector<std::pair<float, float>> parts; // top, bottom
    std::string texture;
    // Compares member by member, floats exactly, so whole lists of strips can be checked with one
    // EXPECT_EQ.
    bool operator==(const Strip&) const = default;
};

// True when some triangle uses both vertices. Two stacked parts at the same x look alike by
// position, and this tells whether there is wall between them.
bool joined(const Plane* p, int32_t a, int32_t b) {
    for (int32_t f = 0; f < p->face_count; ++f) {
        const uint16_t* v = p->faces[f].v;
        const bool has_a = v[0] == a || v[1] == a || v[2] == a, has_b = v[0] == b || v[1] == b || v[2] == b;
        if (has_a && has_b) return true;
    }
    return false;
}

// The strips facing +y (direction 4) in the plane, in the order they were added. A part of n
// bands is 2n + 2 vertices with the normal (0, 1, 0), its first at the top.
std::vector<Strip> strips_facing_y(const Plane* p) {
    std::vector<Strip> out;
    // No vertex index is negative, so the first part found can't be taken for the continuation of
    // a strip.
    int32_t last_base = -10;
    for (int32_t i = 0; i < p->vertex_count;) {
        const VertexLit* v = static_cast<const VertexLit*>(p->get_vertices(nullptr)) + i;
        if (!(v->ny == 1.0f)) {
            ++i;
            continue;
        }
        // A part ends where no face joins one pair of heights to the next.
        int32_t n = 2;
        // Walks down the part two vertices at a time, comparing the same side of neighbouring
        // pairs. A full wall of five bands grows n to 12. Above a window the walk stops at height
        // 120, because no face leads from there to the pair at 40.
        while (i + n + 1 < p->vertex_count && v[n].ny == 1.0f && v[n].x == v[0].x && joined(p, i + n - 2, i + n))
            n += 2;
        const float top = v[0].z, bottom = v[n - 1].z;
        int32_t material = -1;
        // The part's material is that of the first face that starts at the part's first vertex.
        for (int32_t f = 0; f < p->face_count && material < 0; ++f)
            if (p->faces[f].v[0] == i) material = p->face_materials[f];
        const std::string tex =
            material >= 0 && p->materials[material].textures[0] ? p->materials[material].textures[0]->name : "";
        // The first vertex of a pair is at the right end and the second at the left. For cell 8
        // alone they lie at x = 144 and 128, which gives from = 128 / 16 = 8 and to = 144 / 16 - 1
        // = 8.
        const int32_t from = int32_t(v[1].x) / 16, to = int32_t(v[0].x) / 16 - 1;
        // A part that follows directly in the vertex list and spans the same cells belongs to the
        // strip before it, so a window cell yields one strip with two parts.
        if (i == last_base && !out.empty() && out.back().from == from && out.back().to == to)
            out.back().parts.push_back({top, bottom});
        else
            out.push_back({from, to, {{top, bottom}}, tex});
        last_base = i + n;
        i += n;
    }
    return out;
}

TEST_F(Storey, AWallRunBecomesStripsOfEqualFacesAlternatingTheShadedTexture) {
    make_floor(10, 3, 1);
    build();
    Plane* p = floor_plane();
    ASSERT_NE(p, nullptr);
    std::vector<Strip> row0;
    for (const Strip& s : strips_facing_y(p))
        row0.push_back(s);
    // Strips come from right to left and break at even columns, as a tile is 2 cells wide, so
    // cells 8 and 1 stand alone. Row 0 alone appears: the bottom wall faces out of the storey on
    // this side, and the side walls have more wall there.
    const std::vector<Strip> want = {
        {8, 8, {{160, 0}}, "WALLBRICK-s"}, {6, 7, {{160, 0}}, "WALLBRICK"}, {4, 5, {{160, 0}}, "WALLBRICK-s"},
        {2, 3, {{160, 0}}, "WALLBRICK"},   {1, 1, {{160, 0}}, "WALLBRICK-s"},
    };
    EXPECT_EQ(row0, want);
    // Five bands: 12 vertices a strip, v running down the wall.
    const VertexLit* v = static_cast<const VertexLit*>(p->get_vertices(nullptr));
    int32_t first = 0;
    while (!(v[first].ny == 1.0f))
        ++first;
    // Five bands share a height of 160, 32 each. Vertex 2 opens the second pair, at 160 - 32 =
    // 128, and vertex 11 is the last, at the floor.
    EXPECT_FLOAT_EQ(v[first + 2].z, 128);
    EXPECT_FLOAT_EQ(v[first + 11].z, 0);
    EXPECT_FLOAT_EQ(v[first + 11].v, 1);
    EXPECT_EQ(v[first].diffuse >> 24, 136u);
    // The first strip is cell 8 and its first vertex is the right end, so u = -(8 + 1) / 2 = -4.5.
    EXPECT_FLOAT_EQ(v[first].u, -9.0f / 2) << "-(x' + 1) / tile width";
}

TEST_F(Storey, ADoorKeepsItsLintelAndAWindowItsPartsAroundTheOpening) {
    make_floor(10, 3, 1);
    floor.cell(4, 0).type = DOOR;
    floor.cell(6, 0).type = WINDOW_RECT; // no window item over it: a plain wall
    build();
    Plane* p = floor_plane();
    ASSERT_NE(p, nullptr);
    std::vector<std::tuple<int32_t, int32_t, float, float, size_t>> got;
    for (const Strip& s : strips_facing_y(p))
        got.emplace_back(s.from, s.to, s.parts[0].first, s.parts[0].second, s.parts.size());
    // The door keeps one band above it, from 160 to 128. Both special cells end the run, so 7 and
    // 5 become single strips while 2 to 3 stays a pair. The count of 1 shows that no strip has a
    // second part.
    const std::vector<std::tuple<int32_t, int32_t, float, float, size_t>> want = {
        {8, 8, 160, 0, 1}, {7, 7, 160, 0, 1}, {6, 6, 160, 0, 1}, {5, 5, 160, 0, 1},
        {4, 4, 160, 128, 1}, {2, 3, 160, 0, 1}, {1, 1, 160, 0, 1},
    };
    EXPECT_EQ(got, want);
}

TEST_F(Storey, AWindowWithItsItemLeavesItsOpening) {
    // The item table is a global; its contents are swapped out so that the test's window is the
    // one record in it, and swapped back at the end.
    std::vector<ItemInfo> saved_items;
    std::swap(saved_items, item_res.items);
    const int32_t saved_count = item_res.item_count;
    item_res.items.emplace_back();
    ItemInfo& window = item_res.items.back();
    window.recno = 1;
    window.width = window.height = 1;
    // The opening runs from 40 up to 40 + 80 = 120, which leaves wall from 160 to 120 and from 40
    // to 0.
    window.window_bottom = 40;
    window.window_height = 80;
    item_res.item_count = 1;
    Item templ;
    templ.item_id = 1;
    // The item covers the cell that is marked as a window below. The door test has the same cell
    // type without an item and gets a plain wall.
    templ.x1 = templ.x2 = 6;
    templ.y1 = templ.y2 = 0;
    int32_t placed = item_array.add_item(templ);

    make_floor(10, 3, 1);
    floor.cell(6, 0).type = WINDOW_RECT;
    floor.placed_items.add(&placed);
    build();
    Plane* p = floor_plane();
    ASSERT_NE(p, nullptr);
    std::vector<std::tuple<int32_t, int32_t, std::vector<std::pair<float, float>>>> got;
    for (const Strip& s : strips_facing_y(p))
        got.emplace_back(s.from, s.to, s.parts);
    using Parts = std::vector<std::pair<float, float>>;
    // Cell 7 is cut off from its pair by the window, but 4 to 5 stays whole, since the window lies
    // outside that pair.
    const std::vector<std::tuple<int32_t, int32_t, Parts>> want = {
        {8, 8, Parts{{160, 0}}}, {7, 7, Parts{{160, 0}}}, {6, 6, Parts{{160, 120}, {40, 0}}},
        {4, 5, Parts{{160, 0}}}, {2, 3, Parts{{160, 0}}}, {1, 1, Parts{{160, 0}}},
    };
    EXPECT_EQ(got, want);

    floor.placed_items.clear();
    item_array.del_item(placed);
    // The test's record is dropped before the swap brings the saved ones back. The count is held
    // apart from the list, so it is restored separately.
    item_res.items.clear();
    std::swap(saved_items, item_res.items);
    item_res.item_count = saved_count;
}

TEST_F(Storey, WallCellsMergeIntoFewCapRectangles) {
    make_floor(10, 8, 1);
    build();
    Plane* p = floor_plane();
    ASSERT_NE(p, nullptr);
    // The wall tops' material is the last one added to the plane.
    const int32_t cap = p->material_count - 1;
    EXPECT_EQ(p->materials[cap].blend_mode, 14);
    EXPECT_EQ(p->materials[cap].stage_mode, 0x20011);
    EXPECT_EQ(p->materials[cap].diffuse, 0x88776655u);
    // The outline has 32 wall cells but merges into four rectangles of two triangles each.
    EXPECT_EQ(faces_of(p, cap), 8);
    std::set<std::tuple<int, int, int, int>> rects;
    for (int32_t f = 0; f < p->face_count; f += 1)
        if (p->face_materials[f] == cap && f + 1 < p->face_count) {
            const VertexLit* a = vertex(p, p->faces[f].v[0]);
            // A rectangle has four vertices in a row, and the one 3 after the first is the
            // opposite corner. The top wall runs from (0, 0) to (160, 16), so its last cell is 160
            // / 16 - 1 = 9 across and 16 / 16 - 1 = 0 down.
            const VertexLit* d = vertex(p, p->faces[f].v[0] + 3);
            if (a->z != 160) continue;
            rects.insert({int(a->x) / 16, int(a->y) / 16, int(d->x) / 16 - 1, int(d->y) / 16 - 1});
            // Skips the second triangle of the same rectangle.
            ++f;
        }
    // The full rows 0 and 7 take the corner cells, which leaves rows 1 to 6 to the two side walls.
    const std::set<std::tuple<int, int, int, int>> want = {{0, 0, 9, 0}, {0, 1, 0, 6}, {0, 7, 9, 7}, {9, 1, 9, 6}};
    EXPECT_EQ(rects, want);

    drop_planes();
    city_view.free_floor_sectors();
    floor_array.floors.clear();
    make_floor(6, 6, 1, false);
    build();
    p = floor_plane();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->face_count, 2 * 36) << "no strips and no tops without wall cells";
    EXPECT_EQ(p->materials[p->material_count - 1].stage_mode, 0x20011) << "the cap material all the same";
}

TEST_F(Storey, AStoreyPastSixteenBitIndicesIsRefusedWithAMessage) {
    make_floor(255, 257, 1, false); // 256 x 258 = 66,048 grid vertices
    // Empties the log so that the text read below comes from this build.
    platform_message_box_reset_log();
    build();
    // The sector is there, as build has checked, but it stays without a plane.
    EXPECT_EQ(floor_plane(), nullptr);
    EXPECT_EQ(city_view.storey_refused, &floor);
    const std::string text = platform_message_box_last_text();
    EXPECT_NE(text.find("Corner Bistro"), std::string::npos) << text;
    EXPECT_NE(text.find("storey 1"), std::string::npos) << text;
    city_view.build_storey_geometry(); // not tried again each frame
    EXPECT_EQ(floor_plane(), nullptr);
}

// What a player sees: a walled storey with a tiled kitchen, raised above the ground and seen
// from the side and above, its floor, room floor, wall sides and wall tops each where the
// camera puts them; then a reflective floor draws the scene into its render target.
class StoreyPicture : public Storey {
protected:
    // Used as the z translation of the floor's matrix. Storey and world coordinates then differ in
    // z alone, so the tests pass cell positions x 16 directly and add this to heights.
    static constexpr float RAISE = 30;
    void TearDown() override {
        // The view is deactivated while its city is still set; the base class then takes the city
        // away and shuts the view down.
        city_view.deactivate(1, 0);
        Storey::TearDown();
    }
    // The city shown and the storey built as a frame with the restaurant selected builds it.
    void show() {
        city_view.set_city(city_id);
        city_view.activate();
        ASSERT_NE(city_view.view3d, nullptr);
        build();
        ASSERT_NE(floor_plane(), nullptr);
    }
    void shoot(float tilt) {
        ViewCamera camera = *city_view.default_camera;
        // The middle of a 16 x 12 storey: 16 x 16 / 2 = 128 and 12 x 16 / 2 = 96.
        camera.target = {128, 96, RAISE};
        camera.heading = 1.5707964f; // looking along +y
        camera.tilt = tilt;
        camera.distance = 420;
        city_view.view3d->set_camera(&camera);
        // The background is pure blue, so a spot where nothing is drawn can't pass for wood, tile
        // or brick.
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        city_view.render_ordered();
    }
    // Takes world coordinates and drops the alpha, so colours compare by red, green and blue
    // alone.
    uint32_t at(float x, float y, float z) {
        int32_t sx = 0, sy = 0;
        float depth = 0;
        EXPECT_TRUE(city_view.view3d->project({x, y, z}, &sx, &sy, &depth));
        return pixel(sx, sy) & 0xFFFFFF;
    }
    static void dump(const char* name) {
        // A picture is written just when this variable names a directory, for looking at a frame
        // by eye; the checks don't depend on it.
        const char* dir = std::getenv("MV_STOREY_DUMP");
        if (!dir) return;
        std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
        std::fprintf(f, "P6 1024 768 255\n");
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const uint32_t c = pixel(x, y);
                const uint8_t rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
                std::fwrite(rgb, 1, 3, f);
            }
        std::fclose(f);
    }
    static int r(uint32_t c) { return int(c >> 16 & 255); }
    static int g(uint32_t c) { return int(c >> 8 & 255); }
    static int b(uint32_t c) { return int(c & 255); }
};

TEST_F(StoreyPicture, FloorsWallsAndWallTopsShowWhereTheyStand) {
    make_floor(16, 12, 1);
    add_room(1, 8, 4, 14, 10, "FLOORTILE");
    // Set after make_floor, which resets the matrix to identity, and before the storey is built
    // and drawn.
    floor.matrix._43 = RAISE;
    show();

    shoot(1.2f);
    dump("walls");
    // Cell (3, 6) is plain storey floor and cell (11, 9) lies in the last interior row of the
    // kitchen. The wall is sampled at half its height of 160, and the top on cell (3, 0) of the
    // outline.
    const uint32_t wood = at(3.5f * 16, 6.5f * 16, RAISE);
    const uint32_t tiles = at(11.5f * 16, 9.5f * 16, RAISE);
    const uint32_t wall_side = at(11.5f * 16, 4 * 16, RAISE + 80); // the kitchen's wall, facing the camera
    const uint32_t wall_top = at(3.5f * 16, 0.5f * 16, RAISE + 160);
    // Boards are brown, kitchen tiles grey, bricks red: each drawn where it lies.
    EXPECT_GT(r(wood), g(wood) + 10) << std::hex << wood;
    EXPECT_GT(g(wood), b(wood) + 10) << std::hex << wood;
    EXPECT_LT(std::abs(r(tiles) - b(tiles)), 30) << std::hex << tiles;
    EXPECT_GT(g(tiles), g(wood)) << std::hex << tiles;
    EXPECT_GT(r(wall_side), g(wall_side) + 20) << std::hex << wall_side;
    EXPECT_GT(r(wall_side), b(wall_side) + 20) << std::hex << wall_side;

    // Without walls the same spots show the floor beyond; the tops' tint goes with them.
    drop_planes();
    // The planes had to go first, because a build leaves a storey that already has its plane as it
    // is, whatever the wall setting.
    city_view.wall_display = 0;
    city_view.build_storey_geometry();
    shoot(1.2f);
    dump("nowalls");
    EXPECT_NE(at(11.5f * 16, 4 * 16, RAISE + 80), wall_side);
    EXPECT_NE(at(3.5f * 16, 0.5f * 16, RAISE + 160), wall_top);
    // The wood spot has no wall in front of it, so its colour must not change; this shows that the
    // two differences above come from the walls.
    EXPECT_EQ(at(3.5f * 16, 6.5f * 16, RAISE), wood);
}

TEST_F(StoreyPicture, AReflectiveFloorDrawsTheSceneIntoItsTarget) {
    make_floor(16, 12, 1);
    floor.matrix._43 = RAISE;
    // The build reads the level when it makes the target, so it is set before show; level 2 gives
    // the 512 x 512 texture sampled below.
    game_option.water_reflection_level = 2;
    show();
    city_view.view3d->set_reflections(1);
    ASSERT_NE(floor.texture, nullptr);
    shoot(1.2f);
    auto* target = static_cast<Texture*>(floor.texture);
    ASSERT_NE(target->base_texture, nullptr);
    int32_t drawn = 0;
    // Samples 16 x 16 texels, 32 apart, and counts those that are not black.
    for (int y = 0; y < 512; y += 32)
        for (int x = 0; x < 512; x += 32)
            drawn += (texel(target->base_texture, x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(drawn, 0) << "the walls mirrored in the floor";
    city_view.view3d->set_reflections(0);
}

} // namespace
