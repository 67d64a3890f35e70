// The contest registration on the whole program over the sample data: from the title menu
// through campaign one's intro into Baytown, noon come and the contest announced by
// the game script, a click on Harbour Hall's building flies the
// camera there and opens the registration over the city with the contest tutorial; Join,
// accepted for the sample company and its chef, leads into the hall where the presentation
// brings up the team choice, and Enter starts the contest.
#include "SdlClick.h"
#include "HarbourContest.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "interior/Place.h"
#include "game/Tutorial.h"
#include "script/DialogSystem.h"
#include "tables/PlaceNameRes.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "shell/InputHold.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

namespace {
class RegistrationRoad : public HarbourContestRoad {
protected:
    static PlaceBuilding* harbour_hall() {
        const int32_t name_no = place_name_res.find("Harbour Hall");
        for (int32_t c = city_array.size(); c >= 1; --c) {
            City* city = city_array.get_city(c);
            for (int32_t b = city ? city->get_place_building_count() : 0; b >= 1; --b) {
                PlaceBuilding* building = city->get_place_building(b);
                Place* place = building ? building->get_place() : nullptr;
                if (place && place->name_id == name_no) return building;
            }
        }
        return nullptr;
    }
    // Enter pressed and let go.
    void press_enter() { key(0x1C); }
    // The tutorial's boxes passed: on its last one, Enter ends it.
    void end_tutorial(int32_t number) {
        for (int32_t i = 0; i < 3 && tutorial_state.tutorial_number == number; ++i) {
            while (tutorial_state.get_cur_step() < tutorial_state.box_count - 1)
                tutorial_state.next_step();
            frame();
            press_enter();
        }
        ASSERT_EQ(tutorial_state.tutorial_number, 0) << "tutorial " << number << " ended";
    }
    // A click at the middle of a button's rectangle, as the window placed it.
    void click(const ::ScreenRect* r) {
        ASSERT_NE(r, nullptr);
        click_at((r->x1 + r->x2) / 2, (r->y1 + r->y2) / 2);
    }
};
} // namespace

TEST_F(RegistrationRoad, ADoubleClickOnTheHallOpensTheRegistrationOverTheCity) {
    start_program();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    PlaceBuilding* building = harbour_hall();
    ASSERT_NE(building, nullptr);
    Place* hall = building->get_place();
    ASSERT_FALSE(hall->is_contest_active()) << "not in the first morning";
    Actor* actor = BaseView::get_actor(building->actor_id);
    ASSERT_NE(actor, nullptr);

    // The greeting's lines, each passed by a click.
    for (int32_t i = 0; i < 12 && dialog_system.get_dialog_count() > 0; ++i) {
        push_sdl_click(512, 600);
        frame();
        frame();
        SDL_Delay(20);
    }
    ASSERT_EQ(dialog_system.get_dialog_count(), 0);
    wait_out_harbour_scene([] { long_step(); });
    end_tutorial(1);
    announce_harbour_contest();
    ASSERT_TRUE(hall->is_contest_active());

    // The camera over the hall, then a double click on its building.
    D3DVECTOR centre{};
    float radius = 0;
    actor->get_bound_sphere(&centre, &radius, 1);
    ViewCamera camera = *city_view.default_camera;
    camera.target = centre;
    camera.tilt = 0.6f;
    camera.distance = 900;
    city_view.view3d->set_camera(&camera);
    city_view.camera_manager.current = city_view.camera_manager.target = camera;
    city_view.camera_manager.progress = 1.0f;
    frame();
    frame();
    int32_t sx = 0, sy = 0;
    float depth = 0;
    ASSERT_TRUE(city_view.view3d->project(centre, &sx, &sy, &depth));
    push_sdl_pointer(sx, sy);
    frame();
    push_sdl_click(sx, sy);
    push_sdl_click(sx, sy);
    frame();
    frame();
    for (int32_t i = 0; i < 400 && !cook_cont_reg_panel.visible; ++i) {
        frame();
        SDL_Delay(5);
    }
    ASSERT_EQ(cook_cont_reg_panel.visible, 1) << "the flight arrived and the window opened";
    EXPECT_EQ(cook_cont_reg_panel.step, 1);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(cook_cont_reg_panel.contest, hall->cook_contest);
    // The window's frame is drawn where the layout puts it.
    frame();
    const int32_t ox = CCRegIn::origin_x(), oy = CCRegIn::origin_y();
    const std::vector<uint32_t> corner = screen_pixels({ox + 4, oy + 4, ox + 6, oy + 6});
    ASSERT_FALSE(corner.empty());
    EXPECT_NEAR(int32_t((corner[0] >> 16) & 0xFF), 0x3E, 16) << std::hex << corner[0] << " the frame's corner";
    ASSERT_GE(cook_cont_reg_panel.candidate_count(), 1) << "the player's chef is offered";

    // Join. The contest tutorial starts with the window: its boxes are passed with Enter until it
    // points at Join.
    EXPECT_EQ(tutorial_state.tutorial_number, 5);
    for (int32_t i = 0; i < 8 && cook_cont_reg_panel.step == 1 && !cook_cont_reg_panel.notice_shown; ++i) {
        click(cook_cont_reg_panel.buttons.find("CCS1Join"));
        if (cook_cont_reg_panel.step == 1 && !cook_cont_reg_panel.notice_shown) press_enter();
    }
    // The company qualifies: the sample company knows the contest's ingredients and its chef
    // has the Italian main-course skill the contest asks for.
    ASSERT_FALSE(cook_cont_reg_panel.notice_shown) << cook_cont_reg_panel.notice_reasons().size() << " reasons";
    ASSERT_EQ(cook_cont_reg_panel.step, 2);
    for (int32_t i = 0; i < 600 && hall->cook_contest->step != 4; ++i) {
        place_view.camera_manager.start_time -= 100000;
        frame();
    }
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_EQ(hall->cook_contest->step, 4);
    ASSERT_GE(hall->cook_contest->team.count, 1);
    // The contest tutorial lets through only what its step points at: it is ended first.
    if (tutorial_state.tutorial_number == 5) end_tutorial(5);
    click(cook_cont_reg_panel.buttons.find(hall->cook_contest->team.count > 1 ? "CCS2ENT2" : "CCS2ENT1"));
    EXPECT_EQ(cook_cont_reg_panel.visible, 0);
    EXPECT_GE(hall->cook_contest->step, 5) << "the contest started: the camera turns over the hall";
    EXPECT_EQ(platform_message_box_last_text(), "");
}
