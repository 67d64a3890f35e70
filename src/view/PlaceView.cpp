#include "view/PlaceView.h"

#include "screens/build/BIngreIn.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "game/Game.h"
#include "game/Help.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "core/File.h"
#include "interior/Place.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"
#include "view/CinematicsPanel.h"
#include "audio/SoundMan.h"
#include "audio/Video.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "people/UnitPlayer.h"
#include "unit/UnitArray.h"
#include "contest/TileGameIn.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "render/Light.h"
#include "render/TransformNode.h"
#include "scene/Sector.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/PlaceNameRes.h"
#include "view/PlaceViewPlace.h"

#include <cstring>
#include <strings.h>

namespace {
constexpr int32_t KEY_ESCAPE = 27;
constexpr int8_t MUSIC_STOP = 1, MUSIC_ADVENTURE = 5, MUSIC_CONTEST = 6;
constexpr float EDITOR_NEAR = 1.0f, EDITOR_FAR = 2000.0f;
// The story animations a skip lets go; the last two only when the table marks them as kind 2.
constexpr const char* STORY_ANIMS[] = {"INTRO", "ENDING", "ENDING2"};
constexpr const char* CONTEST_ANIMS[] = {"ChefCook", "ChefCont"};
constexpr int16_t STORY_ANIM_KIND = 2;

bool in_editor_range(int32_t m) {
    return m >= PV_MODE_EDITOR;
}

// The bare file name of a script path, after its last folder separator.
const char* bare_name(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    return name;
}

// The game's kind of kept-loaded animation that a scene or a contest holds.
constexpr int32_t KEPT_ANIM_KIND = 1;

// Lets go of an animation kept loaded by name: out of the game's kept list, then out of its
// set; `kind_checked` keeps one whose set is of another kind.
void release_anim(const char* name, bool kind_checked) {
    int32_t set = 0, index = 0;
    if (!animation_res.find_anim(name, &set, &index, false)) return;
    AnimationSet* s = animation_res.get_set(set);
    if (!s || (kind_checked && s->kind != STORY_ANIM_KIND)) return;
    cur_game.unlock_actor_anims(KEPT_ANIM_KIND, set, index);
    s->release_anim(index);
}
// The contest's registration, cooking, score and result screens and its five mini-games.
void close_contest_screens() {
    cook_cont_reg_panel.close();
    cook_cont_cs_panel.close();
    cook_cont_score_broad.close();
    cook_cont_win_lose_panel.close();
    cc_mini_game1_panel.close();
    cc_mini_game2_panel.close();
    cc_mini_game3_panel.close();
    cc_mini_game4_panel.close();
    cc_mini_game5_panel.close();
}
} // namespace

void PlaceView::init() {
    deinit();
    view3d = new View3D;
    view3d->init();
    own_scene = new Scene;
    own_scene->init();
    view3d->set_scene(own_scene);
    view = view3d; // the base's picks and actors look through it
    camera_manager.init();
    cam_man = &camera_manager;
    view3d->shadow_camera_hook = shadow_camera_hook;
    view3d->shadow_light_filter = shadows_enabled_hook;
    ViewCamera camera;
    camera.init();
    camera.distance = 100.0f;
    camera.fov_factor = camera.ortho_scale = 1.0f;
    view3d->set_camera(&camera);
    view3d->set_viewport(&vga_buf, &vga_buf_back, cur_display_mode.view_x1, cur_display_mode.view_y1,
                         cur_display_mode.view_x2, cur_display_mode.view_y2);
    view3d->set_ranges(1.0f, 3000.0f, 3000.0f);
    // The editor tools start on their first area, item, set and light kind.
    current_area = item_number = item_set_number = 1;
    light_kind = 1;
    selected_light = -1;
    show_curves = 1;
    curve_drag_axis = 1;
    curve_dragging = 0;
}

void PlaceView::deinit() {
    if (view3d) view3d->deinit();
    delete view3d;
    view3d = nullptr;
    view = nullptr;
    camera_manager.deinit();
    cam_man = nullptr;
    delete own_scene;
    own_scene = nullptr;
}

