#pragma once
// The restaurant interior view, global `place_view`. Only what the application shell uses
// of it stands here.
#include "core/CallLog.h"
#include "screens/front/OpMenu.h"
#include "script/DialogSystem.h"
#include "view/BaseView.h"
#include "view/CamMan.h"

#include <cstdint>
#include <vector>

class Place;
class Scene;
class Sector;
class View3D;
struct ViewCamera;

class PlaceView : public BaseView {
public:
    PlaceView() : BaseView("PlaceView") {}
    bool receives_unit_shadows() const override { return true; }

    View3D* view3d = nullptr;   // owned, from init to deinit
    Scene* own_scene = nullptr; // owned: what the view shows while no place gives a scene
    Place* shown_place = nullptr;
    int16_t place_id = 0; // the shown place's number in `floor_array`, 0 none
    CamMan camera_manager; // the base's `cam_man` from init to deinit
    uint8_t intro_scene = 0;
    uint8_t ending_scene = 0;
    uint8_t epilogue_scene = 0;
    uint8_t grid_overlay_mode = 0; // 0 none, 1 the floor's cell types, 2 its second cell values
    uint32_t music_cue_time = 0;   // real ms of the last music cue inside

    // The place shown, or null.
    Place* get_place() const override { return shown_place; }
    // Everything inside stands in the scene's first sector.
    Sector* get_sector(int16_t room) override;
    // Perspective, no roll, both factors 0.8, angles wrapped into (-pi, pi].
    void limit_camera(ViewCamera* camera) override;
    // Renews the view's cached data of those kinds (1 the floor's grid).
    void refresh(int32_t kinds) { call_log.add("PlaceView::refresh(%d)", kinds); }
    bool is_intro_scene() const { return intro_scene != 0; }
    bool is_ending_scene() const { return ending_scene != 0; }
    bool is_epilogue_scene() const { return epilogue_scene != 0; }
    // With the resources: the 3D view with its default camera, the city view's viewport and
    // its ranges; and its release.
    void init();
    void deinit();
    // The frame's input: the screens over the view, the conversation box, then Escape.
    void process();
    void process_world() { call_log.add("PlaceView::process_world()"); }
    // The frame: the place's actors brought up to date, the 3D view (over its clear colour while
    // no place is shown), this frame's guide and blob-shadow geometry dropped, then the screens.
    void render();
    // Before the frame: the place's items, units and decor get their actors placed, then the
    // items' sounds.
    void pre_render();
    // The decor's actor, in the place's first sector with the model's shadow switches.
    class Actor* create_decor_actor(class Decor* decor);
    // The walking height under a unit, looked up again only when the point it stands on moved.
    struct WalkHeight {
        float x = 0, y = 0, z = 0;
        uint8_t known = 0;
    };
    std::vector<WalkHeight> walk_heights; // by unit number
    void render_deferred() {}
    void exit_to_city() {}
    // Inside a place the option menu's rows sit lower and saving is forbidden.
    void activate() {
        call_log.add("PlaceView::activate()");
        option_menu.forbid_save();
        option_menu.enter_interior();
    }
    void deactivate() {
        call_log.add("PlaceView::deactivate()");
        option_menu.allow_save();
        option_menu.leave_interior();
    }
    void close_panels() { call_log.add("PlaceView::close_panels()"); }
    // Shows the place whose name matches.
    void enter_place_by_name(const char* name) { call_log.add("PlaceView::enter_place_by_name(%s)", name); }

    // Along a curve of the place; follow modes "normal", "reverse", "item", "unit".
    void camera_follow_curve(const char* curve, int32_t duration, float ease_in, float ease_out,
                             const char* follow_mode, const char* follow_target);

