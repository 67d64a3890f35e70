#include "view/CityView.h"

#include "audio/SoundMan.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/MessageQueue.h"
#include "interior/FloorArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "mesh/Actor.h"
#include "render/AuxRenderView.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/BotBar.h"
#include "shell/DemoScreen.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/StaffRes.h"
#include "tables/TuningValue.h"
#include "traffic/CarArray.h"
#include "view/ViewHooks.h"

#include <cstring>

namespace {
constexpr int8_t MUSIC_STOP = 1;
constexpr int8_t MUSIC_TITLE_TRACK = 3;
constexpr float FOG_START = 7000.0f, FOG_END = 14000.0f;
constexpr float STOP_FOLLOW_DISTANCE = 200.0f, STOP_FOLLOW_PITCH = 0.376f;
// The interior animations kept loaded while a city without interiors of its own is shown.
constexpr const char* INTERIOR_ANIMS[] = {"AdultInt", "ChefCook", "ChefInt"};

bool front_screen_shown() {
    return main_menu.is_visible() || select_campaign_panel.is_visible() || sand_box_panel.is_visible() ||
           credits_screen.is_visible() || demo_screen.is_open;
}

// Cities 5 to 8 of the table carry their own interior animations.
bool keeps_own_anims(const City* city) {
    return city->city_res_id >= 5 && city->city_res_id <= 8;
}

// Loads (or, on release, looks up) the city's sky and day lights for its scene.
void load_city_lights(City* city) {
    const CityInfo* info = city_res.get(city->city_res_id);
    Scene* scene = city->get_scene();
    if (!info || !scene) return;
    light_sys.load(info->map_name, scene, nullptr);
    CityMap::load_sky(light_sys.sky_name, scene);
}
} // namespace

CityView::CityView() : BaseView("CityView") {
    // Every kind of decor shows by the selected restaurant until the city editor hides one.
    std::memset(type_visible, 1, sizeof type_visible);
}

// The embedded marker object is a plain member: it is destroyed exactly once, after deinit,
// also when deinit throws out of the destructor's body.
CityView::~CityView() {
    deinit();
}

void CityView::init() {
    deinit();
    mouse_camera_enabled = 1;
    grid_overlay_mode = 0;
    wall_display = 2;
    view3d = new View3D;
    view3d->init();
    view3d->set_batching(false);
    view = view3d; // the base's picks and actors look through it
    view3d->shadow_camera_hook = shadow_camera_hook;
    view3d->shadow_light_filter = shadows_enabled_hook;
    view3d->fog_colour_hook = background_colour_hook;
    camera_manager.init();
    cam_man = &camera_manager;

    default_camera = new ViewCamera{};
    default_camera->projection = 0;
    default_camera->target = {tuning_real("DEF_CAM", "def_x"), tuning_real("DEF_CAM", "def_y"),
                              tuning_real("DEF_CAM", "def_z")};
    default_camera->heading = tuning_real("DEF_CAM", "def_hDir");
    default_camera->tilt = tuning_real("DEF_CAM", "def_vDir");
    default_camera->roll = 0;
    default_camera->distance = tuning_real("DEF_CAM", "cam_dist");
    default_camera->fov_factor = tuning_real("DEF_CAM", "perspfld");
    default_camera->ortho_scale = 1.0f;
    if (!clip_read) {
        near_clip = tuning_real("CITYV_3D", "nearclip");
        far_clip = tuning_real("CITYV_3D", "far_clip");
        editor_near_clip = tuning_real("CITYV_3D", "eearclip");
        editor_far_clip = tuning_real("CITYV_3D", "ear_clip");
        clip_read = 1;
    }
    view3d->set_camera(default_camera);
    view3d->set_viewport(&vga_buf, &vga_buf_back, cur_display_mode.view_x1, cur_display_mode.view_y1,
                         cur_display_mode.view_x2, cur_display_mode.view_y2);
    view3d->set_ranges(near_clip, far_clip, far_clip);
    actors = base_view_actors;
    mode = prev_mode = 0;
    room_kind_shown = 1;
    place_item_type = 3;
    place_item_set = 1;
}

