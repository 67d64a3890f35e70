#pragma once
// The city view, global `city_view`: the camera over one city at a time, the player's
// restaurants and their floors inside it. It takes the frame's input (camera, screens, hot
// keys, then the handler of its mode), advances the city while it is shown and draws the
// frame, the 3D city under every interface layer.
#include "core/CallLog.h"
#include "scene/WorldObject.h"
#include "view/BaseView.h"
#include "view/CamMan.h"

#include <cstdint>
#include <string>
#include <vector>

class View3D;
class Scene;
struct ViewCamera;
class Firm;
class Floor;
class Building;
class Occupier;
class PlaceBuilding;
class City;
class Place;

// Kinds of cached data `CityView::refresh` renews.
enum : int32_t { CITY_REFRESH_WATER_REFLECTION = 0x1, CITY_REFRESH_WATER = 0x10, CITY_REFRESH_ALL = 31 };

// The modes of the view: 0-9 play, 10-25 the city editor's.
enum CityViewMode : int8_t {
    CV_MODE_CITY = 0,
    CV_MODE_INTERIOR = 1,
    CV_MODE_ITEM_PLACE = 2,
    CV_MODE_ITEM_DELETE = 3,
    CV_MODE_ITEM_MOVE = 4,
    CV_MODE_SET_PLACE = 5,
    CV_MODE_IDLE = 6,
    CV_MODE_ROOM_BUILD = 7,
    CV_MODE_ROOM_DELETE = 8,
    CV_MODE_ROOM_ADJUST = 9,
    CV_MODE_EDITOR = 10,
    CV_MODE_DECOR_PLACE = 11,
    CV_MODE_DECOR_DELETE = 12,
    CV_MODE_DECOR_SELECT = 13,
    CV_MODE_BOX_CREATE = 19,
    CV_MODE_LAST = 25,
};

// One screen's place in the input chain or in a draw pass: its name (for tests and the
// profiler) and its entry. An input entry answers whether it used the frame's input.
struct CityViewPanelInput {
    const char* name;
    bool (*detect)();
};
struct CityViewPanelDraw {
    const char* name;
    void (*disp)(uint8_t layer);
};

class CityView : public BaseView {
public:
    CityView();
    ~CityView() override;
    CityView(const CityView&) = delete;
    CityView& operator=(const CityView&) = delete;

    View3D* view3d = nullptr;                // the base's `view`, owned from init to deinit
    class AuxRenderView* aux_view = nullptr; // the auxiliary render-target view, made on first use
    // The game option that keeps the auxiliary view (no options screen sets it yet).
    uint8_t aux_view_enabled = 0;
    class ActorArray* actors = nullptr; // the shared actor array, copied at init

    // ---- the object's members
    WorldObject marker_object;            // its actor is the placement marker
    int32_t marker_actor = 0;             // that actor's slot, 0 none
    ViewCamera* default_camera = nullptr; // from the DEF_CAM tuning
    uint8_t mouse_camera_enabled = 1;     // 0 while the camera flies into a place
    uint8_t camera_option = 0;            // the in-game options' camera setting
    uint8_t camera_option_saved = 0;
    uint8_t grid_overlay_mode = 0; // 0 none, 1 the floor's cell types, 2 its second cell values
    uint8_t wall_display = 2;      // 2 the open floor's walls up, 0 down
    uint8_t lights_valid = 0;
    // The last refused edit's text (at most 400 characters, kept while a tool handler runs)
    // and its face: -1 bad, 0 so-so, 1 good.
    char edit_message[401] = {};
    int32_t edit_message_kind = 0;
    uint8_t handler_running = 0; // 1 while the handler of the mode runs
    Firm* last_selected_firm = nullptr; // the selected firm as of the last tick
    int16_t city_index = 0;             // 1-based into the city array
    int16_t selected_occupier = 0;
    int16_t open_floor = 0; // 1-based into the floor array
    int16_t selected_room = 0;
    int8_t mode = 0;
    int8_t prev_mode = 0;
    uint8_t mode7_state = 0;
    uint8_t active = 0;
    uint8_t interior_anims_locked = 0; // the three interior animations are held for this city
    uint32_t ambient_time = 0;         // ms at activation
    uint8_t* saved_clock = nullptr;    // the game clock kept while the player is inside
    uint32_t saved_sys_time = 0;
    // Whether the kept clock is given back on return. The city stands still while the player
    // is inside a place (its restaurants and guests are not run there), so its clock comes back
    // to the moment the player went in: otherwise the hours spent inside would be played again
    // in the city, their wages booked twice, and a midnight passed inside, which ends no day
    // there, would set the city's clock back by hours.
    uint8_t rewind_clock = 1;

