#pragma once
// The interior view, global `place_view`: one place (a story scene, a contest hall) with its
// world, the screens over it and its drawing; the shell shows it as view mode 4.
#include "core/CallLog.h"
#include "interior/Place.h"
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

// One screen of the interior view's input chain or of a draw pass, by name (the profiler's
// and the tests' name for it).
struct PlaceViewInput {
    const char* name;
    bool (*detect)();
};
struct PlaceViewDraw {
    const char* name;
    void (*disp)(uint8_t layer);
};

// Modes of the interior view: 0 to 2 are play, 3 to 24 the developer editor's tools.
enum : uint8_t {
    PV_MODE_PLAIN = 0,
    PV_MODE_WALK = 1,
    PV_MODE_CONTEST = 2,
    PV_MODE_EDITOR = 3,
    PV_MODE_PAINT_CELLS = 4,
    PV_MODE_AREAS = 5,
    PV_MODE_UNIT_BY_HEAD = 6, // and 7
    PV_MODE_UNIT_BY_BODY = 8, // to 11
    PV_MODE_SELECT_UNIT = 12,
    PV_MODE_DELETE_UNIT = 13,
    PV_MODE_PLACE_ITEM = 14,
    PV_MODE_PLACE_ITEM_SET = 15,
    PV_MODE_DELETE_ITEM = 16,
    PV_MODE_ADD_LIGHT = 17,
    PV_MODE_SELECT_LIGHT = 18,
    PV_MODE_ADD_CURVE = 19,
    PV_MODE_EDIT_CURVES = 20,
    PV_MODE_PLACE_DECOR = 21,
    PV_MODE_DELETE_DECOR = 22,
    PV_MODE_SELECT_DECOR = 23,
    PV_MODE_CAMERA_SHOT = 24,
};

class PlaceView : public BaseView {
public:
    static constexpr int32_t SET_PREVIEWS = 8;
    static constexpr uint32_t KEY_LIGHT_KIND = 2; // directional
    static constexpr float KEY_LIGHT_BRIGHTNESS = 0.5f, KEY_LIGHT_H_DIR = 2.356194f, KEY_LIGHT_V_DIR = 1.0f;
    static constexpr int32_t ACTIVATE_HOLD_FRAMES = 2;

    // What it owns is released by the game's unloading (deinit), not at exit, when the device
    // is gone; tests reset the view by assigning a new one.
    PlaceView() : BaseView("PlaceView") {}
    bool receives_unit_shadows() const override { return true; }

    View3D* view3d = nullptr;                // owned, from init to deinit
    Scene* own_scene = nullptr;              // owned: what the view shows while no place gives a scene
    Place* shown_place = nullptr;            // a place shown without a floor number, or null
    int16_t place_id = 0;                    // the shown place's number in `floor_array`, 0 none
    CamMan camera_manager;                   // the base's `cam_man` from init to deinit
    uint8_t show_floor_cells = 0;            // developer switch: the floor's cells drawn over the place
    uint8_t grid_overlay_mode = 0;           // 0 none, 1 the floor's cell types, 2 its second cell values
    uint32_t music_cue_time = 0;             // real ms of the last activation, the shell's music timer inside
    class Texture* placev_texture = nullptr; // "PLACEV", fetched on the first frame drawn
    int8_t brightness_level = 5;             // the interior's brightness veil: below 5 darker, above lighter

    // The editor tools' state; each tool clears its own when its mode is left.
    uint8_t area_dragging = 0;
    int16_t current_area = 0;
    int16_t item_number = 0, item_set_number = 0;
    Actor* item_preview = nullptr;
    Actor* set_previews[SET_PREVIEWS] = {};
    int32_t light_kind = 0;
    int32_t selected_light = -1;
    uint8_t curve_point_count = 0, show_curves = 0, curve_dragging = 0, curve_drag_axis = 0;
    Actor* decor_preview = nullptr;
    class DecorInfo* decor_model = nullptr;
    Actor* hovered_decor = nullptr;

    // The scene of the place shown; null without one.
    Scene* get_scene() override;
    // The place shown: floor `place_id` of the array as a place, null when it names none or a
    // floor that is no place (the floors go with the game). Without a number, `shown_place`.
    Place* get_place() const override;
    // Everything inside stands in the scene's first sector.
    Sector* get_sector(int16_t room) override;
    // Perspective, no roll, both factors 0.8, angles wrapped into (-pi, pi].
    void limit_camera(ViewCamera* camera) override;
    // Renews the view's cached data of those kinds: 1 drops the floor-cell overlay, 8 the
    // first sector's actors.
    void refresh(int32_t kinds);

    // Story scenes: the place named "Intro" running the intro, ending or epilogue script.
    bool is_intro_scene() const;
    bool is_ending_scene() const;
    bool is_epilogue_scene() const;
    // A story scene may be left early: not while a movie plays nor in a contest hall.
    bool can_skip_scene() const;
    // Escape (or a click in a story scene): the skip out of a scene, else the option screens.
    // 1 when it acted.
    int32_t handle_escape();

