// Street lamps: the lamp rule over the day, showing a switch once on the lamp's material, and
// deleting a lamp with both of its actors.
#include "city/City.h"
#include "city/CityArray.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "scene/ActorArray.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Exercises street lamps from table row to deletion: parsing a row, deciding from the minute
// whether a lamp is lit, showing a switch on the mesh, and removing lamps with their actors and
// city entries. Updating compares the wanted state with the stored one and raises a flag; drawing
// the lamp's actor, or applying directly, consumes that flag and writes the material. The tests
// work on global state (clock, view actors, city array), so each puts back or empties what it
// changed before it ends.
TEST(StreetLightRes, RowsReadByPosition) {
    std::string row = "LAMP01";
    // Columns are fixed, so each field is padded with blanks to its full width: the names fill 0
    // to 31 and 32 to 63, the flicker letter sits at 64, five numbers of 8 characters follow from
    // 65, and the orientation text starts at 105. A wrong pad shifts every later field.
    row.resize(32, ' ');
    row += "GLOW01";
    row.resize(64, ' ');
    row += "y";
    for (const char* v : {"1.5", "-2", "40", "12", "8.25"}) {
        std::string f = v;
        f.resize(8, ' ');
        row += f;
    }
    // Letter case does not matter, and text that matches neither orientation, such as "abc", falls
    // back to 0.
    const struct {
        const char* text;
        int32_t mode;
    } modes[] = {{"xyz  ", 0}, {"XYONZ", 1}, {"yzOnZ", 2}, {"abc  ", 0}};
    for (const auto& m : modes) {
        std::string r = row + m.text;
        StreetLightKind kind = {};
        StreetLightRes::read_row(kind, reinterpret_cast<const uint8_t*>(r.data()), 3);
        EXPECT_EQ(kind.glow_orientation, m.mode) << m.text;
        EXPECT_EQ(kind.number, 3);
        EXPECT_STREQ(kind.name, "LAMP01");
        EXPECT_STREQ(kind.glow_texture, "GLOW01");
        EXPECT_EQ(kind.flicker, 1);
        EXPECT_FLOAT_EQ(kind.glow_offset[0], 1.5f);
        EXPECT_FLOAT_EQ(kind.glow_offset[1], -2.0f);
        EXPECT_FLOAT_EQ(kind.glow_offset[2], 40.0f);
        EXPECT_FLOAT_EQ(kind.glow_width, 12.0f);
        EXPECT_FLOAT_EQ(kind.glow_height, 8.25f);
    }
}

TEST(StreetLight, LampRuleOverTheDay) {
    struct Case {
        float minute;
        bool flickers;
        bool lit;
    };
    // Both limits are exact: 419 is still lit, 420 is dark, 1139 is dark and 1140 is lit. A
    // flickering lamp starts dark at 1140, blinks on at 1140.03 and 1140.09, and is steadily on by
    // 1140.5.
    const Case cases[] = {
        {419.0f, false, true},   {420.0f, false, false}, {1139.0f, false, false}, {1140.0f, false, true},
        {1140.2f, false, true},  {0.0f, false, true},    {1140.0f, true, false},  {1140.03f, true, true},
        {1140.06f, true, false}, {1140.09f, true, true}, {1140.1f, true, false},  {1140.2f, true, false},
        {1140.5f, true, true},   {419.0f, true, true}, // the morning: e is far past the blink
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreetLight::wanted_lit(c.minute, c.flickers), c.lit)
            << "minute " << c.minute << (c.flickers ? " flickering" : "");
}

