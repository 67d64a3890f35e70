/*
 * Turns the text of a city map into scene content: world text gives each node its name, box and
 * origin, and a node's stage text gives sectors, then lights, objects and water. A node load goes
 * over the stage text twice, with terrain between, because later commands look up or widen sectors
 * made by the first pass. The parsers are positional, so one read more or less shifts everything
 * after it. The scene owns the sectors; the node keeps parallel arrays of their pointers and
 * names. Unloading deletes map items first, then water, sectors and the path graph.
 */
#include "city/CityMap.h"
#include "core/Saturate.h"
#include "city/MapItemRes.h"
#include "item/MapItem.h"
#include "item/MapItemArray.h"
#include "city/Terrain.h"
#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/FileTxt.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/Water.h"
#include "scene/WaterArray.h"
#include "traffic/NodePathGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Reads a unit token and a number and gives radians: "HD 90" becomes about 1.571, while a unit
// without the D passes its number through unchanged.
float angle_value(FileTxt& f) {
    const char* unit = f.get_token();
    const bool degrees =
        unit && (!strcasecmp(unit, "HD") || !strcasecmp(unit, "VD") || !strcasecmp(unit, "RD"));
    const float v = f.get_float();
    return degrees ? v * float(M_PI / 180.0) : v;
}

float key_real(FileTxt& f) {
    f.get_token();
    return f.get_float();
}

// The key is skipped without being checked, so callers depend on the order of the file. A text
// that ends early gives 0.
int32_t key_int(FileTxt& f) {
    f.get_token();
    const char* t = f.get_token();
    return t ? int32_t(std::atol(t)) : 0;
}

void line_cut(FileTxt& f, char* out, int32_t n) {
    f.read_line(out, n);
    // The last character goes whatever it is, so use this only where read_line leaves one to drop
    // after the name. An empty line is left as it is, which keeps the index from going below zero.
    const size_t len = std::strlen(out);
    if (len) out[len - 1] = 0;
}

// Tokens up to the closing brace; `on_key` sees each one and may read the values after it.
template <class F> void read_properties(FileTxt& f, F on_key) {
    // The values of a key that on_key does not handle come back as keys themselves and are ignored
    // the same way. The end of the text also ends the loop, so a missing brace cannot hang it.
    while (const char* t = f.get_token()) {
        if (!std::strcmp(t, "}")) return;
        on_key(t);
    }
}

} // namespace

// deinit leaves null pointers and zero counts behind, so running it here after an explicit deinit
// finds nothing left to free.
CityMapNode::~CityMapNode() {
    CityMapNode::deinit();
}

Scene* CityMapNode::scene() const {
    return owner ? owner->scene : nullptr;
}

// Map "Town" and node "A1" give MAP\Town\Town_A1.res. The owner is used without a test, so it must
// be set before init or a load.
void CityMapNode::archive_name(char* out, int32_t size) const {
    std::snprintf(out, size_t(size), "MAP\\%s\\%s_%s.res", owner->name, owner->name, name);
}

void CityMapNode::init(const char* node_name, const BoundBox& node_box, int32_t ox, int32_t oy) {
    name[0] = 0;
    if (node_name) {
        std::strncpy(name, node_name, 32);
        name[32] = 0;
    }
    // The name has to be in place before archive_name below builds the path from it.
    box = node_box;
    origin_x = ox;
    origin_y = oy;
    char archive[160];
    archive_name(archive, sizeof archive);
    owner->node_archive(archive); // a missing archive stops the program here
}

void CityMapNode::deinit() {
    // unload returns at once for a node that is not loaded, so release_contents is called again
    // here for sectors made without a load. Both need the sector arrays, which are therefore freed
    // after them.
    unload();
    release_contents();
    std::free(sectors);
    std::free(sector_names);
    sectors = nullptr;
    sector_names = nullptr;
    sector_capacity = sector_count = 0;
    if (ground_texture_grid) {
        // There is one row more than the width, hence the <=. The loop counts on grid_width still
        // being the width the rows were allocated for.
        for (int32_t r = 0; r <= grid_width; ++r)
            std::free(ground_texture_grid[r]);
        std::free(ground_texture_grid);
        ground_texture_grid = nullptr;
    }
    std::free(texture_names);
    texture_names = nullptr;
    texture_count = 0;
}

void CityMapNode::load(int32_t flags) {
    if (loaded) return;
    loaded = 1;
    load_files(flags);
}

