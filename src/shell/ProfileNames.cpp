/*
 * Supplies section names for the CPU profiler and stores copies of them. Two lookup functions turn
 * an id into fixed text or, for the last game ids, into text built on demand. Registration walks
 * the ids in ascending order and hands each result to add, which copies it into one flat buffer of
 * fixed-width slots, and get reads it back by index. When registration starts from an empty list,
 * index and id agree, because the ids run without a gap from 0 to 191.
 */
#include "shell/ProfileNames.h"

#include <cstdio>
#include <cstring>

namespace {
// The position is the id, so inserting or removing a line in the middle renames the sections
// behind it.
const char* const ENGINE_NAMES[] = {
    "Grand total",
    "total disp frame",
    "World view display",
    "View3D::render billboard",
    "View3D::render",
    "view3d render reflection",
    "Scene::render billboard",
    "Scene::render",
    "render sky box",
    "turn on light",
    "sort sector",
    "render all sector front to back",
    "render grouped primitive",
    "render sector",
    "render plane (wall)",
    "render plane (road)",
    "render plane (water)",
    "render plane (2D)",
    "render plane (actor)",
    "render plane (billboard)",
    "render plane (particles)",
    "render plane (others)",
    "render actors in sector",
    "disp actor (others)",
    "update bones for actor (others)",
    "update skins for actor (others)",
    "disp groupable actor",
    "flush groupable actor",
    "plane recalculate change",
    "plane render all triangle",
    "plane set material",
    "plane set stage",
    "plane set custom texture",
    "plane apply stage",
    "plane submit hardware skin",
    "plane draw primitives",
    "submit dynamic vertex",
    "submit dynamic index",
    "submit static vertex/index",
    "render all sector back to front",
    "sector sort actor",
    "draw shadow",
    "create shadow volume",
    "render shadow volume",
    "turn off light",
    "view3d render primitives",
    "view3d render actor",
    "view3d EndScene",
    "display optimization profile",
    "debug_display_top_bar",
    "view2d render",
    "minimap display",
    "mist display",
    "World activate sectors",
    "display dialog sys",
    "total detect",
    "detect dialog sys",
    "detect interface sys",
    "total process",
    "game process",
    "physics process",
    "physics check pass through",
    "physics get slope height",
    "find path",
    "find polygon",
    "collision detection process",
    "weather process",
    "cloud process",
    "mist process",
    "particle process",
    "particle emitter update",
    "particle event sequence update",
    "particle run event",
    "particle update",
    "particle add particle",
    "particle create particle",
    "particle reuse particle",
    "dynamic grass process",
    "generate grass",
    "grass merge grid planes",
    "change grass alpha",
    "minimap process",
    "modify light process",
    "modify item process",
    "process interface sys",
    "total sys yield",
    "flip (Awaiting GPU to render)",
    "dummy 1",
    "dummy 2",
    "dummy 3",
    "dummy 4",
};
// The position is the id less GAME_FIRST: id 93 reads entry 2, "CityView::render_ordered".
const char* const GAME_NAMES[] = {
    "CPU USAGE VH TEST",
    "Sys::disp_ordered",
    "CityView::render_ordered",
    "CityView::render",
    "CityView::pre_render",
    "pre_render_item",
    "pre_render_decor",
    "update_building_effect",
    "update_building_group_color",
    "update_walker",
    "update_car",
    "pre_render_slight",
    "pre_render_tlight",
    "pre_render_building",
    "pre_render_place_building",
    "pre_render_unit",
    "pre_render_car",
    "pre_render_walker",
    "CityView interface draw",
    "CityView interface render",
    "PlaceView::render",
    "PlaceView::pre_render",
    "detect city view",
    "detect place_view",
    "BaseView::camera_follow_unit",
    "process Game::process_script",
    "process city view",
    "process firm",
    "firm process floors",
    "firm process units",
    "process chef",
    "process assistant_chef",
    "process manager",
    "process captain",
    "process musician",
    "process server",
    "server check what to do",
    "process busboy",
    "process kitchen_porter",
    "process cashier",
    "process receptionist",
    "process customer",
    "process UnitPlayer",
    "process perform",
    "Unit::process_move",
    "Unit::process_wait",
    "Unit::can_move_back",
    "Unit Path searching",
    "firm process demands",
    "firm process lighting",
    "firm process operation hours",
    "Floor::get_best_passable_floor_location",
    "process cars",
    "Car::process",
    "Car::process_move",
    "Car::process_speed",
    "Car::process_check_obstacles",
    "Car::process_find_next_paths",
    "Car::process_car_signal",
    "process walkers",
    "Walker::process_move_to_restaurant",
    "Walker::process_move_from_restaurant_to_waiting_area",
    "Walker::process_move_from_waiting_area_to_road",
    "Walker::process_move",
    "Walker::update_members",
    "process traffic light",
    "process visitors",
    "process_visitors_random_generate_walker",
    "process_visitors_generate_walker",
    "process_visitors_leave_walker_emitter",
    "process cities",
    "process light system",
    "process water system",
    "process message system",
    "process place_view",
    "process Place::process_script",
    "process resources",
    "process ItemRes",
    "process RecipeRes",
    "process IngreRes",
    "process AnimationRes",
    "process DecorRes",
    "process PlaceRes",
    "process ModelRes",
    "process FUpgrRes",
    "process SoundRes",
    "Place::get_unit_walk_z",
    "SoundMan::update_sound_cityview",
    "SoundMan::update_sound_placeview",
    "SoundMan::try_play_sound",
};

// These bounds are tied to the table lengths by hand: 91 engine entries give 0 to 90, and 90 game
// entries give 91 to 180. A name added to either table needs the bounds moved with it, or the
// lookups miss it or read the wrong entry.
constexpr int32_t ENGINE_LAST = 90;
constexpr int32_t GAME_FIRST = 91;
constexpr int32_t GAME_NAMED_LAST = 180;
constexpr int32_t GAME_LAST = 191;
} // namespace