void PlaceView::load_floor_map(const char* path, int32_t refresh_grid) {
    Place* place = get_place();
    if (!place) return;
    // A floor map that a place's script names but the game lacks is reported, and the place
    // keeps its grid: the scene goes on instead of the whole game ending on it.
    if (!misc.is_file_exist(path)) {
        error_report.show("Error opening file %s.", path);
        return;
    }
    File file;
    if (!file.file_open(path)) return;
    place->read_floor_map(&file);
    file.file_close();
    if (refresh_grid) refresh(1);
}

Scene* PlaceView::get_scene() {
    // A place that keeps no scene of its own is drawn in the view's own. The 3D view is pointed
    // at the answer, so it never keeps the scene of a place that has since been released.
    Place* place = get_place();
    Scene* scene = place ? place_access::scene_of(place) : nullptr;
    if (!scene) scene = own_scene;
    if (!scene) return BaseView::get_scene();
    if (view3d && view3d->scene != scene) view3d->set_scene(scene);
    return scene;
}

Place* PlaceView::get_place() const {
    if (place_id == 0) return shown_place;
    Floor* floor = floor_array.get_floor(place_id);
    return floor ? floor->as_place() : nullptr;
}

void PlaceView::set_place(int16_t id) {
    set_mode(PV_MODE_PLAIN);
    place_id = id;
    shown_place = nullptr;
    if (Place* place = get_place()) {
        if (place_access::reloads_script(place)) empty_place(place);
    }
    get_scene();
    refresh(15);
}

int16_t PlaceView::enter_place_by_name(const char* name, bool report_missing) {
    if (!name) return 0;
    const int32_t name_no = place_name_res.find(name);
    // A name the table lacks would match every place without a name: nothing is shown.
    if (name_no == 0) {
        if (report_missing) error_report.show("There is no place named \"%s\".", name);
        return 0;
    }
    for (int32_t c = city_array.size(); c >= 1; --c) {
        City* city = city_array.get_city(c);
        if (!city) continue;
        for (int32_t b = city->get_place_building_count(); b >= 1; --b) {
            PlaceBuilding* building = city->get_place_building(b);
            Place* place = building ? building->get_place() : nullptr;
            if (!place || place->name_id != name_no) continue;
            set_place(place->recno);
            return place->recno;
        }
    }
    if (report_missing) error_report.show("No place of this game is named \"%s\".", name);
    return 0;
}

int32_t PlaceView::place_player_unit(int32_t look_source_id, int16_t x, int16_t y, int32_t direction,
                                     const char* name) {
    Place* place = get_place();
    if (!place) return 0;
    if (place->player_unit_id) del_unit(place->player_unit_id);
    place->player_unit_id = clone_unit(look_source_id, x, y, direction, name);
    // The avatar stands for the staff member it copies (the visiting chef), or for whom the
    // avatar it copies stood.
    Unit* source = unit_array.get_unit(look_source_id);
    Unit* avatar = unit_array.get_unit(place->player_unit_id);
    if (UnitPlayer* player = avatar ? avatar->as_player() : nullptr; player && source) {
        if (const UnitPlayer* was = source->as_player())
            player->staff_link = was->staff_link;
        else if (source->as_staff())
            player->staff_link = source->recno;
    }
    return place->player_unit_id;
}