// The flags are bits: 1 terrain, 2 the second pass over the stage text, and within that pass 4
// lights, 8 objects and 16 water. So 10 places objects only, while 8 without 2 places nothing.
int32_t CityMapNode::load_files(int32_t flags) {
    char archive[160], member[48];
    archive_name(archive, sizeof archive);
    ResLx& res = owner->node_archive(archive);
    std::snprintf(member, sizeof member, "%s.STG", name);
    FileTxt f;
    CityMap::member_text(res, archive, member, f);
    // Must come first: it sets the grid size that the terrain grid is made with, and creates the
    // sectors that the planes and the later commands need.
    read_stage(f);

    if (flags & 1) {
        char gr2[48], gri[48], cache[160];
        std::snprintf(gr2, sizeof gr2, "%s.GR2", name);
        std::snprintf(gri, sizeof gri, "%s.GRI", name);
        // GR2 wins when the archive has both grids. With neither, kind is 0, bytes stays null and
        // no reader runs.
        const int kind = res.get_index(gr2) ? 2 : (res.get_index(gri) ? 1 : 0);
        std::snprintf(cache, sizeof cache, "MAP\\%s\\%s.pln", owner->name, name);
        const char* grid_member = kind == 2 ? gr2 : gri;
        // The tests run left to right, so the cache is opened only when it exists and its time
        // compares above the archive's. If load_plane_cache then refuses it, the terrain is built
        // again below.
        const bool cached = misc.is_file_exist(cache) && misc.compare_file_time(cache, archive) > 0 &&
                            load_plane_cache(cache);
        uint8_t* bytes = kind ? res.read_by_name(grid_member) : nullptr;
        FileMem mem;
        if (bytes) mem.file_open_mem(bytes, res.get_data_size_by_name(grid_member));
        // The cache supplies only the planes, so the texture table and ground-texture grid are
        // still read from the archive.
        if (cached) {
            if (bytes) kind == 2 ? read_grid4_textures(mem) : read_grid_textures(mem);
        } else {
            TerrainGrid grid;
            grid.init(grid_width, grid_height, kind == 2);
            // A refused grid leaves no grid nodes, so nothing is built and no cache written.
            if (bytes) kind == 2 ? read_grid4(mem, grid) : read_grid(mem, grid);
            kind == 2 ? build_terrain4(grid, cache) : build_terrain(grid, cache);
        }
    }
    // Stands outside the block above so that the local grid is already destroyed when the pool is
    // freed.
    CityMap::free_grid_pool();

    if (flags & 2) {
        // read_stage has run the text to its end, so the second pass must start again from the
        // top.
        f.rewind();
        run_scene_commands(f, flags);
    }
    // The node ends each load with a path graph, an empty one if nothing has supplied it before.
    // release_contents deletes it.
    if (!path_graph) {
        path_graph = new NodePathGraph;
        path_graph->init();
    }
    return 1;
}

void CityMapNode::unload() {
    if (!loaded) return;
    // The node's map items go first, newest first; then the node forgets them.
    while (last_map_item)
        map_item_array.del(last_map_item->recno);
    release_contents();
    loaded = 0;
}

void CityMapNode::release_contents() {
    // Water goes before the sectors because each water was made with a pointer to one of them.
    // Both loops run from the end, so a removal does not disturb the indexes still to be visited.
    for (int32_t i = water_array.size(); i >= 1; --i) {
        Water* w = water_array.get(i);
        if (w && w->city_map == this) water_array.remove(i);
    }
    for (int32_t i = sector_count; i >= 1; --i)
        remove_sector(i);
    delete path_graph;
    path_graph = nullptr;
}

// ---------------------------------------------------------------- world and stage text

void CityMap::read_world_header(FileTxt& f) {
    char line[256];
    for (int i = 0; i < 3; ++i)
        f.get_token();
    f.read_line(line, 255);
    const float sx = float(std::atof(line));
    f.get_token();
    f.read_line(line, 255);
    const float sy = float(std::atof(line));
    f.get_token();
    world_box =
        BoundBox{{0, 0, -5000.0f}, {std::trunc(sx * 32.0f * width), std::trunc(sy * 32.0f * width), 5000.0f}};
}