const char* get_engine_profile_name(int32_t id) {
    return id >= 0 && id <= ENGINE_LAST ? ENGINE_NAMES[id] : "";
}

// Ids up to GAME_NAMED_LAST come from the table, and the ids from 181 to 191 get a numbered
// placeholder.
const char* get_profile_name(int32_t id) {
    if (id < GAME_FIRST || id > GAME_LAST) return "";
    if (id <= GAME_NAMED_LAST) return GAME_NAMES[id - GAME_FIRST];
    // One buffer serves all placeholder ids, so the returned text changes with the next such call;
    // a caller that keeps it must copy it, as add does.
    static char dummy[24];
    // Numbering starts at zero: id 181 gives CPU_DUMMY_0 and id 191 gives CPU_DUMMY_10, which fits
    // the buffer with room to spare.
    std::snprintf(dummy, sizeof dummy, "CPU_DUMMY_%d", id - GAME_NAMED_LAST - 1);
    return dummy;
}

// The new name's index is the returned count less one. A null text is stored as an empty name, so
// it still takes up an index.
int32_t ProfileNames::add(int32_t, const char* text) {
    // Room grows by 16 slots at a time, so the 192 names of a full registration take 12 growths.
    // Resizing can move the buffer, which invalidates pointers that get returned earlier.
    if (count == capacity) {
        capacity += GROW_STEP;
        texts.resize(std::size_t(capacity) * (NAME_LENGTH + 1));
    }
    // A slot is 51 bytes, 50 for text and one for the terminator, so the name at index 2 starts at
    // byte 102.
    char* slot = &texts[std::size_t(count) * (NAME_LENGTH + 1)];
    // strncpy writes no terminator when the text has 50 characters or more, so the slot's last
    // byte is set separately.
    std::strncpy(slot, text ? text : "", NAME_LENGTH);
    slot[NAME_LENGTH] = 0;
    return ++count;
}

// The pointer leads into the shared buffer and holds until an add has to grow it.
const char* ProfileNames::get(int32_t index) const {
    if (index < 0 || index >= count) return "";
    return &texts[std::size_t(index) * (NAME_LENGTH + 1)];
}

// The engine's names must go in first: with an empty list at the start, id 91 then lands at index
// 91. Names added beforehand would shift the indexes away from the ids.
void ProfileNames::register_all() {
    for (int32_t id = 0; id <= ENGINE_LAST; ++id)
        add(id, get_engine_profile_name(id));
    register_game_names();
    registered = 1;
}

// Called alone on an empty list, this puts id 91 at index 0, so the index is then the id less 91.
void ProfileNames::register_game_names() {
    for (int32_t id = GAME_FIRST; id <= GAME_LAST; ++id)
        add(id, get_profile_name(id));
}