    // Play-mode state.
    int16_t room_kind_shown = 1; // the room kind mode 7 builds, chosen in the catalogue
    int16_t place_item_type = 3;
    class Actor* place_ghost = nullptr;
    uint8_t move_single = 0, move_group = 0;
    int16_t moved_perform_group = 0;
    uint8_t saved_wall_display = 0;
    float move_value = 0;
    int16_t moved_occupier = 0;
    int16_t place_item_set = 1;
    class Actor* set_ghosts[8] = {};
    // The room tool's state as the instruction line reads it: a room chosen, being resized,
    // grabbed to be moved.
    uint8_t room_selected = 0, room_resizing = 0, room_grabbed = 0;

    // ---- what the move tool carries (filled when it lifts, read when it is put down)
    // Entry 0 is the carried item or set where it was lifted (a set also keeps its far corner
    // in carried_x2, carried_y2); entries 1 to `attachment_count` are the objects that stood
    // on it: cell, item id, direction and height above the storey.
    static constexpr int32_t MAX_ATTACHMENTS = 30;
    int16_t origin_x[MAX_ATTACHMENTS + 1] = {};
    int16_t origin_y[MAX_ATTACHMENTS + 1] = {};
    int16_t origin_item_id[MAX_ATTACHMENTS + 1] = {};
    int16_t origin_dir[MAX_ATTACHMENTS + 1] = {};
    int16_t origin_z[MAX_ATTACHMENTS + 1] = {};
    int16_t carried_x2 = 0, carried_y2 = 0;
    int16_t attachment_count = 0;
    // The attachments' previews, attachment i at i - 1.
    class Actor* attachment_actors[MAX_ATTACHMENTS] = {};

    // ---- the item and item-set placement tools (modes 2 and 5, and the move tool putting
    // down what it carries): the cell, facing and preview of what is placed, and the arrow
    // that shows the facing while a drag turns it.
    int16_t item_x = 0, item_y = 0; // the item's corner cell (lowest x and y) on the storey
    int16_t item_direction = 0;     // 0, 2, 4 or 6
    int16_t set_x = 0, set_y = 0;   // the set's corner cell
    int16_t set_direction = 0;
    uint8_t placement_allowed = 0; // the check of the last frame that ran one
    WorldObject arrow_owner;       // gives the arrow actor its type code
    class Actor* arrow_actor = nullptr;
    class ActorDef* arrow_def = nullptr;
    int8_t arrow_state = 0; // 0 not loaded, 1 loaded, -1 failed (not tried again until freed)
    float arrow_height = 0; // world height of the arrow
    static constexpr const char* ARROW_MODEL = "arrow2";
    const char* arrow_model = ARROW_MODEL; // the arrow's model name
    static constexpr const char* ARROW_PATH = "MODEL\\INTERIOR\\ITEM\\%s.AM1";
    static constexpr uint32_t TURN_DELAY_MS = 200; // a drag turns only once held longer
    static constexpr float ARROW_RAISE = 18.0f;
    static constexpr uint8_t PREVIEW_ALPHA = 150;
    bool load_direction_arrow();
    void free_direction_arrow();
    // A translucent preview of item record `item_id` keyed by `key` until its actor exists,
    // then by the actor; null when the record has no model. Deleting frees the entry.
    Actor* create_item_preview(const void* key, int32_t item_id);
    void delete_item_preview(Actor*& preview);
    // The facing a drag of (dx, dy) cells gives a single item; the current one for no
    // movement or an exact diagonal. A set turns the opposite way.
    static int16_t item_drag_direction(int32_t dx, int32_t dy, int16_t current);
    static int16_t set_drag_direction(int32_t dx, int32_t dy, int16_t current);
    // Where attachment (ox, oy cells from the carried item's old corner, extents wi x hi at
    // its new facing) lands when the item at (x, y), w x h at its new facing, turned by r.
    static void turned_attachment_cell(int32_t r, int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t w,
                                       int32_t h, int32_t wi, int32_t hi, int16_t& cx, int16_t& cy);
    // The cell of a set member (offsets mx, my; extents wi x hi at its turned facing) for the
    // set's corner (x, y) and facing d, and the set's rectangle.
    static void set_member_cell(int32_t d, int32_t x, int32_t y, int32_t mx, int32_t my, int32_t wi, int32_t hi,
                                int16_t& cx, int16_t& cy);
    static void set_rect(int32_t d, int32_t x, int32_t y, int32_t w, int32_t h, int16_t rect[4]);
    // The cell of an attachment of a carried set turned by dr (w0 x h0 the set's old extents,
    // w x h its new ones).
    static void turned_set_attachment_cell(int32_t dr, int32_t d, int32_t x, int32_t y, int32_t ox, int32_t oy,
                                           int32_t w0, int32_t h0, int32_t w, int32_t h, int16_t& cx,
                                           int16_t& cy);
    // What both tools share: the height an item of that record stands at by its placement
    // letter (an object on the surface of what lies under it, 0 over nothing), a preview set
    // at a storey point and facing, the use spots of a candidate in blue, the arrow put over
    // a point with the facing's yaw plus `extra_degrees`, and the sounds of a purchase.
    float placement_height(const Floor* storey, class ItemInfo& info, int32_t dir, int32_t x, int32_t y) const;
    void place_preview(Actor* preview, const Floor* storey, float x, float y, float z, int32_t dir);
    void draw_use_spots(const Floor* storey, const class ItemInfo& info, int32_t dir, int32_t x, int32_t y);
    void show_direction_arrow(float x, float y, int32_t dir, float extra_degrees);
    void play_placed_sounds();
    // The objects ('O' items, no linked parts) standing on item `position` of the shown
    // storey's item list, or whose corner lies in the rectangle of set `position` of its
    // set list (a chair's tableware left out): their item numbers, last listed first, at
    // most MAX_ATTACHMENTS. The count.
    int32_t collect_items_on_item(int32_t position, int32_t out[MAX_ATTACHMENTS]) const;
    int32_t collect_items_on_item_set(int32_t position, int32_t out[MAX_ATTACHMENTS]) const;

