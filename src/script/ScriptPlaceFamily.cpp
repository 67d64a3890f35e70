/*
 * Carries out the script calls that change a place or ask about it: floor cells, items, units,
 * areas, decor, lights, curves and clicks. The handlers read their arguments through
 * ScriptCallArgs first and act only when failed is clear, so a bad argument leaves the place as it
 * was. Names from the script are turned into ids or numbers by the small look-ups, then place_view
 * or the unit does the work. The arrow over a unit and its entry in game_event_sys go together,
 * and unit_is_clicked() keeps both up to date while it answers.
 */
#include "script/ScriptPlaceFamily.h"

#include "audio/SoundMan.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "firm/Firm.h"
#include "game/GameEventSys.h"
#include "interior/Place.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "render/Light.h"
#include "game/GameEvent.h"
#include "screens/hud/BotBar.h"
#include "script/ScriptCallArgs.h"
#include "tables/AnimationRes.h"
#include "tables/ItemSetRes.h"
#include "people/UnitPlayer.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace script_place {
namespace {
// The index of a name is the value written to the floor cell, so the order must stay: OPEN is 1
// and STAGE is 13.
constexpr const char* CELL_TYPES[] = {
    "AIR",           "OPEN",        "BLOCKED_UNIT",  "BLOCKED_ITEM", "WALL_CAN_SHARE", "WALL_NOT_SHARE",
    "WINDOW_ARCH",   "WINDOW_RECT", "LOBBY_DOOR",    "DOOR",         "DOOR_FRAME",     "STAIR",
    "UNIT_ON_FRAME", "STAGE",       "UNIT_ON_STAGE",
};
// add_unit() passes this type when the script names a body, and the next one when it names a
// single whole model.
constexpr int32_t UNIT_TYPE_HEAD_BODY = 12;
constexpr int32_t UNIT_TYPE_WHOLE_MODEL = 13;
constexpr int32_t MUSIC_CUE_UNIT_CLICKED = 19;
constexpr int32_t ARROW_RELEASE_CODE = 247;

// A unit's 8-way direction as a byte angle.
uint8_t heading_of(int32_t direction) {
    // A full turn is 256 steps, so each of the eight directions takes 32: direction 2 gives 64 and
    // 6 gives 192. Direction 8 wraps round to 0.
    return uint8_t(direction * 32);
}

bool has_arrow(Unit& unit) {
    int32_t item = 0;
    char hand = 0;
    return unit.find_held_item(Unit::ARROW_ITEM_TYPE, item, hand);
}

// The arrow and the event are tested separately, so repeated calls add neither twice, and a unit
// that has just one of them gets the other.
void give_arrow(Unit& unit) {
    if (!has_arrow(unit)) unit.hold_item(Unit::ARROW_ITEM_TYPE, 'r', 0);
    if (!game_event_sys.find_event(unit.recno, GameEventSys::KIND_UNIT))
        game_event_sys.add_event(unit.recno, GameEventSys::KIND_UNIT);
}

// Takes back what give_arrow() gave, again each part by its own test, so a unit with neither is
// left alone.
void take_arrow(Unit& unit) {
    if (has_arrow(unit)) unit.release_all_held_items(ARROW_RELEASE_CODE, true);
    if (game_event_sys.find_event(unit.recno, GameEventSys::KIND_UNIT))
        game_event_sys.del_event(unit.recno, GameEventSys::KIND_UNIT);
}

// A customer with a visitor link can be clicked only while its restaurant shows a chef.
bool is_clickable(Unit& unit) {
    if (!unit.is_seated()) return false;
    if (unit.get_visitor_link()) {
        const Firm* firm = unit.get_firm();
        return firm && firm->has_shown_chef();
    }
    // Without a visitor link, being seated is enough.
    return true;
}
} // namespace

// Returns the index in CELL_TYPES, matched in any letter case, or -1. A caller must test for -1
// before it narrows the value to a byte, where it would become 255.
int32_t cell_type(const char* name) {
    for (int32_t i = 0; i < int32_t(std::size(CELL_TYPES)); ++i)
        if (!strcasecmp(name, CELL_TYPES[i])) return i;
    return -1;
}

// The first letter alone decides, and it must be a capital: "N" and "NORTH" both give 0, while "n"
// or an empty text gives -1.
int32_t item_direction(const char* text) {
    switch (text[0]) {
    case 'N':
        return 0;
    case 'E':
        return 2;
    case 'S':
        return 4;
    case 'W':
        return 6;
    default:
        return -1;
    }
}