TEST(StreetLight, ChangedOnlyOnASwitchAndShownOnce) {
    base_view_init();
    StreetLight light;
    const float pos[3] = {1, 2, 3};
    light.init(pos, 0.5f, 1);
    const float saved = game_time.minutes;

    game_time.minutes = 1200;
    light.update_lit();
    EXPECT_EQ(light.lit, 1);
    EXPECT_EQ(light.changed, 1);
    // Cleared by hand, as a showing would do, so that a second update at the same minute can prove
    // it does not raise the flag again.
    light.changed = 0;
    light.update_lit();
    EXPECT_EQ(light.changed, 0) << "no change, no new showing";

    light.lamp_actor = base_view_actors->add(nullptr);
    Actor* lamp = BaseView::get_actor(light.lamp_actor);
    Plane* mesh = Plane::make_new();
    mesh->create(0, 0, 1, 1);
    lamp->plane = mesh;
    light.changed = 1;
    // The light is a local in no array, so the actor's owner pointer is the event's way to it.
    lamp->owner = &light;
    light.type = 42;
    BaseView::on_actor_event(lamp, nullptr, 1, nullptr, nullptr, nullptr); // drawn
    EXPECT_EQ(mesh->materials[0].stage_mode, 0x20012);
    EXPECT_EQ(light.changed, 0);
    // A marker value: if applying wrote the material again without a new switch, the 7 would be
    // lost.
    mesh->materials[0].stage_mode = 7;
    light.apply_lit();
    EXPECT_EQ(mesh->materials[0].stage_mode, 7) << "set once per switch";

    // Minute 600 lies between 420 and 1140, so the lit lamp goes dark and the flag is raised for
    // one more write.
    game_time.minutes = 600;
    light.update_lit();
    light.apply_lit();
    EXPECT_EQ(light.lit, 0);
    EXPECT_EQ(mesh->materials[0].stage_mode, 0x20000);

    // Unlink first, so that no actor still points at the freed mesh or the local light when the
    // views are shut down.
    lamp->plane = nullptr;
    lamp->owner = nullptr;
    Plane::free_plane(mesh);
    game_time.minutes = saved;
    base_view_deinit();
}

TEST(StreetLightArray, DeleteFreesBothActorsAndTheId) {
    base_view_init();
    StreetLightArray lights;
    const int32_t first = lights.add(0), second = lights.add(0);
    StreetLight* light = lights.get(second);
    ASSERT_NE(light, nullptr);
    light->lamp_actor = base_view_actors->add(nullptr);
    light->glow_actor = base_view_actors->add(nullptr);
    // Copied before the delete, because the light's entry is gone afterwards and its fields can no
    // longer be read.
    const int32_t lamp = light->lamp_actor, glow = light->glow_actor;
    lights.del(second);
    EXPECT_EQ(BaseView::get_actor(lamp), nullptr);
    EXPECT_EQ(BaseView::get_actor(glow), nullptr) << "the glow is not left behind";
    EXPECT_EQ(lights.get(second), nullptr);
    EXPECT_EQ(lights.add(0), second) << "a freed id is reused";
    EXPECT_NE(lights.get(first), nullptr);

    // Deleting the lamp's actor on its own clears both of the light's fields.
    StreetLight* again = lights.get(second);
    again->lamp_actor = base_view_actors->add(nullptr);
    // Just a nonzero value, not an id from the actor array; it shows that the glow field is
    // cleared along with the lamp field.
    again->glow_actor = 9;
    BaseView::get_actor(again->lamp_actor)->owner = again;
    again->type = 42;
    BaseView view("TestView");
    view.delete_actor(again->lamp_actor);
    EXPECT_EQ(again->lamp_actor, 0);
    EXPECT_EQ(again->glow_actor, 0);

    lights.clear();
    EXPECT_EQ(lights.size(), 0);
    base_view_deinit();
}

TEST(StreetLightArray, CityListLosesExactlyItsOwnId) {
    City* city = new City;
    city_array.cities.add(&city);
    // City ids count from 1, so the size just after adding is the new city's id.
    const int16_t city_id = int16_t(city_array.size());
    StreetLightArray lights;
    int32_t ids[4];
    for (int32_t& id : ids)
        id = lights.add(city_id);
    const float at[3] = {10, 20, 0};
    lights.get(ids[2])->init(at, 1.5f, 1);
    EXPECT_EQ(lights.get(ids[2])->kind, 1);
    EXPECT_EQ(lights.get(ids[2])->angle, 1.5f);

    auto listed = [&] {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= city->street_light_ids.count; ++i)
            out.push_back(*static_cast<int32_t*>(city->street_light_ids.get(i)));
        return out;
    };
    lights.del(ids[1]);
    lights.del(ids[3]);
    EXPECT_EQ(listed(), (std::vector<int32_t>{ids[0], ids[2]}));
    // The list is now first, third, second: a reused id goes to the end, so deleting the third
    // must search by value and not by position.
    const int32_t again = lights.add(city_id); // takes a freed id, listed last
    EXPECT_EQ(again, ids[1]);
    lights.del(ids[2]);
    EXPECT_EQ(listed(), (std::vector<int32_t>{ids[0], again}));
    lights.del(99); // no such light: nothing
    lights.clear();
    EXPECT_EQ(city->street_light_ids.count, 0) << "the end of a game deletes every light";

    // Clearing drops only the pointer; the test still owns the city and deletes it itself.
    city_array.cities.clear();
    delete city;
}