    // ---- the room tools (modes 7 to 9)
    // Mode 7: the dragged rectangle's corners in cells, and whether the storey allows it
    // (`mode7_state` says whether a drag is on).
    int16_t drag_start_x = 0, drag_end_x = 0, drag_start_y = 0, drag_end_y = 0;
    uint8_t drag_valid = 0;
    // Mode 9: the rectangle shown while resizing, the move state (0 none, 1 moving, -1 the
    // room may not move), the turn of a moved room and the cell the left button went down on.
    int16_t edit_x1 = 0, edit_x2 = 0, edit_y1 = 0, edit_y2 = 0;
    int8_t room_move_state = 0;
    int8_t room_move_dir = 0;
    int16_t grab_x = 0, grab_y = 0;
    // Mode 9's fields but the grab cell back to none.
    void clear_room_edit();
    // The edit rectangle while corner (gx, gy) of the room's wall lines x1..x2, y1..y2 is
    // dragged to (cx, cy): the opposite corner stays, the dragged one never passes it.
    // False when (gx, gy) is no corner.
    static bool drag_room_corner(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t gx, int32_t gy,
                                 int32_t cx, int32_t cy, int16_t out[4]);
    // The rectangle (x1, y1)-(x2, y2) turned by direction `dir` about cell (cx, cy) and
    // truncated to cells, smaller corner first; `matrix` receives the turn.
    static void turn_room_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy,
                               int32_t dir, int16_t out[4], struct D3DMATRIX* matrix);
    // The outline's blinking alpha at `ms` on the frame clock: 0 to 200.
    static int32_t room_blink(uint32_t ms);

    // Editor state (the city editor's tools read these).
    float raise_radius = 256.0f, flatten_radius = 256.0f;
    void* editor_lane_model = nullptr;
    float rect_grid_step = 256.0f, rect_height = -200.0f;
    int16_t land_brush = 1, land_layer = -1;
    float block_grid_step = 256.0f, storey_height = 160.0f;
    int16_t street_light_model = 1;
    uint8_t curve_markers = 1;
    int32_t editor_settings[19] = {1, 2, 0, 3, 2, 0, 1, 1, 2, 1, 2, 3, 3, 0, 100, 4, 0, 0, 0};
    float normal_length = 1.0f;

    // ---- the city editor's decor modes (11 to 13) and terrain tools
    // Mode 11's placement preview: an actor of code 41 of the placement model
    // (`city_edit_state.city_placement_model`, which the editor's commands choose), made at the
    // placement height and yaw; the commands that turn or lift it find it here.
    class Actor* decor_ghost = nullptr;
    uint8_t decor_pick_on_meshes = 0; // the preview follows the mesh under the mouse
    class Actor* decor_hover_actor = nullptr; // mode 12's tinted decor actor
    // False (and the pointer cleared) once no decor of the city shows that actor any more.
    bool decor_hover_is_live();
    uint8_t raise_circular = 0, flatten_circular = 0;
    int32_t raise_last_y = 0; // the mouse's height on the screen as the raise last took it
    uint8_t flatten_found = 0;
    float flatten_height = 0;
    float rect_start[2] = {}, rect_end[2] = {};
    uint8_t rect_active = 0;
    void terrain_raise_tool();
    void terrain_flatten_tool();
    void land_texture_tool();
    void rect_select_tool();
    // A ring of 32 lines of that radius around (x, y) at height z.
    void draw_circle(float x, float y, float z, float radius, const uint8_t rgba[4]);
    // Mode 11's preview recreated with `model`'s mesh where the old one stood (same yaw, scale
    // and owner datum); none when the model has no mesh.
    void replace_decor_ghost(class DecorInfo* model);
    void delete_decor_ghost();

    // ---- the city-editing modes 19 to 25
    uint8_t box_state = 0; // 0 idle, 1 the ground rectangle, 2 the height
    float box_first[3] = {}, box_second[2] = {}, box_height = 0;
    int16_t selected_plane = 0; // 1-based into the city's boundary planes, 0 none
    void box_select_mode();
    void emitter_edit_mode();
    void emitter_select_mode();
    void plane_mode();
    void light_info_mode();
    void normals_mode();

    // ---- the block, street-light and highlight tools
    uint8_t block_state = 0; // 0 idle, 1 the ground rectangle, 2 the height
    float block_first[3] = {}, block_second[2] = {}, block_height = 0;
    uint8_t block_single_face = 0, block_preview_build = 0, block_eight_dirs = 0;
    class BldgMesh* block_quads = nullptr;     // made on first use
    class ActorDef* block_preview_def = nullptr; // the quads built, owned
    class Actor* block_preview = nullptr;
    float street_light_angle = 0;
    class Actor* street_light_preview = nullptr;
    float street_light_grid = 0;
    uint8_t street_light_pick_on_meshes = 0;
    int32_t highlighted_actor = 0; // its slot, 0 none
    void building_block_tool();
    void street_light_place_tool();
    void street_light_delete_tool();
    void pick_highlight_tool();
    // The face a single-face block builds (0 to 7) for the view's direction, -1 none.
    int32_t block_face_choice();
    // Walls of the ordered block (x1, y1, z1)-(x2, y2) up to `top` added to the quad list.
    void add_block_walls(float x1, float y1, float z1, float x2, float y2, float top, int32_t face);
    void discard_block_preview();

    // ---- the curve tools
    float curve_points[4][3] = {};
    int8_t curve_point_count = 0;
    uint8_t curve_kind = 0; // 0 straight, 1 cubic
    uint8_t curve_hit_number = 0;
    struct CurvePoint* dragged_point = nullptr;
    class Curve* dragged_curve = nullptr;
    uint8_t curve_snap_mode = 0; // 0 none, 1 onto the mesh under the mouse, 2 onto a curve's end
    uint8_t curve_axis_mode = 1; // 0 facing the camera, 1 ground, 2 x = const, 3 y = const
    void curve_create_tool();
    void curve_point_tool();
    // Every editor tool's actors and gestures dropped (the view's release).
    void free_editor_tools();
    // The per-frame tool an editor picks to run after the handler of an editor mode (10 to 25);
    // none at start.
    enum EditorTool : uint8_t {
        TOOL_NONE,
        TOOL_TERRAIN_RAISE,
        TOOL_TERRAIN_FLATTEN,
        TOOL_LAND_TEXTURE,
        TOOL_RECT_SELECT,
        TOOL_BUILDING_BLOCK,
        TOOL_STREET_LIGHT_PLACE,
        TOOL_STREET_LIGHT_DELETE,
        TOOL_PICK_HIGHLIGHT,
        TOOL_CURVE_CREATE,
        TOOL_CURVE_POINTS,
    };
    uint8_t editor_tool = TOOL_NONE;
    void run_editor_tool();

    // The shown city and the selected firm as the accessors answer them (kept with
    // `city_index` and `selected_occupier`).
    City* shown_city = nullptr;
    Firm* selected_firm = nullptr;
    Firm* cached_selected_firm = nullptr; // renewed every tick

    // The flight into a restaurant and the contest hand-over that the shell's tick drives.
    uint8_t flight_active = 0;
    uint8_t zoom_done = 0;
    uint32_t flight_start = 0; // real ms
    uint8_t contest_pending = 0;
    PlaceBuilding* contest_building = nullptr;
    uint8_t entered = 0;
    PlaceBuilding* entered_place_building = nullptr; // the place building last double-clicked
    CamMan camera_manager; // the base's `cam_man` from init to deinit

    // What the tutorial steps read: the spot (cell) selected on the open storey and what the
    // 3D view has under the mouse.
    int32_t selected_x = 0, selected_y = 0;
    struct Pick {
        Firm* firm = nullptr;
        uint8_t on_floor = 0;
        int32_t cell_x = 0, cell_y = 0;
    };
    Pick under_mouse;
    uint8_t draws_deferred = 0; // the 3D view is drawn after the interface
    int16_t last_added_firm = 0;
    float camera_position[3] = {};
    void get_camera_position(float out[3]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = camera_position[i];
    }
    uint8_t camera_control = 0; // the scripts' unit clicks are taken in the city view
    // By decor object type: shown beside the selected restaurant (1, every type at start) or
    // hidden there by the city editor (0).
    uint8_t type_visible[256] = {};

    // ---- tuning read once
    static inline float near_clip = 0, far_clip = 0, editor_near_clip = 0, editor_far_clip = 0;
    static inline uint8_t clip_read = 0;
    struct MouseLimits {
        float scoffset[2], min_vdir[2], max_vdir[2], min_dist[2], max_dist[2];
        bool bound_eye[2];
        float perspfld;
    };
    static inline MouseLimits mouse_limits = {};
    static inline uint8_t mouse_limits_read = 0;

    // ---- object, settings, activation
    void init();
    void deinit();
    void activate();
    void deactivate(int32_t force, int32_t unload_map);
    void set_city(int16_t index);
    int32_t set_city_by_name(const char* name);
    void prepare_city(City* city);
    void save_clock();
    bool restore_clock();
    void push_camera_option(uint8_t value) {
        camera_option_saved = camera_option;
        camera_option = value;
    }
    void pop_camera_option() { camera_option = camera_option_saved; }
    // The city at `city_index` in the city array (null when out of range or empty); a view
    // given no index shows `shown_city`.
    City* get_city() const;
    // The distance of the 3D view's camera from its target, 0 without a view.
    float get_camera_distance() const;
    Scene* get_scene() override;
    // The open storey of the selected restaurant, null when none is open.
    Floor* get_place() const override;
    Floor* get_open_floor() const;
    // The occupier at `selected_occupier` when it is a restaurant; a view given no occupier
    // answers `selected_firm`.
    Firm* get_selected_firm() const;
    Building* get_selected_building() const;
    void lights_changed() override {
        lights_valid = 0;
        refresh(1);
    }
    // The 3D view's clear colour: the sky along the view direction.
    static void background_colour_hook(View3D* view, uint8_t rgba[4]);

    // ---- modes
    void set_mode(int32_t new_mode);
    void update_tool_cursor();
    void show_walker_emitter_info(int16_t emitter_id);
    void show_building_info(int16_t occupier_id);
    static std::string walker_emitter_info_text(int16_t emitter_id);
    static std::string building_info_text(int16_t occupier_id);
    // The mode handlers, one a mode.
    void run_mode_handler();
    void run_handler_of_mode();
    void process_city_mode();
    void process_interior_mode();
    // The building of the shown city whose walls hold a picked point: a building's walls are
    // the city's own geometry, which picks as no actor, and a decor standing inside is picked
    // through them.
    Building* building_at_point(const float point[3]) const;
    // The building a click at a screen point means: the one holding the picked point, else the
    // one whose box the sight line enters first before what it picked (or at all, when nothing
    // was picked).
    Building* building_under(int32_t sx, int32_t sy, const class Plane* picked, const float point[3]) const;
    // Mode 1's panels: the item detail layout (1 to 3) of an item's class and type, this value
    // for the performer panel, 0 for none.
    static constexpr int32_t ITEM_PANEL_PERFORMER = 4;
    static int32_t item_panel_layout(int32_t item_class, int32_t item_type);
    bool open_dish_recipe(const class Item* item);
    bool open_item_panel(class Item* item);
    bool open_unit_panel(class Unit* unit);
    // One frame of mode 2: the recno of the item placed in this frame, else 0.
    int16_t process_add_item();
    void process_delete_item();
    void process_move_item();
    // One frame of mode 5: 1 in the frame that placed the set, else 0.
    int16_t process_add_item_set();
    void process_idle_mode();
    void process_add_room();
    void process_delete_room();
    void process_edit_room();
    void process_decor_place_mode();
    void process_decor_delete_mode();
    void process_decor_select_mode();
    void process_box_create_mode();
    void process_editor_tool_mode(); // 20 to 25

    // ---- input, selection, camera framing
    void process();
    int32_t process_hotkeys();
    // The developer's keys; true when the frame's key was one of them.
    bool process_developer_key();
    void select_occupier(int32_t occupier_id, int32_t floor_no);
    void show_occupier(int32_t occupier_id);
    int32_t select_firm_by_name(const char* name, int32_t floor_no);
    void select_room(int32_t room_id);
    void release_building_actors();
    void focus_on_occupier(int32_t occupier_id, bool immediate, bool search);
    // Sends the camera's target to that ground point of the city (clamped to the city): a glide,
    // or a jump when `jump` is set.
    void move_camera_to(float world_x, float world_y, bool jump);
    void goto_default_camera(bool immediate);
    void goto_city_overview(bool immediate);
    void set_camera_angles(float heading, float pitch, bool immediate);
    int32_t stop_camera_follow(bool keep = false);
    // A filled rectangle on the ground overlay, centred at (cx, cy) on ground height z, turned by `angle`
    // (radians), `width` x `height` world units, colour R, G, B, A bytes.
    void draw_ground_rect(float cx, float cy, float z, float angle, float width, float height,
                          const uint8_t rgba[4]);
    void limit_camera(ViewCamera* camera) override;
    bool is_close_to_selected_firm() const;
    bool pick_floor_cell(int32_t sx, int32_t sy, int16_t* cell_x, int16_t* cell_y, int16_t floor_no,
                         Firm* firm);
    bool pick_wall_edge(int32_t sx, int32_t sy, int16_t* cell_x, int16_t* cell_y, uint8_t* direction,
                        int16_t item_class, int16_t floor_no, Firm* firm);
    void close_all_panels(bool close_restaurant_list, bool close_mini_map, bool close_dialogs);
    // The item type (of `item_res`) whose actor lies under the screen point, 0 none.
    int32_t pick_item_type(int32_t x, int32_t y);
    // The chain of screens and the draw passes, in their order.
    static std::vector<CityViewPanelInput>& input_chain();
    static std::vector<CityViewPanelInput>& panel_chain();
    static std::vector<CityViewPanelDraw>& draw_pass(char pass);
    // The month's summary, its research report or the chapter's board is up: each holds the
    // clock, so the script's dialogues (which only run with the clock) wait under them and
    // take no input until they close.
    static bool clock_boards_up();

    // ---- world tick and drawing
    void process_world();
    void render_ordered();
    void render();
    void render_hook() {}
    void prepare_frame();

    // ---- what the city's drawing fills in
    void check_terrain(City* city);
    void check_old_terrain(City* city);
    void pre_render();
    void build_place_floor();
    void build_firm_floors();
    void update_city_overlay(City* city);
    void draw_city_extras(City* city);
    bool wants_rating_overlay();
    void draw_rating_overlay(uint8_t layers);
    void free_city_sectors();
    void create_decor_actors(City* city);
    void create_decor_actor(int32_t decor_id);
    // Throws away the cached 3D data of the flag bits (1 storey planes, 8 floor sectors, 0x10
    // old-terrain planes, 0x20 extras, 0x80 city sectors), in that order; nothing without a city.
    void refresh(int32_t kinds);
    void drop_floor_planes();
    void drop_terrain_planes(City* city);
    void refresh_extras() {}
    // A placement or edit message and its kind (-1 refusal, 0 so-so, 1 confirmation) for the
    // instruction line; kept only while a tool handler runs.
    void set_edit_message(const char* text, int32_t kind);
    void clear_edit_message() { edit_message[0] = 0; }
    // The instruction line's text and face for the current state; empty when none.
    std::string instruction_text(int32_t* face);
    // Height of the band for a text of `lines` lines.
    static int32_t instruction_band_height(int32_t lines);
    // The interior edit mode the floor rules ask about: the view's mode (2 and 5 buy furniture).
    int32_t get_edit_mode() const { return mode; }
    bool can_show_instruction_line();
    void draw_instruction_line(uint8_t layers);

    // ---- the tools' one-frame shapes (the scene's overlay plane); nothing without a city.
    // Colours are R, G, B, A bytes.
    void add_overlay_triangle(const struct D3DVECTOR& a, const struct D3DVECTOR& b, const struct D3DVECTOR& c,
                              const uint8_t rgba[4]);
    // Cells x1..x2, y1..y2 of the floor at height z, in the floor's world frame.
    void draw_cell_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t rgba[4], const Floor* floor,
                        int16_t z);
    void add_overlay_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t rgba[4], int16_t z);
    void add_overlay_rotated_rect(float x, float y, float z, float width, float depth, float angle,
                                  const uint8_t rgba[4]);
    // One colour a face: y1, x2, y2, x1, top, bottom.
    void add_overlay_box(float x1, float y1, float z1, float x2, float y2, float z2, const uint8_t colours[6][4]);
    void draw_wire_box(float x1, float y1, float z1, float x2, float y2, float z2, const uint8_t rgba[4]);
    void add_overlay_sphere(float cx, float cy, float cz, float r, const uint8_t rgba[4]);
    void add_overlay_beam(float cx, float cy, float r);
    void remove_marker();
    Sector* get_sector(int16_t room_id) override;

    // ---- sectors of the city's actors and of the opened storey
    // The clusters grow up to this extent in x and y (about 14 cells); the old terrain's grid
    // has one sector per block of GRID_BLOCK x GRID_BLOCK cells.
    static constexpr float MAX_CLUSTER_EXTENT = 3635.2f;
    static constexpr int32_t GRID_BLOCK = 14;
    // A room of this kind lies open on its floor and shares the floor's sector.
    static constexpr int16_t SHARED_ROOM_KIND = 4;
    // The sector an outdoor actor of the city belongs in, by its position or by the centre of
    // its bounding sphere; a cluster grows, or a new one is made, when none holds it.
    Sector* find_actor_sector(City* city, Actor* actor, bool by_position);
    Sector* find_cluster_sector(City* city, const struct BoundBox& box);
    // How much a sector's box grows by the merge (a share of its volume).
    static float cluster_growth(const struct BoundBox& sector_box, const struct BoundBox& merged_box);
    Sector* find_point_sector(City* city, const struct D3DVECTOR& p);
    void free_city_sectors(City* city);
    void build_floor_sectors();
    void build_floor_outer_sector(Floor* floor, const struct BoundBox& box);
    void free_floor_sectors();
    // Every actor of the sector deleted (detached from any parent node first), then the sector.
    void remove_sector_actors(Sector* sector);
    void remove_sector(Sector* sector);

    // ---- the opened storey's planes: floor surfaces, room floors, reflections, walls and
    // wall tops, built when the shown floor's sector has no plane
    static constexpr float WALL_HEIGHT = 160.0f;
    static constexpr int32_t MAX_PLANE_VERTICES = 65535; // faces index with 16 bits
    // A storey refused for passing the index range; it is not built again until refreshed.
    Floor* storey_refused = nullptr;
    void build_storey_geometry();
    void build_floor_surfaces();
    void build_floor_grid(Floor* floor);
    void build_room_floor(class Room* room);
    // The floor texture shown at a cell, 0 where the cell has no floor.
    static int16_t get_cell_floor_texture(const Floor* floor, int32_t x, int32_t y);
    void build_walls();
    // d: 0 faces toward y - 1, 2 toward x + 1, 4 toward y + 1, 6 toward x - 1.
    void scan_wall_faces(Floor* floor, int32_t d);
    void add_wall_strip(Floor* floor, int32_t d, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // 0 no face, 1 a face into a walled room, 1 or 2 in two-cell stripes outside rooms.
    static int32_t get_wall_face_kind(const Floor* floor, int32_t x, int32_t y, int32_t d);
    void build_wall_caps();
    void add_wall_cap_quads(Floor* floor, int32_t material);
    // The static plane of a storey or room sector, null when the sector has none.
    static class Plane* storey_plane(Sector* sector);
    static void finish_storey_plane(class Plane* plane);

    // ---- actors of the city's objects
    Actor* add_city_actor(class ActorDef* model, WorldObject* owner, int32_t code);
    Actor* create_item_actor(class ActorDef* model, int32_t unused, class Item* item, Firm* firm);
    Actor* create_car_actor(class ActorDef* model, class Car* car, int32_t part);
    Actor* create_walker_actor(class ActorDef* model, class Walker* walker, int32_t part);
    Actor* create_street_light_actor(class ActorDef* model, class StreetLight* light, int32_t part);
    Actor* create_traffic_light_actor(class ActorDef* model, class TrafficLight* light);
    Actor* add_decor_actor(class ActorDef* model, class Decor* decor);
    Actor* create_decor_actor(class Decor* decor);
    // A marked decor is tinted see-through red; its texture replacements are applied.
    static void finish_decor_actor(Actor* actor, const class Decor* decor);
    Actor* create_road_actor(class ActorDef* model, class RoadPiece* piece);
    Actor* create_upgrade_item_actor(class ActorDef* model, Building* building, int32_t level, bool indoor);
    Actor* create_place_building_actor(class ActorDef* model, PlaceBuilding* building);
    // Steps of the drawn-actor callback: a car follows the slope of the ground, a walker's
    // body takes its walker's place and heading.
    void tilt_car_actor(class Car* car);
    void place_walker_actor(Actor* actor, class Walker* walker);
    // Decor whose model is a tree receives no shadows (the first 64 letters decide).
    static bool receives_decor_shadows(const char* model_name);
    // The entrance door at its cells on the restaurant's ground storey.
    void place_door(Actor* actor, const class Item* item, const Firm* firm);
    // The turn of the eight item directions.
    static const struct D3DMATRIX* direction_matrix(int32_t dir);

    // ---- the frame's pass over the city's objects
    void update_items();
    void update_decor();
    void update_street_lights();
    void update_traffic_lights();
    void update_buildings();
    void update_place_buildings();
    void update_units();
    void update_cars();
    void update_walkers();
    void update_roads();
    void light_item(class Item* item, Floor* shown);
    // The storey level an upgrade stands on, by its position kind and the building's storeys.
    static int32_t upgrade_level(int32_t position_kind, int32_t storeys);
    bool shows_upgrade(const Building* building, int32_t level, bool indoor) const;
    // An actor not seen last frame waits for its turn: item n of the list moves when
    // (n + frame count) is a multiple of the step.
    static bool skips_unseen(const Actor* actor, int32_t n, uint32_t step);
    static class ActorDef* walker_body_model(const class Walker* walker);
    Actor* update_walker_head(class Walker* walker, Actor* body);
    // The body bone a walker's head hangs from: bone id 1, else the tuned head bone.
    static int32_t head_bone_of(const Actor* body);
    void pose_walker_body(Actor* body);
    // The body plane a walker's pose goes to: the level of detail the view draws it at.
    class Plane* walker_pose_plane(const Actor* body) const;
    int32_t walker_pose_level(const Actor* body) const;
    // The opened storey's items have had their lighting applied.
    uint8_t floor_lights_done = 0;
    // Shows the decor outside the editor modes too (nothing sets it in play).
    static inline uint8_t decor_pass_enabled = 0;
    void redraw_effect(class WorldObject* object);
    void clear_light_cache();

    // The shell's countdown of frames without hot keys after a long wait.
    static inline uint8_t hotkey_wait_frames = 0;

    // The saved section: the camera (the move's target while a camera move runs), the city,
    // the selected occupier, the open floor, the selected room and the wall display. Reading
    // stops any move and opens mode 1 when a floor is open, else mode 0; an id naming nothing
    // is refused.
    int32_t write_save(class File* file);
    int32_t read_save(class File* file);

    // Live cell refresh is the grid overlay's: while the open floor's cells are shown coloured,
    // every write to them refreshes the view by itself, so an editor that changes a floor's
    // texture need not throw the storey's planes away again. `init` turns the overlay off and
    // play never turns it on (a developer display).
    bool live_cell_refresh() const { return grid_overlay_mode != 0; }

private:
    void apply_camera(ViewCamera& camera, bool immediate);
    void leave_mode(int32_t old_mode);
    void enter_mode(int32_t new_mode);
    void lock_interior_anims(bool lock);
    bool world_gets_input(bool handled);
};

extern CityView city_view;
// The story chef who went along into the last place entered (`unit_array` number), 0 none.
extern int16_t visiting_chef;