    // What the place scripts build on the shown place. Numbers answered are 0 when nothing
    // was made.
    void load_floor_map(const char* path, int32_t refresh) {
        call_log.add("PlaceView::load_floor_map(%s, %d)", path, refresh);
    }
    void set_floor_loc(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t cell_type) {
        call_log.add("PlaceView::set_floor_loc(%d, %d, %d, %d, %d)", x1, y1, x2, y2, cell_type);
    }
    int32_t add_item(int32_t item_id, int32_t direction, int16_t x, int16_t y) {
        call_log.add("PlaceView::add_item(%d, %d, %d, %d)", item_id, direction, x, y);
        return 0;
    }
    void del_item(int32_t item_no) { call_log.add("PlaceView::del_item(%d)", item_no); }
    int32_t add_item_set(int32_t set_id, int32_t direction, int16_t x, int16_t y) {
        call_log.add("PlaceView::add_item_set(%d, %d, %d, %d)", set_id, direction, x, y);
        return 0;
    }
    void del_item_set(int32_t set_no) { call_log.add("PlaceView::del_item_set(%d)", set_no); }
    // A unit of that look (model class; head and body, or a whole model) and unit type.
    int32_t add_unit(int32_t model_class, int32_t look_1, int32_t look_2, int32_t unit_type, int16_t x,
                     int16_t y, int32_t direction, const char* script, const char* name) {
        call_log.add("PlaceView::add_unit(%d, %d, %d, %d, %d, %d, %d, %s, %s)", model_class, look_1, look_2,
                     unit_type, x, y, direction, script, name);
        return 0;
    }
    void del_unit(int32_t unit_id) { call_log.add("PlaceView::del_unit(%d)", unit_id); }
    // A light of the shown place's scene, and its handle.
    int32_t add_light(uint32_t kind) {
        call_log.add("PlaceView::add_light(%d)", int32_t(kind));
        return 0;
    }
    class Light* get_light(int32_t) {
        return nullptr;
    }
    void del_light(int32_t handle) { call_log.add("PlaceView::del_light(%d)", handle); }
    int32_t add_curve_straight(const float from[3], const float to[3]) {
        call_log.add("PlaceView::add_curve_straight(%g, %g, %g, %g, %g, %g)", from[0], from[1], from[2],
                     to[0], to[1], to[2]);
        return 0;
    }
    int32_t add_curve_bezier(const float p[4][3]) {
        call_log.add("PlaceView::add_curve_bezier(%g, %g, %g, %g)", p[0][0], p[1][0], p[2][0], p[3][0]);
        return 0;
    }
    void del_curve(int32_t curve) { call_log.add("PlaceView::del_curve(%d)", curve); }
    // Decor n (from 1) of the shown place's decor list, null outside it.
    class Decor* get_decor(int32_t n) const;
    // A decor of the model in the shown place at the position and heading (radians); its
    // position in the place's decor list, 0 without a model or a place.
    int32_t add_decor(class DecorInfo* model, const float position[3], float heading);
    void add_area_rect(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        call_log.add("PlaceView::add_area_rect(%d, %d, %d, %d, %d)", area, x1, y1, x2, y2);
    }
    void del_area_rect(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        call_log.add("PlaceView::del_area_rect(%d, %d, %d, %d, %d)", area, x1, y1, x2, y2);
    }
    bool is_unit_in_area(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        call_log.add("PlaceView::is_unit_in_area(%d, %d, %d, %d, %d)", area, x1, y1, x2, y2);
        return false;
    }
    int32_t create_sub_place() {
        call_log.add("PlaceView::create_sub_place()");
        return 0;
    }
    void goto_sub_place(int32_t place_no) { call_log.add("PlaceView::goto_sub_place(%d)", place_no); }
    // The place's script becomes the name; its compiled script is dropped.
    void set_script_name(const char* name, int32_t place_no) {
        call_log.add("PlaceView::set_script_name(%s, %d)", name, place_no);
    }

    // Shows floor `id` of `floor_array` (a place) in the plain mode.
    void set_place(int16_t id);
    // Puts the place's unit for the player at the cell, facing the 8-way direction: a copy of
    // the look of unit `look_source_id`, with that name. An earlier one of the place is removed.
    // The new unit's id, also kept as the place's player unit; 0 when nothing was made.
    int32_t place_player_unit(int32_t look_source_id, int16_t x, int16_t y, int32_t direction, const char* name);
    // A unit with the look of unit `source_id` at the cell, facing the direction, without a
    // script; its id, 0 when nothing was made.
    int32_t clone_unit(int32_t source_id, int16_t x, int16_t y, int32_t direction, const char* name) {
        call_log.add("PlaceView::clone_unit(%d, %d, %d, %d, %s)", source_id, x, y, direction, name);
        return 0;
    }

    // The interior view's mode value, as the tutorial steps read it.
    int32_t mode = 0;
    void set_mode(int32_t new_mode) { mode = new_mode; }
};

extern PlaceView place_view;