    // With the resources: the 3D view with its default camera, the city view's viewport and
    // its ranges; and its release.
    void init();
    void deinit();
    // The frame's input: the camera, the screens over the view, Escape, the mode's tool.
    void process();
    // The world's tick: the place's script, its units, its contest and the particles.
    void process_world();
    // The frame: the place's actors brought up to date, the 3D view (bloom or shadowless),
    // this frame's guide and blob-shadow geometry dropped, the brightness, then the screens.
    void render();
    // After the frame is drawn: a deferred view's update passes and the 3D pre-render.
    void render_deferred();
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
    // Entering and leaving view mode 4.
    void activate();
    void deactivate();
    // Back to the city view; after the last scenes of a campaign the credits roll over it.
    void exit_to_city();
    // Every screen of the interior view closed, dialogue boxes and pop-ups included.
    void close_panels();
    // Empties the shown place.
    void clear_place();
    // Empties the place as a script's reload or the view's leaving empties it, with the lights
    // its script added.
    void empty_place(Place* place);
    // Shows the place whose name (in `place_name_res`) matches; its floor number. A name that
    // no place carries is reported (unless the caller reports it) and changes nothing: 0.
    int16_t enter_place_by_name(const char* name, bool report_missing = true);
    // The floor cell under a screen point; false when the point meets no ground.
    bool pick_cell(int32_t sx, int32_t sy, int16_t* cell_x, int16_t* cell_y);
    // The floor-cell overlay of the first sector, built while `show_floor_cells` is on.
    void ensure_floor_overlay();
    void build_floor_overlay();
    void drop_floor_overlay();
    // The first sector's actors: linked ones detached, then all deleted.
    void clear_sector_actors();
    // The editing tools' previews deleted and their handles cleared; the decor a tool marked
    // is only forgotten (its actor is the decor's own).
    void release_previews();

    // The screens of the input chain and of the five draw passes ('A' to 'E'), in order.
    static const std::vector<PlaceViewInput>& input_chain();
    static const std::vector<PlaceViewDraw>& draw_pass(char pass);

    // The mode's tools of the developer editor, one per mode; each does nothing without a
    // shown place.
    void walk_player();
    void paint_cells();
    void edit_areas();
    void place_unit();
    void select_unit();
    void delete_unit();
    void place_item();
    void place_item_set();
    void delete_item();
    void add_light_tool();
    void select_light();
    void add_curve_tool();
    void edit_curves();
    void place_decor();
    void delete_decor();
    void select_decor();
    void preview_camera_shot();
    // The camera shot drawn as an inset in the screen's lower right corner.
    void render_shot_inset();
    // Runs the current mode's tool; modes above 24 have none.
    void run_mode_handler();
    // The contest's camera bounds: tilt and distance, and, while no unit is followed, the
    // lowest tilt looking across the hall.
    static void clamp_contest_camera(ViewCamera* camera, bool unit_followed);

    // The camera flies along curve `curve` (its number, as text) over `duration` ms, eased in
    // and out by the shares; the aim mode text ("normal", "reverse", "item", "unit", any letter
    // case) sets `curve_aim_mode`, any other keeps it; the last text is the direction sign or
    // the item or unit aimed at.
    void cam_follow_curve(const char* curve, int32_t duration, float ease_in, float ease_out,
                          const char* follow_mode, const char* follow_target);
    // The camera manager's pose source while following: the eye on the curve at progress p,
    // looking by `curve_aim_mode`; `data` holds the curve number and the last argument.
    static void curve_camera_pose(ViewCamera* current, CamMan* man, const ViewCamera* target, float p,
                                  int32_t* data);