int32_t CityMap::create_node(FileTxt& f) {
    char line[261], node_name[65];
    f.get_token();
    f.get_token();
    f.read_line(line, 64);
    f.get_token();
    line_cut(f, node_name, 64);
    f.read_line(line, 255);
    f.read_line(line, 255);
    const float px = key_real(f) * 32.0f;
    const float py = key_real(f) * 32.0f;
    // The third value of the position, like that of the size below, is read only to keep the place
    // in the text.
    key_real(f);
    const float h = angle_value(f);
    const float sx = key_real(f) * 32.0f;
    const float sy = key_real(f) * 32.0f;
    key_real(f);
    f.read_line(line, 255);

    // Half extents of the upright box around the turned rectangle. With sx 3200, sy 1600 and a
    // quarter turn, c is about 0 and s is 1, so hx is 800 and hy 1600. The absolute values make it
    // hold for any heading.
    const float c = std::fabs(std::cos(h)), s = std::fabs(std::sin(h));
    const float hx = c * sx / 2 + s * sy / 2, hy = c * sy / 2 + s * sx / 2;
    const BoundBox b{{px - hx, py - hy, -5000.0f}, {px + hx, py + hy, 10000.0f}};
    const int32_t i = add_nodes(1);
    // The origin is the box's lower corner, so the node's stage coordinates count up from there.
    get_node(i)->init(node_name, b, saturate_int32(b.min.x), saturate_int32(b.min.y));
    return 1;
}

int16_t CityMap::read_stage_width(FileTxt& f) {
    char line[256];
    for (int i = 0; i < 3; ++i)
        f.get_token();
    f.read_line(line, 255);
    f.get_token();
    f.read_line(line, 255);
    // The Width entry is optional and is looked for only straight after the two grid sizes. Any
    // other key there, or the end of the text, gives the default of 128.
    const char* key = f.get_token();
    if (!key || strcasecmp(key, "Width")) return DEFAULT_WIDTH;
    f.read_line(line, 255);
    return int16_t(std::atol(line));
}

// Takes the head of the text as well as storing the sizes, so both passes call it before they look
// for commands.
void CityMapNode::read_grid_size(FileTxt& f) {
    char line[256];
    for (int i = 0; i < 3; ++i)
        f.get_token();
    f.read_line(line, 255);
    grid_width = int16_t(std::atol(line));
    f.get_token();
    f.read_line(line, 255);
    grid_height = int16_t(std::atol(line));
}

// Whether a token of a stage file can name a command: every command begins with "Create",
// and most tokens are numbers and keys that fail on their first letter.
static bool may_be_create_command(const char* t) {
    // Setting bit 0x20 folds an ASCII capital to its small letter: 0x43 becomes 0x63. Other words
    // that begin with "cr" pass too, so callers still compare the whole name. The second character
    // is read only when the first matched, which keeps an empty string in bounds.
    return (t[0] | 0x20) == 'c' && (t[1] | 0x20) == 'r';
}

const char* CityMapNode::next_command_token(FileTxt& f) {
    // A stage text is mostly numbers and keys: copying each out as a token to look at its
    // first two letters cost as much as the commands themselves. A token within a line is
    // passed over here; a line's end, the text's end and a possible command go to the
    // reader. The test on the text in place answers as on the token: a token's end (a
    // separator, a line end or the end mark) can never read as the 'r'.
    for (;;) {
        char* p = f.read_pos;
        if (!p) return nullptr;
        while (FileTxt::is_separator(*p))
            ++p;
        // The reader may return a token that is no command, such as the one after a line end, so
        // callers test again. In "12.5 Range CreateLight" the first two tokens are stepped over
        // and the third is returned.
        if (*p == '\r' || *p == FileTxt::END_MARK || may_be_create_command(p)) return f.get_token();
        while (*p != '\r' && *p != FileTxt::END_MARK && !FileTxt::is_separator(*p))
            ++p;
        while (FileTxt::is_separator(*p))
            ++p;
        // Stored only after a whole token and its separators are passed, so the reader never
        // resumes in the middle of a word.
        f.read_pos = p;
    }
}

int32_t CityMapNode::read_stage(FileTxt& f) {
    read_grid_size(f);
    // Only sectors are made in this pass. The bodies of other commands are walked over as ordinary
    // tokens.
    while (const char* t = next_command_token(f))
        if (may_be_create_command(t) && !strcasecmp(t, "CreateSceneSector")) create_scene_sector(f);
    return 1;
}

int32_t CityMapNode::run_scene_commands(FileTxt& f, int32_t flags) {
    read_grid_size(f);
    f.get_token();
    while (const char* t = next_command_token(f)) {
        if (!may_be_create_command(t)) continue;
        // A command whose flag is off is not parsed; its keys and values are passed over by the
        // next searches.
        if ((flags & 4) && !strcasecmp(t, "CreateLight"))
            create_light(f);
        else if ((flags & 8) && !strcasecmp(t, "CreateObject"))
            create_object(f);
        else if ((flags & 16) && !strcasecmp(t, "CreateWater"))
            create_water(f);
    }
    return 1;
}

