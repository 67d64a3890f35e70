#pragma once
// The city view, global `city_view`. Only what the application shell uses of it stands
// here: its 3D view (null before the view is built), the entered flag, the selected firm,
// the flight into a restaurant, the pending contest registration, and the calls of the
// frame, the tick and the mode switch.
#include "core/CallLog.h"
#include "view/BaseView.h"
#include "view/CamMan.h"

#include <cstdint>
#include <string>

class View3D;
class Scene;
struct ViewCamera;
class Firm;
class PlaceBuilding;
class City;
class Place;

// Kinds of cached data `CityView::refresh` renews.
enum : int32_t { CITY_REFRESH_WATER_REFLECTION = 0x1, CITY_REFRESH_WATER = 0x10 };

class CityView : public BaseView {
public:
    CityView() : BaseView("CityView") {}

    View3D* view3d = nullptr;             // owned, from init to deinit
    Scene* own_scene = nullptr;           // owned: what the view shows while no city gives a scene
    ViewCamera* default_camera = nullptr; // from the DEF_CAM tuning
    uint8_t mouse_camera_enabled = 0;
    uint8_t active = 0;
    City* shown_city = nullptr;
    uint8_t entered = 0;
    uint8_t draws_deferred = 0;    // the 3D view is drawn after the interface
    uint8_t grid_overlay_mode = 0; // 0 none, 1 the floor's cell types, 2 its second cell values
    Firm* selected_firm = nullptr;
    Firm* cached_selected_firm = nullptr; // renewed every tick

    // What the tutorial steps read: the storey shown while a restaurant is entered, the spot
    // (cell) selected on it, and what the 3D view has under the mouse (a restaurant building, or
    // a cell of the storey shown).
    Place* place = nullptr;
    int32_t selected_x = 0, selected_y = 0;
    struct Pick {
        Firm* firm = nullptr;
        uint8_t on_floor = 0;
        int32_t cell_x = 0, cell_y = 0;
    };
    Pick under_mouse;
    Place* get_place() const override { return place; }
    // Whether its scene's lights are up to date; a lamp that comes or goes clears it and asks
    // for a light refresh.
    uint8_t lights_valid = 0;
    void lights_changed() override {
        lights_valid = 0;
        refresh(1);
    }

    // The flight into a restaurant that the adventure panel starts.
    uint8_t flight_active = 0;
    uint8_t zoom_done = 0;
    uint32_t flight_start = 0; // real ms
    CamMan camera_manager; // the base's `cam_man` from init to deinit

    // A contest registration that opens once the camera has arrived.
    uint8_t contest_pending = 0;
    PlaceBuilding* contest_building = nullptr;

    // What `restore_state_from_place` answers: non-zero when it set the game speed itself.
    int32_t restore_result = 0;

    // With the resources: the 3D view, its default camera, viewport and ranges; and its release.
    void init();
    // The 3D view's clear colour: the sky along the view direction by the light system's
    // daylight scattering, while the scene's sky draws with the clear colour behind it.
    static void background_colour_hook(View3D* view, uint8_t rgba[4]);
    void deinit();
    // The near plane and the far distances of the play and the editor modes, read once.
    static inline float near_clip = 0, far_clip = 0, editor_near_clip = 0, editor_far_clip = 0;
    static inline uint8_t clip_read = 0;

    Firm* get_selected_firm() const { return selected_firm; }
    int16_t last_added_firm = 0; // occupier recno of the restaurant added last
    // Where the camera stands, in world units.
    float camera_position[3] = {};
    void get_camera_position(float out[3]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = camera_position[i];
    }
    // Empties the cache of the lights shown.
    void clear_light_cache() { call_log.add("CityView::clear_light_cache()"); }
    // The city shown, or null.
    City* get_city() const { return shown_city; }
    void refresh(int32_t kinds);
    // What a drawn city object asks of the view each frame: a car's and a walker's actor
    // brought up to date, an object's effect drawn again.
    void update_car(class Car* car) { call_log.add("CityView::update_car(%p)", static_cast<void*>(car)); }
    void update_walker(class Walker* walker) {
        call_log.add("CityView::update_walker(%p)", static_cast<void*>(walker));
    }
    void redraw_effect(class WorldObject* object) {
        call_log.add("CityView::redraw_effect(%p)", static_cast<void*>(object));
    }
    void process();
    void process_world();
    void render_ordered();
    void render();
    void pre_render();