// Unlike cell types, these names must match in letter case as well. Any other name gives 0.
uint32_t light_kind(const char* name) {
    if (!std::strcmp(name, "AMBIENT")) return Light::AMBIENT;
    if (!std::strcmp(name, "DIRECTIONAL")) return Light::DIRECTIONAL;
    if (!std::strcmp(name, "SPOT")) return Light::SPOT;
    if (!std::strcmp(name, "POINT")) return Light::POINT;
    return 0;
}

// Splits at the first blank, so all that follows is the last name: "A B C" gives "A" and "B C".
// The parts are looked up separately in the name table, and the result depends on which of them it
// holds.
std::string unit_full_name(const char* text) {
    const char* blank = std::strchr(text, ' ');
    const std::string first = blank ? std::string(text, blank) : std::string(text);
    const std::string last = blank ? std::string(blank + 1) : std::string();
    const int32_t first_id = unit_name_res.find(first.c_str());
    const int32_t last_id = blank ? unit_name_res.find(last.c_str()) : 0;
    if (first_id && last_id) return unit_name_res.full_name(first_id, last_id);
    // Reached when there is no last name or the table lacks it: the first name stands alone. An
    // unknown first name keeps the whole text as the script gave it.
    if (first_id) return unit_name_res.name_of(first_id);
    return text;
}

void fill_light(Light& light, uint32_t kind, const float position[3], const int32_t params[4],
                const float colour[3]) {
    light.init(kind);
    std::memcpy(light.position, position, sizeof light.position);
    // Copied as 32 bits each: a script passes floats for the float fields.
    std::memcpy(&light.heading, &params[0], 4);
    std::memcpy(&light.tilt, &params[1], 4);
    std::memcpy(&light.range, &params[2], 4);
    std::memcpy(&light.intensity, &params[3], 4);
    // The step through int32_t drops the fraction, 127.9 to 127, and makes a value above 255 wrap,
    // 256 to 0. A direct conversion of such a float to a byte would be undefined.
    for (int32_t i = 0; i < 3; ++i)
        light.colour[i] = uint8_t(int32_t(colour[i]));
    light.set_changed();
}

void load_floor_map(ScriptCallArgs& a) {
    const std::string path = std::string("SCRIPT\\RPG\\") + a.get_text(1);
    if (!a.failed) place_view.load_floor_map(path.c_str(), 1);
}

// A misspelt cell type is reported and leaves the cells as they are: writing AIR instead
// would open holes in the floor that nothing shows.
void set_floor_loc(ScriptCallArgs& a) {
    // Three arguments are x, y and the type of one cell, which is passed on as a rectangle with
    // equal corners. Otherwise two corners come first and the type is argument 5.
    const bool one_cell = a.count() == 3;
    const int32_t x1 = a.get_int(1), y1 = a.get_int(2);
    const int32_t x2 = one_cell ? x1 : a.get_int(3), y2 = one_cell ? y1 : a.get_int(4);
    const std::string name = a.get_text(one_cell ? 3 : 5);
    if (a.failed) return;
    const int32_t type = cell_type(name.c_str());
    if (type < 0) {
        a.report(("names no cell type: \"" + name + "\"").c_str());
        return;
    }
    place_view.set_floor_cells(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), uint8_t(type));
}

void add_item(ScriptCallArgs& a) {
    const std::string name = a.get_text(1), direction = a.get_text(2);
    const int32_t x = a.get_int(3), y = a.get_int(4);
    if (a.failed) return;
    // Set before the direction is checked, so that an unknown direction still leaves the script a
    // result of 0.
    a.set_int(0);
    const int32_t dir = item_direction(direction.c_str());
    if (dir < 0) return;
    a.set_int(place_view.add_item(item_res.find_item(name.c_str()), dir, int16_t(x), int16_t(y)));
}

void del_item(ScriptCallArgs& a) {
    const int32_t item = a.get_int(1);
    if (!a.failed) place_view.del_item(item);
}

void add_set(ScriptCallArgs& a) {
    const std::string code = a.get_text(1), direction = a.get_text(2);
    const int32_t x = a.get_int(3), y = a.get_int(4);
    if (a.failed) return;
    // The same default as in add_item(), for a direction that is not known.
    a.set_int(0);
    const int32_t dir = item_direction(direction.c_str());
    if (dir < 0) return;
    a.set_int(
        int16_t(place_view.add_item_set(item_set_res.find_set(code.c_str()), dir, int16_t(x), int16_t(y))));
}

void del_set(ScriptCallArgs& a) {
    const int32_t set = a.get_int(1);
    if (!a.failed) place_view.del_item_set(set);
}