int32_t CityMapNode::create_scene_sector(FileTxt& f) {
    char sector_name[65];
    f.get_token();
    f.get_token();
    line_cut(f, sector_name, 64);
    // Each declarator is finished before the next starts, so the reads follow the file's order. As
    // arguments of a single call their order would not be guaranteed.
    const int32_t x1 = key_int(f), x2 = key_int(f), y1 = key_int(f), y2 = key_int(f), z1 = key_int(f),
                  z2 = key_int(f);
    char line[256];
    for (int i = 0; i < 6; ++i)
        f.read_line(line, 255);
    const float w2 = 2.0f * float(owner->get_width());
    const float ox = float(origin_x), oy = float(origin_y);
    // Two boxes are kept: the exact one in bounds and one grown by two map widths in x and y. With
    // origin 5000, x from 0 to 1000 and width 128, bounds runs from 5000 to 6000 and the grown box
    // from 4744 to 6256.
    BoundBox b{{x1 + ox, y1 + oy, z1 - 5000.0f}, {x2 + ox, y2 + oy, z2 + 10000.0f}};
    BoundBox extent{{b.min.x - w2, b.min.y - w2, b.min.z}, {b.max.x + w2, b.max.y + w2, b.max.z}};
    const int32_t i = add_sector();
    // Without a scene there is no sector to fill, but the entry has been read in full, so the text
    // stays in step.
    if (!i) return 1;
    Sector* s = get_sector(i);
    s->reset(extent);
    s->bounds = b;
    set_sector_name(i, sector_name);
    return 1;
}

int32_t CityMapNode::create_light(FileTxt& f) {
    char light_name[65], line[256];
    f.get_token();
    f.get_token();
    line_cut(f, light_name, 64);
    f.read_line(line, 255);
    const int32_t kind = key_int(f);
    uint8_t colour[4];
    for (uint8_t& c : colour)
        c = uint8_t(key_int(f));
    const float heading = angle_value(f), pitch = angle_value(f);
    const float x = key_real(f) + float(origin_x), y = key_real(f) + float(origin_y), z = key_real(f);
    const float a0 = key_real(f), a1 = key_real(f), a2 = key_real(f);
    const float range = key_real(f);
    f.get_token();
    f.read_line(line, 64);
    read_properties(f, [&](const char* key) {
        if (!strcasecmp(key, "Group") || !strcasecmp(key, "ModifyRate") || !strcasecmp(key, "ModifyRange"))
            f.get_token();
    });

    // Tested only after the whole entry is read, so a node without a scene still leaves the text
    // at the next command.
    Scene* sc = scene();
    if (!sc) return 1;
    Light* light = sc->add_light();
    // The file counts kinds from 0 and init from 1. A kind outside 0 to 3 leaves the light as
    // add_light made it.
    if (kind >= 0 && kind <= 3) light->init(uint32_t(kind + 1));
    // The file stores blue, green, red, alpha; the light keeps red, green, blue, alpha.
    light->colour[0] = colour[2];
    light->colour[1] = colour[1];
    light->colour[2] = colour[0];
    light->colour[3] = colour[3];
    light->heading = heading;
    light->tilt = pitch;
    light->position[0] = x;
    light->position[1] = y;
    light->position[2] = z;
    light->attenuation0 = a0;
    light->attenuation1 = a1;
    light->attenuation2 = a2;
    light->range = range;
    light->set_changed();
    if (strcasecmp(light_name, "Main scene")) {
        // A square of the light's range that is flat in z, so sectors are looked up at the light's
        // own height. A light named "Main scene" is given to no sector.
        BoundBox q{{x - range, y - range, z}, {x + range, y + range, z}};
        int32_t n = 0;
        Sector** found = sc->find_sectors_at(q, &n);
        for (int32_t i = 0; i < n; ++i)
            found[i]->add_light()->copy_from(*light);
    }
    // The scene's light was only a pattern: each sector found holds its own copy, so it can go.
    sc->remove_light(light);
    return 1;
}

