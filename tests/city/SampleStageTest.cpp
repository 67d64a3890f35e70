// The sample city's stage, loaded as a scenario start loads it, against the scene it must
// give: sectors with their bounds and extents, the lights left in them, the pond and every
// placed map object. The expected scene is tests/fixtures/city/BAYTOWN_11.scene.txt.
#include "SampleWorld.h"

#include "city/City.h"
#include "city/CityMap.h"
#include "item/MapItem.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The %g format keeps six significant digits and drops trailing zeros, so 128.0 prints as 128 and
// a smaller difference never reaches the compared text.
std::string box_text(const BoundBox& b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "(%g %g %g)-(%g %g %g)", b.min.x, b.min.y, b.min.z, b.max.x, b.max.y,
                  b.max.z);
    return buf;
}

// Walks the map from its nodes down to sectors, lights, water and map objects, and writes one line
// for each. Lines come out in container order, so creating the same objects in another order also
// changes the result.
std::string describe(const CityMap& map) {
    std::ostringstream out;
    char buf[256];
    out << "world " << box_text(map.world_box) << " width " << map.width << " nodes " << map.node_count
        << "\n";
    out << "scene lights " << map.scene->light_count << " sectors " << map.scene->get_sector_count() << "\n";
    // Nodes, sectors and water are numbered from 1, hence the inclusive bounds; the lights of a
    // sector count from 0.
    for (int32_t n = 1; n <= map.node_count; ++n) {
        CityMapNode* node = map.get_node(n);
        out << "node " << node->name << " " << box_text(node->box) << " origin " << node->origin_x << " "
            << node->origin_y << " grid " << node->grid_width << " x " << node->grid_height << "\n";
        for (int32_t i = 1; i <= node->sector_count; ++i) {
            const Sector* s = node->get_sector(i);
            out << "sector " << i << " \"" << node->get_sector_name(i) << "\" bounds " << box_text(s->bounds)
                << " extent " << box_text(s->box) << " lights " << s->light_count << "\n";
            for (int32_t k = 0; k < s->light_count; ++k) {
                const Light* l = s->get_light(k);
                // The angles get four fixed decimals, while the other floats use %g. Text beyond
                // 255 characters would be cut off, so a longer format needs a larger buffer.
                std::snprintf(buf, sizeof buf,
                              "  light type %u colour %d %d %d %d at (%g %g %g) heading %.4f tilt %.4f "
                              "attenuation %g %g %g range %g\n",
                              l->type, l->colour[0], l->colour[1], l->colour[2], l->colour[3], l->position[0],
                              l->position[1], l->position[2], l->heading, l->tilt, l->attenuation0,
                              l->attenuation1, l->attenuation2, l->range);
                out << buf;
            }
        }
        // The water array is global rather than held by the node, so every node scans all of it
        // and keeps its own entries. Empty slots are passed over.
        for (int32_t w = 1; w <= water_array.size(); ++w) {
            const Water* water = water_array.get(w);
            if (!water || water->city_map != node) continue;
            // Turns the sector pointer into its number, since an address would differ between
            // runs. Zero remains when no sector of this node matches.
            int32_t sector = 0;
            for (int32_t i = 1; i <= node->sector_count; ++i)
                if (node->get_sector(i) == water->sector) sector = i;
            std::snprintf(buf, sizeof buf,
                          "water (%g %g %g)-(%g %g %g) offset (%g %g) texture \"%s\" tiles %d x %d flag %d "
                          "effects %d sector %d\n",
                          water->min.x, water->min.y, water->min.z, water->max.x, water->max.y, water->max.z,
                          water->offset.x, water->offset.y, water->env_texture, water->tile_u, water->tile_v,
                          water->map_flag, water->effect_count, sector);
            out << buf;
        }
        for (MapItem* item = node->get_map_items(); item; item = item->get_next_in_node()) {
            // An object whose id has no catalogue record is still listed, with "?" for its model
            // path.
            const MapItemRecord* rec = map_item_res.get(item->map_item_id);
            // The heading is converted from radians to degrees: a quarter turn of pi/2 prints as
            // 90.0.
            std::snprintf(buf, sizeof buf, "item %s kind %d at (%g %g %g) heading %.1f scale %g\n",
                          rec ? rec->model_path : "?", item->kind, item->x, item->y, item->z,
                          item->h_dir * 180.0 / M_PI, item->scale);
            out << buf;
        }
    }
    return out.str();
}

} // namespace

TEST(SampleStage, BaytownNodeElevenGivesItsScene) {
    // Must come before the city is created, because its constructor enters the game folder and
    // loads the tables. Its destructor also cleans up when an ASSERT returns early.
    SampleWorld world;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    ASSERT_NE(bay, nullptr);
    ASSERT_NE(bay->city_map, nullptr);
    // SampleWorld resets the message log as its last step, so this counts only boxes shown while
    // creating the city.
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    const std::string got = describe(*bay->city_map);
    const std::string golden = std::string(MV_TEST_FIXTURES) + "/city/BAYTOWN_11.scene.txt";
    std::ifstream in(golden);
    // If the file can't be opened this is empty, and the comparison fails because the description
    // always starts with "world".
    const std::string want{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(got, want) << "golden " << golden;
}