void add_unit(ScriptCallArgs& a) {
    const std::string model_class = a.get_text(1), head = a.get_text(2), body = a.get_text(3);
    const int32_t x = a.get_int(4), y = a.get_int(5), direction = a.get_int(6);
    const std::string script = a.get_text(7), full_name = a.get_text(8);
    if (a.failed) return;
    const std::string name = unit_full_name(full_name.c_str());
    UnitAppearance look;
    // The branches below fill different fields, so those of the branch not taken keep their
    // cleared values.
    look.clear();
    look.model_class = int16_t(model_res.find_class(model_class.c_str()));
    int32_t unit_type;
    // With a body, argument 2 is the head that goes with it. With an empty body, argument 2 names
    // one whole model. The model class is found beforehand because all three look-ups take it.
    if (!body.empty()) {
        look.head = int16_t(model_res.find_head(head.c_str(), look.model_class));
        look.body = int16_t(model_res.find_body(body.c_str(), look.model_class));
        unit_type = UNIT_TYPE_HEAD_BODY;
    } else {
        look.unique_model = int16_t(model_res.find(head.c_str(), look.model_class));
        unit_type = UNIT_TYPE_WHOLE_MODEL;
    }
    a.set_int(place_view.add_unit_by_ids(look, int16_t(x), int16_t(y), direction, script.c_str(),
                                         name.c_str(), unit_type));
}

void set_unit(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, false, true);
    const int32_t x = a.get_int(2), y = a.get_int(3), direction = a.get_int(4);
    if (a.failed || !unit) return;
    // The script gives no floor, so the unit keeps the one it is on.
    unit->set_location(unit->floor_recno, x, y);
    unit->dir = heading_of(direction);
}

void set_unit_item(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, false, true);
    const std::string type_name = a.get_text(2);
    const int32_t hand = a.get_int(3), flag = a.get_int(4);
    if (a.failed || !unit) return;
    // Hand 0 means 'r' and any other number 'l'.
    unit->hold_item(item_res.find_item_type(type_name.c_str()), hand == 0 ? 'r' : 'l', int8_t(flag));
}

void unset_unit_item(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, false, true);
    const int32_t flag = a.get_int(2);
    if (!a.failed && unit) unit->release_all_held_items(0, flag != 0);
}

void set_unit_delete(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, true, false);
    if (a.failed || !unit) return;
    unit->cancel_task(1);
    // The unit is only marked here, after its task is cancelled, and the object still exists when
    // the call returns. del_unit() instead hands the id to the view.
    unit->flags |= Unit::FLAG_DELETE;
}

void del_unit(ScriptCallArgs& a) {
    const int32_t id = a.unit_id(1, false, true);
    if (!a.failed && id) place_view.del_unit(id);
}

void set_player_unit(ScriptCallArgs& a) {
    const int32_t id = a.get_int(1);
    if (a.failed) return;
    // Without a current place the call has no effect.
    if (Place* place = place_view.get_place()) place->player_unit_id = int16_t(id);
}

void is_unit_sitting(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    if (!a.failed) a.set_int(unit && unit->is_seated() ? 1 : 0);
}

namespace {
// Areas are numbered 1 to the game's maxArea; any other number is the script's mistake.
bool area_in_range(ScriptCallArgs& a, int32_t n) {
    // This must come before the callers narrow the number to a byte, where area 257 would turn
    // into area 1.
    if (n >= 1 && n <= Place::max_area) return true;
    a.report(
        ("names area " + std::to_string(n) + ", outside 1 to " + std::to_string(Place::max_area)).c_str());
    return false;
}
} // namespace

void unit_is_in_area(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    const int32_t area = a.get_int(2);
    if (a.failed) return;
    a.set_int(0);
    // The result is already 0, so a wrong area is reported and a missing unit is not, and both
    // answer no.
    if (!area_in_range(a, area) || !unit) return;
    // The unit's block: its cell and the cells right and below.
    const int16_t x = int16_t(unit->x / 16), y = int16_t(unit->y / 16);
    a.set_int(place_view.unit_is_in_area(uint8_t(area), x, y, int16_t(x + 1), int16_t(y + 1)) ? 1 : 0);
}

void add_area(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1), x1 = a.get_int(2), y1 = a.get_int(3), x2 = a.get_int(4),
                  y2 = a.get_int(5);
    // failed is tested first, so an area number that could not be read causes no report about its
    // range.
    if (!a.failed && area_in_range(a, n))
        place_view.add_area_rect(uint8_t(n), int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
}