int32_t CityMapNode::create_object(FileTxt& f) {
    char line[261], part_a[261], part_b[65];
    f.get_token();
    f.get_token();
    f.read_line(line, 64);
    f.get_token();
    f.read_line(line, 64);
    f.get_token();
    line_cut(f, part_b, 64);
    f.get_token();
    line_cut(f, part_a, 260);
    const float x = key_real(f) + float(origin_x), y = key_real(f) + float(origin_y), z = key_real(f);
    const float heading = angle_value(f);
    float pitch = 0, roll = 0;
    auto angle_after = [&](const char* unit) {
        const float v = f.get_float();
        // A second letter in the key, as in VD or RD, means degrees. The key is a copy, so reading
        // the number cannot disturb it.
        return unit[1] ? v * float(M_PI / 180.0) : v;
    };
    auto is_key = [](const char* key, const char* a, const char* b) {
        return key && (!strcasecmp(key, a) || !strcasecmp(key, b));
    };
    char key[8] = {};
    // Pitch and roll are optional, in that order, so the parser reads one key ahead. Whichever
    // branch runs, the key of the first size has been taken by the end, and the next token is its
    // value.
    const char* k = f.get_token();
    if (is_key(k, "V", "VD")) {
        std::snprintf(key, sizeof key, "%s", k);
        pitch = angle_after(key);
        k = f.get_token();
        if (is_key(k, "R", "RD")) {
            std::snprintf(key, sizeof key, "%s", k);
            roll = angle_after(key);
            f.get_token();
        }
    } else if (is_key(k, "R", "RD")) {
        std::snprintf(key, sizeof key, "%s", k);
        roll = angle_after(key);
        f.get_token();
    }
    const char* size_token = f.get_token();
    const int32_t size_a = size_token ? std::atoi(size_token) : 0;
    const int32_t size_b = key_int(f);
    const int32_t size_c = key_int(f);
    f.get_token();
    f.read_line(line, 64);
    f.get_token();
    f.read_line(line, 64);
    const char* t = f.get_token();
    if (t && !strcasecmp(t, "TreasureLevel")) f.get_token();
    float scale = 1.0f;
    read_properties(f, [&](const char* prop) {
        if (!strcasecmp(prop, "Scale"))
            scale = f.get_float();
        else if (!strcasecmp(prop, "InitState") || !strcasecmp(prop, "FinalState"))
            f.get_token();
    });
    char item_name[330];
    // The file gives the second part of the name first. The buffer holds both at full length: 260
    // + 64 characters and the end mark.
    std::snprintf(item_name, sizeof item_name, "%s%s", part_a, part_b);
    // No item may come from a missing record: the entry is reported and makes nothing.
    const int32_t record = map_item_res.find(item_name);
    if (!record) {
        error_report.show("object %1s not found!", item_name);
        return 1;
    }
    MapItem* item = map_item_array.get(map_item_array.add(record));
    item->set_owner(owner);
    // Puts the item on the node's list, which is how unload finds and deletes it.
    attach_map_item(item);
    item->set_h_dir(heading);
    item->set_v_dir(pitch);
    item->set_r_dir(roll);
    item->set_position(x, y, z);
    item->set_scale(scale);
    item->set_h_dir(item->get_h_dir());
    // A large object must not be culled with the sector it stands in before it leaves the view.
    const MapItemRecord* rec = map_item_res.get(record);
    widen_sector_at({x, y, z}, object_reach(size_a, size_b, size_c, scale, rec && rec->enlarge_scene_sector));
    return 1;
}

int32_t CityMapNode::create_water(FileTxt& f) {
    char line[256], water_name[65], texture[65], list1[33], list2[33];
    f.get_token();
    f.get_token();
    f.read_line(line, 64);
    f.get_token();
    line_cut(f, water_name, 64);
    f.get_token();
    f.read_line(line, 48);
    const float cx = key_real(f), cy = key_real(f), cz = key_real(f);
    key_int(f);
    const int32_t tex_size = key_int(f);
    f.get_token();
    line_cut(f, texture, 64);
    key_int(f);
    const uint8_t flag = key_int(f) != 0;
    const float sx = key_real(f), sy = key_real(f);
    f.get_token();
    line_cut(f, list1, 32);
    f.get_token();
    line_cut(f, list2, 32);
    f.read_line(line, 255);

    // Must precede add_sector, which returns 0 without a scene; get_sector(0) is null and is used
    // at once below.
    if (!scene()) return 1;
    // Centre and size become two corners at one height: cx 100 with sx 40 runs from 80 to 120.
    const D3DVECTOR c1{cx - sx / 2, cy - sy / 2, cz}, c2{cx + sx / 2, cy + sy / 2, cz};
    const int32_t i = add_sector();
    get_sector(i)->reset(BoundBox{c1, c2});
    set_sector_name(i, "Water");
    const int32_t slot = water_array.add(c1, c2, 0, get_sector(i), float(origin_x), float(origin_y), flag, 1,
                                         0.0f, texture, water_name, tex_size, tex_size, 0);
    if (Water* w = water_array.get(slot)) {
        // This mark is what lets release_contents pick out the node's own water from the shared
        // array.
        w->city_map = this;
        if (list1[0]) w->add_effect(list1);
        if (list2[0]) w->add_effect(list2);
    }
    return 1;
}

