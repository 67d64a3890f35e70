// Street and traffic lights as the player sees them, drawn offscreen: a lit lamp brighter than
// an unlit one, the car light's red and green lamps; and the sample tables with their models.
#include "mesh/PlaneDrawFixture.h"

#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "scene/ActorArray.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightRes.h"
#include "view/BaseView.h"

namespace {
// Fixture that lets a light's own code change a mesh and then reads the result back as a pixel.
// The mesh is a member, plugged into an actor slot of the base view; a light is handed that slot
// number, so the materials it changes are the ones draw_and_read draws.
class LightDraw : public PlaneDrawFixture {
protected:
    Plane mesh;
    int32_t slot = 0;

    // The base fixture goes first and the view's actor list next, because the slot must exist
    // before its plane can point at the mesh.
    void SetUp() override {
        PlaneDrawFixture::SetUp();
        base_view_init();
        slot = base_view_actors->add(nullptr);
        BaseView::get_actor(slot)->plane = &mesh;
    }
    // Undoes SetUp in reverse. The actor merely borrows the fixture's mesh, so the pointer is
    // taken out before the actor list is torn down.
    void TearDown() override {
        BaseView::get_actor(slot)->plane = nullptr;
        base_view_deinit();
        mesh.clear(); // its textures go before the device does
        PlaneDrawFixture::TearDown();
    }
    // Draws a whole fresh frame per call, so a reading shows the materials as they are now. x and
    // y use the same coordinates as the quads.
    uint32_t draw_and_read(float x, float y) {
        clear();
        begin();
        mesh.draw(&view, 1);
        end();
        return at(x, y);
    }
    // Sum of red, green and blue, 0 to 765; alpha is left out.
    static int brightness(uint32_t c) { return channel(c, 16) + channel(c, 8) + channel(c, 0); }
};
} // namespace

TEST_F(LightDraw, LitLampIsBrighterThanUnlit) {
    start(mesh, 1);
    material(mesh.materials[0], 0, 1, texture(nullptr, {0xFFFFE0A0}));
    mesh.materials[0].emissive = 0xFF202020; // a dim lamp unless it shines by itself
    add_quad(mesh, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);

    StreetLight lamp;
    lamp.lamp_actor = slot;
    // game_time is shared by the whole program, so the test puts the old minutes back once both
    // readings are taken.
    const float saved = game_time.minutes;
    game_time.minutes = 1200; // 20:00
    // update_lit comes before apply_lit: the first works from the clock, the second carries the
    // outcome to the actor's mesh.
    lamp.update_lit();
    lamp.apply_lit();
    const uint32_t lit = draw_and_read(0, 0);
    game_time.minutes = 600; // 10:00
    lamp.update_lit();
    lamp.apply_lit();
    const uint32_t unlit = draw_and_read(0, 0);
    game_time.minutes = saved;
    lamp.lamp_actor = 0;

    expect_rgb(lit, 0xFF, 0xE0, 0xA0, 8);
    // A lit lamp of exactly FF E0 A0 sums to 255 + 224 + 160 = 639, so the unlit one has to stay
    // below 339.
    EXPECT_GT(brightness(lit), brightness(unlit) + 300) << std::hex << lit << " against " << unlit;
}

TEST_F(LightDraw, CarLightShowsRedThenGreen) {
    // The five lamps side by side, each a column of the screen.
    start(mesh, 6);
    // Column m starts at -0.9 + 0.3m and is 0.25 wide, which leaves a gap of 0.05. Column 5 spans
    // 0.6 to 0.85. The white textures leave the colour to the lamp state.
    for (int m = 0; m < 6; ++m) {
        material(mesh.materials[m], 0, 1, texture(nullptr, {0xFFFFFFFF}));
        const float x0 = -0.9f + 0.3f * float(m);
        add_quad(mesh, x0, -0.2f, x0 + 0.25f, 0.2f, 0.5f, m);
    }
    TrafficLight light;
    light.kind = TrafficLight::KIND_CAR;
    light.actor = slot;
    // A point near the middle of column m: lamp(5) is 0.72, well inside 0.6 to 0.85.
    auto lamp = [](int m) { return -0.9f + 0.3f * float(m) + 0.12f; };

    light.set_state(TrafficLight::SHOW_AGAIN);        // a new light stands at stop
    expect_rgb(draw_and_read(lamp(5), 0), 255, 0, 0); // the road's red lamp
    expect_rgb(draw_and_read(lamp(3), 0), 0, 0, 0);
    expect_rgb(draw_and_read(lamp(1), 0), 0, 255, 0); // walkers beside it may go

    light.set_state(TrafficLight::GO);
    // Each checked lamp swaps with its partner: the road goes from red in 5 to green in 3, and the
    // walkers' red in 2 lights up.
    expect_rgb(draw_and_read(lamp(3), 0), 0, 255, 0);
    expect_rgb(draw_and_read(lamp(5), 0), 0, 0, 0);
    expect_rgb(draw_and_read(lamp(2), 0), 255, 0, 0);
    light.actor = 0;
}

TEST_F(LightDraw, SampleTablesLoadWithTheirModels) {
    // Emptied first, so the count below covers the two init calls and no earlier test.
    platform_message_box_reset_log();
    street_light_res.init();
    traffic_light_res.init();
    EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();

    ASSERT_EQ(street_light_res.rec_count, 1);
    const StreetLightKind* lamp = street_light_res.get(1);
    EXPECT_STREQ(lamp->name, "LAMP01");
    EXPECT_STREQ(lamp->glow_texture, "GLOW01");
    EXPECT_EQ(lamp->flicker, 1);
    EXPECT_EQ(lamp->glow_orientation, 0);
    // Lookup ignores case and gives a number counted from 1, which leaves 0 free to mean not
    // found.
    EXPECT_EQ(street_light_res.find("lamp01"), 1);
    EXPECT_EQ(street_light_res.find("LAMP02"), 0);
    ASSERT_NE(lamp->lamp_model, nullptr);
    ASSERT_NE(lamp->lamp_model->get_mesh(), nullptr);
    EXPECT_GE(lamp->lamp_model->get_mesh()->material_count, 2);

    ASSERT_EQ(traffic_light_res.rec_count, 2);
    const struct {
        const char* name;
        int32_t lamps;
    } rows[] = {{"TLCAR01", 5}, {"TLPED01", 2}};
    for (int i = 0; i < 2; ++i) {
        const TrafficLightModel* m = traffic_light_res.get(i + 1);
        EXPECT_STREQ(m->name, rows[i].name);
        EXPECT_EQ(m->number, i + 1);
        ASSERT_NE(m->model, nullptr);
        Plane* p = m->model->get_mesh();
        ASSERT_NE(p, nullptr) << rows[i].name;
        // One material more than there are lamps, the same layout as the six columns in the test
        // above.
        EXPECT_EQ(p->material_count, rows[i].lamps + 1) << rows[i].name;
        // The comparison works both ways: a material with that stage mode must have a texture, and
        // one with another mode must have none.
        for (int32_t k = 0; k < p->material_count; ++k)
            EXPECT_EQ(p->materials[k].stage_mode == 0x20010, p->materials[k].textures[0] != nullptr);
    }

    street_light_res.init(); // loaded once
    EXPECT_EQ(street_light_res.rec_count, 1);
    street_light_res.deinit();
    traffic_light_res.deinit();
    EXPECT_EQ(street_light_res.rec_count, 0);
    EXPECT_EQ(street_light_res.loaded, 0);
    EXPECT_EQ(traffic_light_res.get(1), nullptr);
}