void del_area(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1), x1 = a.get_int(2), y1 = a.get_int(3), x2 = a.get_int(4),
                  y2 = a.get_int(5);
    if (!a.failed && area_in_range(a, n))
        place_view.del_area_rect(uint8_t(n), int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
}

namespace {
// The decor model of that name: in the folder, else loaded from it, else from the default folder.
DecorInfo* decor_model(const std::string& folder, const std::string& name) {
    if (DecorInfo* model = decor_info_array.find_or_load(folder.c_str(), name.c_str())) return model;
    // An empty folder already meant the default one, so a second search would only repeat the
    // first.
    return folder.empty() ? nullptr : decor_info_array.find_or_load("", name.c_str());
}
} // namespace

void add_decor(ScriptCallArgs& a) {
    const std::string folder = a.get_text(1), name = a.get_text(2);
    float position[3];
    a.get_vector(3, position);
    const float heading = a.get_float(4);
    if (!a.failed) a.set_int(place_view.add_decor(decor_model(folder, name), position, heading));
}

void adjust_decor(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    // Type 2 is a float. A float in argument 2 turns the decor, and anything else is read as a
    // vector that moves it, so an integer is not taken as an angle.
    const bool turn = a.type(2) == 2;
    float angle = 0, offset[3] = {};
    if (turn)
        angle = a.get_float(2);
    else
        a.get_vector(2, offset);
    // Without a third argument the change is relative.
    const bool relative = a.count() == 3 ? a.get_int(3) != 0 : true;
    Decor* decor = place_view.get_decor(n);
    if (a.failed || !decor) return;
    // Relative values start from placed_direction and placed_position: with a placed direction of
    // 90, an angle of 10 gives 100. Absolute values replace the direction or position outright.
    if (turn) {
        decor->set_h_dir(relative ? decor->placed_direction + angle : angle);
    } else {
        float p[3];
        for (int32_t i = 0; i < 3; ++i)
            p[i] = relative ? decor->placed_position[i] + offset[i] : offset[i];
        decor->set_position(p[0], p[1], p[2]);
    }
    // The view builds the actor again at the new place.
    if (decor->actor_id && BaseView::get_actor(decor->actor_id)) place_view.delete_actor(decor->actor_id);
}

void decorinfo_set_shadow(ScriptCallArgs& a) {
    const std::string folder = a.get_text(1), name = a.get_text(2);
    const int32_t shadow_a = a.get_int(3), shadow_b = a.get_int(4);
    if (a.failed) return;
    // The shadow belongs to the model and not to one placed decor, so the call takes a folder and
    // a name instead of a decor number. The look-up may load the model.
    if (DecorInfo* model = decor_model(folder, name))
        decor_info_array.set_shadow(model, uint8_t(shadow_a), uint8_t(shadow_b));
}

void add_light(ScriptCallArgs& a) {
    const uint32_t kind = light_kind(a.get_text(1));
    float position[3], colour[3];
    a.get_vector(2, position);
    int32_t params[4];
    // Arguments 3 to 6 must reach fill_light() as 32 bits each, since it copies them unconverted
    // into the fields of the light. Converting them here would change what those fields receive.
    for (int32_t i = 0; i < 4; ++i)
        params[i] = a.get_int(3 + i);
    a.get_vector(7, colour);
    if (a.failed) return;
    const int32_t handle = place_view.add_light(kind);
    // If the view has no light for the handle, nothing is filled in, but the script still gets the
    // handle.
    if (Light* light = place_view.get_light(handle)) fill_light(*light, kind, position, params, colour);
    a.set_int(handle);
}

void del_light(ScriptCallArgs& a) {
    const int32_t handle = a.get_int(1);
    // A handle of 0 is passed over, so a script may call this with a variable that holds no light.
    if (!a.failed && handle) place_view.del_light(handle);
}

void add_curve_straight(ScriptCallArgs& a) {
    float from[3], to[3];
    a.get_vector(1, from);
    a.get_vector(2, to);
    if (!a.failed) a.set_int(int16_t(place_view.add_curve_straight(from, to)));
}

void add_curve_bezier(ScriptCallArgs& a) {
    float p[4][3];
    for (int32_t i = 0; i < 4; ++i)
        a.get_vector(1 + i, p[i]);
    // Arguments 1 to 4 are the points of the curve, passed on in that order.
    if (!a.failed) a.set_int(int16_t(place_view.add_curve_bezier(p)));
}

void del_curve(ScriptCallArgs& a) {
    const int32_t curve = a.get_int(1);
    // Curve 0 is passed over, as light 0 is in del_light().
    if (!a.failed && curve) place_view.del_curve(curve);
}