void CityView::deinit() {
    deactivate(0, 1);
    delete default_camera;
    default_camera = nullptr;
    if (cam_man) camera_manager.deinit();
    cam_man = nullptr;
    if (view3d) view3d->deinit();
    delete view3d;
    view3d = nullptr;
    view = nullptr;
    remove_marker();
    delete aux_view;
    aux_view = nullptr;
    editor_lane_model = nullptr; // the editor's lane model is not made by anything yet
}

void CityView::activate() {
    if (active) return;
    City* city = get_city();
    if (city && city->has_new_terrain() && !city->is_map_loaded()) {
        city->load_map(0);
        city->init_map_objects(-1);
    }
    if (view3d) {
        view3d->set_scene(city ? city->get_scene() : nullptr);
        view3d->set_fog_method(2);
        view3d->set_fog_range(FOG_START, FOG_END);
        view3d->set_fog_enabled(1);
    }
    if (city && city->has_new_terrain()) load_city_lights(city);
    message_queue.enable();
    game_event_sys.enable();
    economy_index.read_tuning();
    if (city) prepare_city(city);
    staff_res.refresh_market();
    ambient_time = Misc::get_time();
    sound_man.play_music(front_screen_shown() ? MUSIC_TITLE_TRACK : MUSIC_STOP);
    if (city && !keeps_own_anims(city)) lock_interior_anims(true);
    active = 1;
}

void CityView::deactivate(int32_t force, int32_t unload_map) {
    if (!active && !force) return;
    if (mode >= 1 && mode <= 9)
        set_mode(CV_MODE_INTERIOR);
    else if (mode >= 10)
        set_mode(CV_MODE_EDITOR);
    camera_follow_unit(0, STOP_FOLLOW_DISTANCE, STOP_FOLLOW_PITCH);
    // Detach every transform first so that no actor is deleted while another still hangs
    // on it, then delete them all.
    if (base_view_actors) {
        for (int32_t i = base_view_actors->count; i >= 1; --i)
            if (Actor* a = base_view_actors->get_actor(i); a && a->get_root()) a->get_root()->detach();
        for (int32_t i = base_view_actors->count; i >= 1; --i)
            if (Actor* a = base_view_actors->get_actor(i)) delete_actor(a);
    }
    place_ghost = nullptr;
    for (Actor*& g : set_ghosts)
        g = nullptr;
    for (Actor*& a : attachment_actors)
        a = nullptr;
    attachment_count = 0;
    game_event_sys.clear();
    message_queue.disable();
    City* city = get_city();
    Scene* scene = city ? city->get_scene() : nullptr;
    if (city && city->has_new_terrain() && scene) light_sys.clear(scene);
    if (scene) scene->clear_lights();
    if (unload_map && city && city->has_new_terrain()) {
        free_city_sectors(city);
        city->free_map_objects();
        city->delete_map();
        if (view3d && view3d->scene == scene) view3d->set_scene(nullptr);
    }
    // The map goes only when the game's cities go with it: the view keeps no pointer to them,
    // or the next game (a load that names no city, the next deactivation) would reach a freed
    // city and its scene. The next game's city is named again by `set_city` or the load.
    if (unload_map) {
        shown_city = nullptr;
        selected_firm = cached_selected_firm = last_selected_firm = nullptr;
        // What was selected in it too: a save made before the next game selects anything would
        // name a restaurant, storey and room of the game that ended. The city's number stays:
        // the next game's cities take the same numbers, and its lights are loaded by comparing
        // the city it names with the one shown.
        selected_occupier = open_floor = selected_room = 0;
    }
    delete[] saved_clock;
    saved_clock = nullptr;
    if (city && !keeps_own_anims(city)) lock_interior_anims(false);
    active = 0;
}