void PlaceView::set_mode(int32_t new_mode) {
    if (new_mode == mode) return;
    const int32_t left = mode;
    prev_mode = mode;
    mode = new_mode;
    if (view3d) {
        if (in_editor_range(left) != in_editor_range(new_mode))
            view3d->set_ranges(EDITOR_NEAR, EDITOR_FAR, EDITOR_FAR);
        view3d->invalidate();
    }
    switch (left) {
    case PV_MODE_CONTEST:
        close_contest_screens();
        break;
    case PV_MODE_AREAS:
        area_dragging = 0;
        break;
    case PV_MODE_PLACE_ITEM:
        delete_actor(item_preview);
        item_preview = nullptr;
        break;
    case PV_MODE_PLACE_ITEM_SET:
        for (Actor*& a : set_previews) {
            delete_actor(a);
            a = nullptr;
        }
        break;
    case PV_MODE_SELECT_LIGHT:
        selected_light = -1;
        break;
    case PV_MODE_ADD_CURVE:
        curve_point_count = 0;
        break;
    case PV_MODE_EDIT_CURVES:
        curve_dragging = 0;
        drag_curve = 0;
        drag_point = 0;
        break;
    case PV_MODE_PLACE_DECOR:
        delete_actor(decor_preview);
        decor_preview = nullptr;
        if (decor_model) decor_info_array.release(decor_model);
        decor_model = nullptr;
        break;
    case PV_MODE_DELETE_DECOR:
        delete_actor(hovered_decor);
        hovered_decor = nullptr;
        break;
    case PV_MODE_SELECT_DECOR:
        if (Place* place = get_place())
            for (int32_t n = place->decor_ids.count; n >= 1; --n) {
                Decor* decor = get_decor(n);
                if (!decor || !decor->selected) continue;
                decor->selected = 0;
                delete_actor(decor->actor_id);
                decor->actor_id = 0;
            }
        break;
    default:
        break;
    }
    if (new_mode == PV_MODE_ADD_CURVE) show_curves = 1;
}

void PlaceView::refresh(int32_t kinds) {
    if (kinds & 1) drop_floor_overlay();
    if (kinds & 8) clear_sector_actors();
}

void PlaceView::clear_sector_actors() {
    Sector* first = get_sector(0);
    if (!first) return;
    for (Actor* a = first->actor_head; a; a = a->sector_next)
        if (a->root && a->root->parent) a->root->detach();
    while (Actor* a = first->actor_head) {
        delete_actor(a);
        // An actor the shared array does not hold still leaves the sector.
        if (first->actor_head == a) first->remove_actor(a);
    }
}

void PlaceView::release_previews() {
    delete_actor(item_preview);
    item_preview = nullptr;
    for (Actor*& a : set_previews) {
        delete_actor(a);
        a = nullptr;
    }
    delete_actor(decor_preview);
    decor_preview = nullptr;
    hovered_decor = nullptr;
}

void PlaceView::activate() {
    option_menu.forbid_save();
    option_menu.enter_interior();
    music_cue_time = Misc::get_time();
    Place* place = get_place();
    if (place && place->is_contest_active())
        sound_man.play_music(MUSIC_CONTEST);
    else if (is_intro_scene())
        sound_man.play_music(MUSIC_STOP);
    else
        sound_man.play_music(MUSIC_ADVENTURE);
    if (mode == PV_MODE_CONTEST) lock_contest_anims(true);
    input_hold_frames = ACTIVATE_HOLD_FRAMES;
    if (Scene* scene = view3d ? get_scene() : nullptr) {
        Light* light = scene->add_light();
        light->init(KEY_LIGHT_KIND);
        light->intensity = KEY_LIGHT_BRIGHTNESS;
        light->heading = KEY_LIGHT_H_DIR;
        light->tilt = KEY_LIGHT_V_DIR;
        light->set_changed();
    }
}

void PlaceView::deactivate() {
    if (mode < PV_MODE_CONTEST)
        set_mode(PV_MODE_PLAIN);
    else if (mode > PV_MODE_CONTEST)
        set_mode(PV_MODE_EDITOR);
    clear_sector_actors();
    option_menu.allow_save();
    option_menu.leave_interior();
    if (Place* place = get_place()) empty_place(place);
    if (mode == PV_MODE_CONTEST) lock_contest_anims(false);
    tile_game_panel.finish_won();
}

void PlaceView::lock_contest_anims(bool lock) {
    for (const char* name : CONTEST_ANIMS) {
        if (!lock) {
            release_anim(name, false);
            continue;
        }
        // Loaded now, a contest's animations stay in the game's kept list until it ends.
        int32_t set = 0, index = 0;
        if (animation_res.find_anim(name, &set, &index, true)) cur_game.lock_actor_anims(KEPT_ANIM_KIND, set, index);
    }
}