void item_is_clicked(ScriptCallArgs& a) {
    const int32_t identity = a.get_int(1);
    if (a.failed) return;
    a.set_int(0);
    // Identity 0 is ruled out first, as it would otherwise match whenever the view reports 0.
    if (identity && place_view.clicked_item_identity() == identity) a.set_int(1);
}

void decor_is_clicked(ScriptCallArgs& a) {
    const int32_t decor = a.get_int(1);
    if (a.failed) return;
    a.set_int(0);
    // Decor 0 is ruled out for the same reason as in item_is_clicked().
    if (decor && place_view.clicked_decor() == decor) a.set_int(1);
}

// Answers 1 for a click on this unit while it can be interrupted, otherwise 0. Asking also has
// side effects: the arrow is given, recoloured or taken away to match the unit's state, even when
// nothing was clicked.
void unit_is_clicked(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    if (a.failed) return;
    a.set_int(0);
    if (!unit) return;
    const bool in_place = unit->get_place() != nullptr;
    BaseView& view = in_place ? static_cast<BaseView&>(place_view) : city_view;
    // In the city, nothing happens while camera_control is off. The return comes before the arrow
    // is touched, so one given earlier stays.
    if (!in_place && !city_view.camera_control) return;
    if (!is_clickable(*unit)) {
        take_arrow(*unit);
        return;
    }
    give_arrow(*unit);
    const bool can_talk = unit->can_interrupt();
    if (can_talk)
        unit->set_arrow_colour(0, 255, 0, 128);
    else
        unit->set_arrow_colour(255, 0, 0, 128);

    bool clicked = false;
    // A unit picked in the view decides alone, so a click on another unit gives no. The event of
    // the bar is looked at only when the view has no picked unit.
    if (Unit* picked = view.clicked_unit()) {
        clicked = picked->recno == unit->recno;
    } else if (bot_menu_bar.event_unit_reached) {
        const GameEvent* event = bot_menu_bar.find_event();
        clicked = event && event->unit == unit->recno && unit->get_actor();
        bot_menu_bar.event_unit_reached = 0;
    }
    if (!clicked) return;
    // A click on a unit that cannot be interrupted shows the popup and leaves the result at 0, so
    // the script does not take it as a click.
    if (!can_talk) {
        view.show_busy_popup();
        return;
    }
    a.set_int(1);
    // The cue is played for units in the city only.
    if (!in_place) sound_man.play_music(MUSIC_CUE_UNIT_CLICKED);
}

// Gives the arrow without testing is_clickable(). A later unit_is_clicked() on the same unit makes
// that test and may take the arrow away.
void show_unit_arrow(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, true, false);
    if (!a.failed && unit) give_arrow(*unit);
}

// Lasts until something gives the arrow again, which unit_is_clicked() does for a clickable unit.
void hide_unit_arrow(ScriptCallArgs& a) {
    Unit* unit = a.unit(1, true, false);
    if (!a.failed && unit) take_arrow(*unit);
}

void create_subplace(ScriptCallArgs& a) {
    a.set_int(place_view.create_sub_place());
}

void goto_subplace(ScriptCallArgs& a) {
    const int32_t n = a.get_int(1);
    if (!a.failed) a.set_int(place_view.goto_sub_place(n));
}

void set_script_name(ScriptCallArgs& a) {
    std::string name = a.get_text(1);
    const int32_t place_no = a.get_int(2);
    if (a.failed) return;
    // The extension is added unless it is there in any letter case: "ABC" becomes "ABC.TXT" and
    // "abc.txt" stays. The size is tested first because size() - 4 would wrap round for a shorter
    // name. The limit below counts the added extension too.
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".TXT")) name += ".TXT";
    // A cut name would load another script: the old one stays.
    if (name.size() > size_t(Place::SCRIPT_NAME_MAX))
        a.report(("names a script of " + std::to_string(name.size()) + " characters, over " +
                  std::to_string(Place::SCRIPT_NAME_MAX))
                     .c_str());
    else
        place_view.set_place_script(name.c_str(), place_no);
}

void load_animation(ScriptCallArgs& a) {
    const std::string name = a.get_text(1);
    // The look-up needs somewhere to put these, but they are not used: the call is made to have
    // the animation loaded.
    int32_t set = 0, index = 0;
    if (!a.failed) animation_res.find_anim(name.c_str(), &set, &index, true);
}

// The game never unloads animations from a script: the same look-up, and the animation
// stays loaded.
void unload_animation(ScriptCallArgs& a) {
    load_animation(a);
}
} // namespace script_place