    // What the place scripts build on the shown place. Numbers answered are 0 when nothing
    // was made.
    // The shown place takes the grid of the floor-map file; with `refresh` the view's grid too.
    void load_floor_map(const char* path, int32_t refresh);
    // The cells of the rectangle (clipped to the floor) take the type.
    void set_floor_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t cell_type);
    // Item record `item_id` facing the direction at the cell: its item number. Record 0 or a
    // place that refuses it: 0.
    int32_t add_item(int32_t item_id, int32_t direction, int16_t x, int16_t y);
    // The item goes without refund: with its whole item set when it belongs to one.
    void del_item(int32_t item_no);
    int32_t add_item_set(int32_t set_id, int32_t direction, int16_t x, int16_t y);
    void del_item_set(int32_t set_no);
    // A unit of that look, stopped, facing the 8-way direction, with its own script when one is
    // named and the name; unit type 0 takes 12 (head and body) with a body, else 13 (a whole
    // model).
    int32_t add_unit_by_ids(const struct UnitAppearance& look, int16_t x, int16_t y, int32_t direction,
                            const char* script, const char* name, int32_t unit_type = 0);
    // Every unit of the place with that id.
    void del_unit(int32_t unit_id);
    // A light of that kind (1 to 4) in the shown place's first sector, and its handle (from 1;
    // 0 for another kind or without a place). The handle stays valid until the light goes.
    int32_t add_light(uint32_t kind);
    class Light* get_light(int32_t handle);
    void del_light(int32_t handle);
    // Curves of the shown place in `curve_array`: their numbers.
    int32_t add_curve_straight(const float from[3], const float to[3]);
    int32_t add_curve_bezier(const float p[4][3]);
    void del_curve(int32_t curve);
    // Decor n (from 1) of the shown place's decor list, null outside it.
    class Decor* get_decor(int32_t n) const;
    // A decor of the model in the shown place at the position and heading (radians); its
    // position in the place's decor list, 0 without a model or a place.
    int32_t add_decor(class DecorInfo* model, const float position[3], float heading);
    // The cells join area n of the shown place, or leave it.
    void add_area_rect(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    void del_area_rect(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // Whether the cell rectangle (a unit's block) overlaps area n.
    bool unit_is_in_area(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // A new 50 x 50 place linked under the shown one: its floor number, 0 without a place.
    int32_t create_sub_place();
    // Shows the linked sub-place of that floor number (-1 the parent) and answers its player
    // unit, putting one at its entry (the look and name of the unit of the place left) when it
    // has none; 0 when there is no such place.
    int32_t goto_sub_place(int32_t place_no);
    // The named script file replaces the place's script (0 the shown one, -1 its parent, else a
    // sub-place's floor number); the compiled script is dropped at the place's next step, which
    // loads the new one. False, with nothing changed, for no such place or a name over 260
    // characters.
    bool set_place_script(const char* name, int32_t place_no);

public:
    // Shows floor `id` of `floor_array` (a place) in the plain mode.
    void set_place(int16_t id);
    // Puts the place's unit for the player at the cell, facing the 8-way direction: a copy of
    // the look of unit `look_source_id`, with that name. An earlier one of the place is removed.
    // The new unit's id, also kept as the place's player unit; 0 when nothing was made.
    int32_t place_player_unit(int32_t look_source_id, int16_t x, int16_t y, int32_t direction,
                              const char* name);
    // A unit with the look of unit `source_id` at the cell, facing the direction, without a
    // script; its id, 0 when nothing was made.
    int32_t clone_unit(int32_t source_id, int16_t x, int16_t y, int32_t direction, const char* name);

    // The interior view's mode (the tutorial steps read it) and the one before the last change.
    int32_t mode = 0;
    int32_t prev_mode = 0;
    // A new mode: the ranges follow a move between play and editor, the tool left is tidied.
    void set_mode(int32_t new_mode);

    // The editor tools' further state.
    int16_t unit_cell_x = 0, unit_cell_y = 0;
    int16_t item_cell_x = 0, item_cell_y = 0, item_direction = 0;
    int32_t selected_unit = 0;
    int16_t area_start_x = 0, area_start_y = 0, area_end_x = 0, area_end_y = 0;
    uint8_t curve_kind = 0; // 0 straight, 1 Bezier
    D3DVECTOR curve_points[4] = {};
    D3DVECTOR shot_eye = {}, shot_target = {};
    uint8_t shot_flags = 0;
    // The look the editor chose for mode 6 to 11: a whole model (6, 7) or a head and body.
    int16_t look_class = 0, look_whole = 0, look_head = 0, look_body = 0;
    uint8_t snap_step = 0;
    // The curve point under the press of the curve editor while the button is held: the
    // curve's id and the point's number (1 start, 2 end, 3 and 4 the control points).
    int16_t drag_curve = 0;
    uint8_t drag_point = 0;
    int32_t drag_last_x = 0, drag_last_y = 0;

private:
    std::vector<class Light*> script_lights; // by handle - 1
    Place* place_by_key(int32_t key);
    bool in_editor_range_mode() const;
    bool is_story_scene(const char* script) const;
    // The contest's orbit rule of mode 2.
    void contest_camera();
    // The contest's two animations kept loaded, or released.
    void lock_contest_anims(bool lock);

public:
    // The editor tools' drawn guides and their remaining settings.
    // Curve editing: 1 snaps a dropped point onto the object under the mouse, 2 onto a point
    // of another curve that shows near it; 0 none.
    uint8_t curve_snap_kind = 0;
    // Decor placing: the preview follows the object under the mouse instead of the ground;
    // the height and heading a new preview starts with.
    uint8_t decor_pick_on_object = 0;
    float decor_preview_height = 0, decor_preview_yaw = 0;
    // The editor's labels, frames and light texts over the 3D view, drawn with the frame.
    void draw_area_selectors(int32_t areas);
    void draw_light_info(const class Light& light, int32_t marker_x, int32_t marker_y);
    // A decor actor drawn in the hover tint; its mesh is made its own first.
    static void tint_decor_actor(Actor* actor);
    // The item preview of mode 14 (or a member preview of mode 15) for item record `item_id`,
    // playing the animation of its first action when its model is animated.
    Actor* make_item_preview(const void* key, int32_t item_id);
    // Where member `m` of an item set placed at the cell facing `set_dir` stands and the way
    // it faces; false for a set placement letter that places nothing.
    static bool item_set_member_pose(const struct ItemSetItem& m, const class ItemInfo& info, int32_t set_dir,
                                     int32_t cell_x, int32_t cell_y, char letter, D3DVECTOR* at,
                                     int32_t* dir);
};

extern PlaceView place_view;