// The three interior animations: loaded and kept while the view is up, released after.
void CityView::lock_interior_anims(bool lock) {
    interior_anims_locked = lock ? 1 : 0;
    for (const char* name : INTERIOR_ANIMS) {
        int32_t set = 0, index = 0;
        if (!animation_res.find_anim(name, &set, &index, lock)) continue;
        if (lock) {
            cur_game.lock_actor_anims(1, set, index);
            continue;
        }
        cur_game.unlock_actor_anims(1, set, index);
        if (AnimationSet* s = animation_res.get_set(set)) s->release_anim(index);
    }
}

void CityView::prepare_city(City* city) {
    if (!city) return;
    if (city->has_new_terrain()) {
        city->load_map(0);
        city->init_map_objects(-1);
    }
    create_decor_actors(city);
}

void CityView::set_city(int16_t index) {
    City* old_city = get_city();
    City* new_city = city_array.get_city(index);
    if (Firm* firm = get_selected_firm()) firm->set_selected(0);
    selected_firm = nullptr;
    set_mode(CV_MODE_CITY);
    refresh(CITY_REFRESH_ALL);
    city_index = index;
    shown_city = new_city;
    selected_occupier = 0;
    open_floor = 0;
    if (!old_city || old_city != new_city) {
        if (active && new_city) prepare_city(new_city);
        if (old_city && old_city->has_new_terrain()) {
            if (Scene* s = old_city->get_scene()) light_sys.clear(s);
            if (new_city && new_city->has_new_terrain()) load_city_lights(new_city);
        }
        if (old_city)
            if (Scene* s = old_city->get_scene()) s->clear_lights();
        // The shell's tick steps the cars while the game runs; paused, the new city's
        // traffic is rebuilt here once.
        if (!sys.running) car_array.process();
    }
    if (view3d) view3d->set_scene(new_city ? new_city->get_scene() : nullptr);
    game_option.apply();
}

int32_t CityView::set_city_by_name(const char* name) {
    if (!name) return 0;
    const int32_t record = city_res.find(name);
    if (!record) return 0;
    for (int32_t i = city_array.size(); i >= 1; --i) {
        City* city = city_array.get_city(i);
        if (city && city->city_res_id == record) {
            set_city(int16_t(i));
            return i;
        }
    }
    return 0;
}

void CityView::save_clock() {
    static_assert(sizeof(GameTime) == 69);
    if (!saved_clock) saved_clock = new uint8_t[sizeof(GameTime)]{};
    std::memcpy(saved_clock, &game_time, sizeof(GameTime));
    saved_sys_time = sys.game_time_ms;
    bot_menu_bar.saved_speed_button = sys.game_speed != 0 ? BotBar::speed_index(sys.game_speed) : 0;
}

bool CityView::restore_clock() {
    if (!saved_clock) return false;
    if (rewind_clock) {
        // The clock's last byte stays as it is now.
        auto* clock = reinterpret_cast<uint8_t*>(&game_time);
        std::memcpy(clock, saved_clock, sizeof(GameTime) - 1);
    }
    sys.game_time_ms = saved_sys_time;
    delete[] saved_clock;
    saved_clock = nullptr;
    if (bot_menu_bar.saved_speed_button) bot_menu_bar.set_game_speed(bot_menu_bar.saved_speed_button, 0);
    return true;
}

City* CityView::get_city() const {
    if (!city_index) return shown_city;
    return city_array.get_city(city_index);
}

Firm* CityView::get_selected_firm() const {
    if (!selected_occupier) return selected_firm;
    return firm_of(occupier_array.get(selected_occupier));
}

Scene* CityView::get_scene() {
    City* city = get_city();
    return city ? city->get_scene() : nullptr;
}

Floor* CityView::get_open_floor() const {
    return floor_array.get_floor(open_floor);
}

Floor* CityView::get_place() const {
    return get_open_floor();
}

Building* CityView::get_selected_building() const {
    Occupier* occupier = occupier_array.get(selected_occupier);
    return occupier ? occupier->as_building() : nullptr;
}