    void activate();
    void deactivate(int32_t flag_1, int32_t flag_2);
    // Closes every in-game panel and dialog shown over the view.
    void close_panels(int32_t flag_1, int32_t flag_2, int32_t flag_3);
    // Keeps the view's state while the player is in a restaurant, and gives it back.
    void save_state_for_place();
    // Shows that city (null: none) and puts the camera at its default pose.
    void set_city(City* city);
    void set_default_camera();
    // Selects the current city again, after the interior view was entered.
    void reselect_city();
    // Moves the camera to frame the restaurant of that name.
    void frame_restaurant(const char* name);
    int32_t restore_state_from_place();
    // Puts the camera at the view's default pose (at once, or as a move).
    void goto_default_camera(int32_t at_once);

    // The view's mode byte, and the value it had before the last push.
    uint8_t mode_byte = 0;
    uint8_t prev_mode_byte = 0;
    void push_mode_byte(uint8_t value) {
        prev_mode_byte = mode_byte;
        mode_byte = value;
    }
    void pop_mode_byte() { mode_byte = prev_mode_byte; }
    // Whether the scripts' unit clicks are taken in the city view (set by a script).
    uint8_t camera_control = 0;
    // Shows the city of that file name.
    void set_city_by_name(const char* name) { call_log.add("CityView::set_city_by_name(%s)", name); }
    // Flies the camera to frame the firm (null: nothing).
    void focus_on_occupier(Firm* firm, int32_t flag_1, int32_t flag_2);

    // ---- what the tutorial steps read and set ----
    // The mode value: 0 the plain city view, 1 to 9 the modes of an entered restaurant; and the
    // mode's sub-value.
    int32_t mode = 0;
    int32_t sub_mode = 0;
    void set_mode(int32_t n) {
        call_log.add("CityView::set_mode(%d)", n);
        mode = n;
    }
    // Selects the room of that number on the shown floor, 0 none.
    void select_room(int32_t n) { call_log.add("CityView::select_room(%d)", n); }
    // The item type of the item whose actor lies under the screen point, 0 when none.
    int32_t pick_item_type(int32_t x, int32_t y) const {
        call_log.add("CityView::pick_item_type(%d, %d)", x, y);
        return item_type_under_pointer;
    }
    int32_t item_type_under_pointer = 0;

    // The interior edit mode (2 and 5 buy furniture), and the last placement or edit message
    // with its kind (-1 refusal, 1 confirmation) until the edit line shows them.
    int32_t edit_mode = 0;
    int32_t get_edit_mode() const { return edit_mode; }
    std::string edit_message;
    int32_t edit_message_kind = 0;
    void set_edit_message(const char* text, int32_t kind) {
        edit_message = text ? text : "";
        edit_message_kind = kind;
    }

    // The wall display mode: 0, or 2 (the mode of the bottom bar's wall toggle).
    uint8_t wall_display_mode = 0;
    // Selects the site of an occupier on one of its floors: the firm there becomes the selected one.
    void select_occupier(int32_t site, int32_t floor);
    void stop_camera_follow() { call_log.add("CityView::stop_camera_follow()"); }
    // The 3D actor of a decor object placed in a city.
    void create_decor_actor(int32_t decor_id) { call_log.add("CityView::create_decor_actor(%d)", decor_id); }
    // Close-up on the selected firm: which world-object types are shown (by type code).
    uint8_t type_visible[256] = {};
    bool is_close_up() const { return close_up != 0; }
    uint8_t close_up = 0;
};

extern CityView city_view;