bool PlaceView::is_story_scene(const char* script) const {
    const Place* place = get_place();
    if (!place || place->name_id == 0) return false;
    if (place->name_id != place_name_res.find("Intro")) return false;
    return strcasecmp(bare_name(place_access::script_of(place)), script) == 0;
}

bool PlaceView::is_intro_scene() const {
    return is_story_scene("Intro.txt");
}

bool PlaceView::is_ending_scene() const {
    return is_story_scene("Ending.txt");
}

bool PlaceView::is_epilogue_scene() const {
    return is_story_scene("S2_016-EPILOGUE.txt");
}

bool PlaceView::can_skip_scene() const {
    if (video_player.reader) return false;
    Place* place = get_place();
    return !(place && place->cook_contest && place->cook_contest->get_desc());
}

int32_t PlaceView::handle_escape() {
    if (input_hold_frames > 0) return 0;
    const bool escape = input_device.event_char == KEY_ESCAPE;
    if (!escape && input_device.get_press_count(0) <= 0) return 0;
    if (is_intro_scene() || is_ending_scene() || is_epilogue_scene()) {
        if (!can_skip_scene()) return 0;
        release_anim(STORY_ANIMS[0], false);
        release_anim(STORY_ANIMS[1], true);
        release_anim(STORY_ANIMS[2], true);
        exit_to_city();
        return 1;
    }
    if (!escape) return 0;
    if (game_option_menu.is_visible()) {
        game_option_menu.restore_options();
        game_option_menu.close();
    } else if (game_option_ex.is_visible()) {
        game_option_ex.close();
    } else if (!option_menu.is_visible() && !(get_place() && get_place()->is_contest_active())) {
        // Without a place (its floor map or script could not be read) the menu is still the
        // way out: nothing else would answer in the empty view.
        option_menu.load_textures();
        option_menu.open();
        return 1;
    }
    return 0;
}

void PlaceView::exit_to_city() {
    const bool last_scene = is_ending_scene() || is_epilogue_scene();
    close_panels();
    set_mode(PV_MODE_PLAIN);
    sys.set_mode(VIEW_MODE_CITY, 1);
    if (last_scene) {
        main_menu.close();
        credits_screen.open();
    }
}

void PlaceView::close_panels() {
    buy_ingredients_panel.close();
    close_contest_screens();
    tile_game_panel.close();
    cinematics_panel.close();
    dialog_system.del_all_dialog();
    rt_popup_window.state &= uint8_t(~PopUpWin::OPEN);
    rt_popup_window_2.state &= uint8_t(~PopUpWin::OPEN);
}

void PlaceView::clear_place() {
    Place* place = get_place();
    if (!place) return;
    empty_place(place);
    if (show_floor_cells) refresh(1);
}

void PlaceView::empty_place(Place* place) {
    place_access::clear(place);
    // The lights the place's script added go with the rest of what it built: its script adds
    // them again when it runs anew, and a light left behind would shine once more each visit.
    for (int32_t handle = 1; handle <= int32_t(script_lights.size()); ++handle)
        del_light(handle);
    script_lights.clear();
}

bool PlaceView::pick_cell(int32_t sx, int32_t sy, int16_t* cell_x, int16_t* cell_y) {
    float x = 0, y = 0;
    if (!pick_ground_point(sx, sy, &x, &y, 0.0f)) return false;
    *cell_x = int16_t(x / 16.0f);
    *cell_y = int16_t(y / 16.0f);
    return true;
}

void PlaceView::ensure_floor_overlay() {
    if (show_floor_cells == 1 && get_place()) build_floor_overlay();
}

void PlaceView::build_floor_overlay() {
    Sector* first = get_sector(0);
    Place* place = get_place();
    if (!first || !place || first->extra_plane) return;
    Plane* plane = Plane::make_new();
    build_grid_overlay(place->floor, plane);
    first->extra_plane = plane;
}

void PlaceView::drop_floor_overlay() {
    Sector* first = get_sector(0);
    if (!first || !first->extra_plane) return;
    Plane::free_plane(first->extra_plane);
}