int32_t CityMapNode::object_reach(int32_t a, int32_t b, int32_t c, float scale, bool enlarge) {
    // 1.414 as written, not the square root of two.
    constexpr float DIAGONAL = 1.414f;
    // Negative sizes count as 0. Sizes 1000, 400 and 200 at scale 2 give 500, then 707, then 1414,
    // and 1999 when enlarged. The value is made whole after each step, so reordering the steps can
    // change the result.
    int32_t r = std::max({0, a, b, c}) / 2;
    r = saturate_int32(float(r) * DIAGONAL);
    r = saturate_int32(float(r) * scale);
    if (enlarge) r = saturate_int32(float(r) * DIAGONAL);
    return r;
}

void CityMapNode::widen_sector_at(const D3DVECTOR& p, int32_t r) {
    Scene* sc = scene();
    if (r <= 0 || !sc) return;
    int32_t n = 0;
    Sector** found = sc->find_sectors_at(BoundBox{p, p}, &n);
    for (int32_t i = 0; i < n; ++i) {
        // Grown sector boxes overlap their neighbours, so a query may return several. The exact
        // bounds decide which one the point stands in.
        if (!found[i]->bounds.contains_point(p)) continue;
        BoundBox& b = found[i]->box;
        const float fr = float(r);
        // The box only ever grows: from 4744 to 6256, a point at 5100 with reach 707 moves the
        // lower side to 4393 and leaves the upper one.
        b.min.x = std::min(b.min.x, p.x - fr);
        b.min.y = std::min(b.min.y, p.y - fr);
        b.max.x = std::max(b.max.x, p.x + fr);
        b.max.y = std::max(b.max.y, p.y + fr);
        // The tree was built from the old box and would miss the sector in the added area.
        sc->drop_sector_tree();
        return;
    }
}

// ---------------------------------------------------------------- sector list

int32_t CityMapNode::add_sector() {
    Scene* sc = scene();
    if (!sc) return 0;
    // Both arrays grow together, since one index serves both. Growth may move them: a Sector
    // pointer stays good, but a name pointer from get_sector_name may not.
    if (sector_count >= sector_capacity) {
        sector_capacity += SECTOR_GROW;
        sectors = static_cast<Sector**>(std::realloc(sectors, sizeof(Sector*) * size_t(sector_capacity)));
        sector_names = static_cast<char(*)[NAME_SIZE]>(
            std::realloc(sector_names, size_t(NAME_SIZE) * size_t(sector_capacity)));
    }
    sectors[sector_count] = sc->add_sector();
    sector_names[sector_count][0] = 0;
    return ++sector_count;
}

int32_t CityMapNode::remove_sector(int32_t i) {
    if (i < 1 || i > sector_count) return 0;
    // The scene is told while the pointer is still in the array. Later sectors then move down one
    // place, so indexes held elsewhere go stale.
    if (Scene* sc = scene()) sc->remove_sector(sectors[i - 1]);
    misc.array_remove(sectors, sector_count, int32_t(sizeof(Sector*)), i);
    misc.array_remove(sector_names, sector_count, NAME_SIZE, i);
    --sector_count;
    return 1;
}

void CityMapNode::set_sector_name(int32_t i, const char* sector_name) {
    if (!sector_name || i < 1 || i > sector_count) return;
    // Names are cut to 32 characters, so a longer one can no longer be found by its full text.
    std::snprintf(sector_names[i - 1], NAME_SIZE, "%.32s", sector_name);
}

const char* CityMapNode::get_sector_name(int32_t i) const {
    return i >= 1 && i <= sector_count ? sector_names[i - 1] : nullptr;
}

// Ignores case and returns the first match. Each water sector of the node is named "Water", so
// only the earliest can be found this way.
Sector* CityMapNode::find_sector_by_name(const char* sector_name) const {
    for (int32_t i = 1; i <= sector_count; ++i)
        if (!strcasecmp(sector_names[i - 1], sector_name)) return sectors[i - 1];
    return nullptr;
}
