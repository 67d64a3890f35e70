/*
 * Builds one row for each accessible place and one entry for each player unit with a unique model,
 * draws the rows, and turns a click into a journey of the city camera. open fills both lists,
 * detect stores the clicked row as a city and a building index, and go_to_place combines these
 * with the selected chef to move the view. A place with an active contest only gets a pending mark
 * there, and update opens the registration once the camera rests. disp has to run before detect,
 * because drawing decides which rows can be clicked.
 */
#include "screens/hud/AdventIn.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "city/PlaceBuilding.h"
#include "contest/CCRegIn.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "render/TextureManager.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/AdventUnitRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/StaffRes.h"
#include "tables/T_ADVENT.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScreenTextureHold.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>

int16_t adventure_unit_id = 0;

namespace {
constexpr uint32_t ADV_WHITE = 0xFFFFFFFF;
constexpr uint32_t ADV_BLACK = 0xFF000000;
constexpr int32_t ADV_HIDDEN_PLACE_KIND = 5;
constexpr int32_t ADV_ESC = 27;
const char* const adv_texture_names[2] = {"ADVENT", "CFACE"};

// The cast holds because init gives this painter only to place_bar, which is a VScrollBar.
int32_t adv_draw_place_bar(ScrollBar* bar, uint8_t layer) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &adventure_panel_res, PANEL_VSCROLL_SKIN, layer);
}

int32_t adv_draw_nothing(ScrollBar*, uint8_t) {
    return 0;
}

Group* adv_player_group() {
    return group_array.get(1);
}

// index is the building's 1-based position in its city, not its recno. Rows store this pair
// instead of a pointer and resolve it at each use.
PlaceBuilding* adv_place_building(int32_t city_recno, int32_t index) {
    City* city = city_array.get_city(city_recno);
    return city ? city->get_place_building(index) : nullptr;
}

const char* adv_place_name(const Place* place) {
    const PlaceName* name = place ? place_name_res.get(place->name_id) : nullptr;
    if (!name) return "";
    return name->text[0] ? name->text : name->name;
}

const char* adv_city_name(int32_t city_recno) {
    const City* city = city_array.get_city(city_recno);
    const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
    return info ? info->display_name : "";
}

// The face bitmap of a whole-model person: the model's name.
const char* adv_face_of_model(int32_t unique_model) {
    // Null, rather than an empty name, says there is no face; build_chefs then leaves the button
    // unmade and face_name goes on to its next choice.
    const UniqueModel* model = model_res.get_unique(unique_model);
    return model && model->model_name[0] ? model->model_name : nullptr;
}
} // namespace

// Puts the panel in its closed, empty state and makes the fixed widgets. Row and face buttons come
// later from open, since their number depends on the game. The texture pointers are overwritten
// without a release, so a used panel must go through deinit first.
void AdventIn::init() {
    visible = chef_detail = places_built = chefs_built = 0;
    std::fill(std::begin(textures), std::end(textures), nullptr);
    close_time = 0;
    selected_city = selected_place_building = 0;
    places.clear();
    chefs.clear();
    selected_chef = 0;
    BmpRes* set = &adventure_panel_res;
    close_button.init(415, 34, set, "closeU", "closeD", "closeO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help_key("CloseInt");
    fly_button.init(16, 156, set, "flyU", "flyD", "flyO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    fly_button.set_help_key("FlyPlace");
    // The chef-detail mode's widgets: made, never drawn nor tested.
    detail_close_button.init(447, 195, set, "closeU", "closeD", "closeO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    chef_action_button.init(16, 156, set, "chefactU", "chefactD", "chefactO", nullptr, 0, 0, 0, 1, 1, 0, 0,
                            0);
    place_bar.init(411, 84, 420, 180, 2, adv_draw_place_bar, 0, 1, 1);
    chef_bar.init(16, 291, 456, 300, 2, adv_draw_nothing, 0, 1, 1);
    recipe_bar.init(443, 336, 452, 416, 2, adv_draw_nothing, 0, 1, 1);
    area = {8, 32, 470, 190};
}

void AdventIn::deinit() {
    release_textures();
    for (Button* b : {&close_button, &detail_close_button, &chef_action_button, &fly_button})
        b->deinit();
    for (PlaceEntry& p : places)
        p.row.deinit();
    for (ChefEntry& c : chefs)
        c.face.deinit();
    places.clear();
    chefs.clear();
    places_built = chefs_built = 0;
}

// Each pointer is nulled after its release, so a second call does nothing and open knows that it
// must take the texture again.
void AdventIn::release_textures() {
    for (Texture*& t : textures) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
}

void AdventIn::build_places() {
    for (PlaceEntry& p : places)
        p.row.deinit();
    places.clear();
    for (int32_t c = 1; c <= city_array.size(); ++c) {
        City* city = city_array.get_city(c);
        if (!city) continue;
        for (int32_t i = 1; i <= city->get_place_building_count(); ++i) {
            PlaceBuilding* building = city->get_place_building(i);
            Place* place = building ? building->get_place() : nullptr;
            // A row needs a building that already has a place with access set and is not of the
            // hidden kind. A skipped building uses up no row number, so row_index has no holes,
            // while place_building keeps the true index in the city.
            if (!place || building->place_kind == ADV_HIDDEN_PLACE_KIND || !place->access) continue;
            PlaceEntry e;
            e.id = building->recno;
            e.row_index = int16_t(places.size());
            e.place_building = int16_t(i);
            e.city = int16_t(c);
            const int16_t y = int16_t(ROW_TOP + ROW_STEP * e.row_index);
            e.row.init(88, y, &adventure_panel_res, places.size() % 2 ? "slotDa" : "slotLi", "slotD", "slotO",
                       nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
            e.row.set_help_key("AdvLocBa");
            places.push_back(e);
        }
    }
    const int32_t n = int32_t(places.size());
    // Six rows fit between y 84 and 164, so up to six places give a range of 0; seven give an
    // upper value of 2 and ten give 5.
    place_bar.set_range(0, n >= 7 ? n - 5 : 0, 0);
    places_built = 1;
}

// Walks the units of each of the player's restaurants. An entry keeps the unit's recno beside its
// two list positions, so that chef_unit can later tell whether the same unit still stands there.
void AdventIn::build_chefs() {
    for (ChefEntry& c : chefs)
        c.face.deinit();
    chefs.clear();
    if (Group* group = adv_player_group()) {
        for (int32_t f = 1; f <= group->firm_count(); ++f) {
            Firm* firm = group->get_firm(f);
            if (!firm) continue;
            for (int32_t u = 1; u <= firm->get_unit_count(); ++u) {
                Unit* unit = firm->get_unit(u);
                if (!unit || !unit->has_unique_model()) continue;
                ChefEntry e;
                e.index = int16_t(chefs.size());
                e.unit_recno = unit->recno;
                e.unit_position = int16_t(u);
                e.firm_position = int16_t(f);
                const char* face = adv_face_of_model(unit->appearance.unique_model);
                // A unit without a face picture still gets its entry; only the button stays
                // unmade. Faces lie 72 apart, entry 0 at x 24 and entry 2 at x 168.
                if (face)
                    e.face.init(int16_t(24 + 72 * e.index), 216, &chef_face_res, face, face, face, nullptr, 1,
                                0, 0, 1, 1, 0, 0, 0);
                chefs.push_back(e);
            }
        }
    }
    const int32_t n = int32_t(chefs.size());
    chef_bar.set_range(0, n >= 7 ? n - 5 : 0, 0);
    chefs_built = 1;
}

AdventIn::ChefEntry* AdventIn::selected_chef_entry() {
    // The list may have shrunk since the index was chosen.
    if (chefs.empty()) {
        selected_chef = 0;
        return nullptr;
    }
    // With four chefs and a stored index of 6 this gives 3, and the corrected index is kept. The
    // returned pointer is good only until build_chefs refills the vector.
    selected_chef = int16_t(std::clamp<int32_t>(selected_chef, 0, int32_t(chefs.size()) - 1));
    return &chefs[size_t(selected_chef)];
}

// Finds the unit by its positions and then compares the recno, because a changed staff list could
// have put another unit at the same position.
Unit* AdventIn::chef_unit(const ChefEntry& entry) const {
    Group* group = adv_player_group();
    Firm* firm = group ? group->get_firm(entry.firm_position) : nullptr;
    Unit* unit = firm ? firm->get_unit(entry.unit_position) : nullptr;
    return unit && unit->recno == entry.unit_recno ? unit : nullptr;
}

// Prepares the panel without showing it; the caller follows with show. A texture is taken only
// where none is held, so a panel reopened before update has released them reuses the old ones.
void AdventIn::open() {
    for (int i = 0; i < 2; ++i)
        if (!textures[i]) textures[i] = take_screen_texture(adv_texture_names[i]);
    selected_place_building = 0;
    places_built = chefs_built = 0;
    build_places();
    build_chefs();
    // The first special chef becomes the selected one. If there is none, the earlier index stays
    // and selected_chef_entry clamps it on use.
    for (const ChefEntry& e : chefs) {
        Unit* unit = unit_array.get(e.unit_recno);
        UnitChef* chef = unit ? unit->as_chef() : nullptr;
        if (chef && chef->is_special_chef()) {
            selected_chef = e.index;
            break;
        }
    }
}

void AdventIn::close() {
    visible = 0;
    selected_city = selected_place_building = 0;
    // As 0 stands for never closed, a close at frame time 0 is stored as 1.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
}

void AdventIn::reset_selection() {
    chef_detail = 0;
    chef_action_button.pressed = 0;
    chef_bar.set_position(0);
    selected_chef = 0;
}

// Follows a chain of tables from the pressed row: place name and kind find the adventure row, its
// two names find the staff record, and that record's model gives the face. A gap anywhere in the
// chain leads to the selected chef's face, and null means that there is no face to draw.
const char* AdventIn::face_name() {
    for (const PlaceEntry& e : places) {
        if (!e.row.pressed) continue;
        PlaceBuilding* building = adv_place_building(e.city, e.place_building);
        Place* place = building ? building->get_place() : nullptr;
        const PlaceName* name = place ? place_name_res.get(place->name_id) : nullptr;
        const PlaceInfo* kind = building ? place_res.get(building->place_kind) : nullptr;
        if (!name || !kind) break;
        const int32_t row = advent_unit_res.find(name->name, kind->name);
        const AdventUnitInfo* info = row ? advent_unit_res[row] : nullptr;
        const int32_t staff = info ? staff_res.find_by_name_ids(info->first_name, info->last_name) : 0;
        const StaffInfo* person = staff ? staff_res.get_staff(staff) : nullptr;
        if (person && !person->head_model)
            if (const char* face = adv_face_of_model(person->model)) return face;
        break;
    }
    ChefEntry* entry = selected_chef_entry();
    Unit* unit = entry ? chef_unit(*entry) : nullptr;
    return unit ? adv_face_of_model(unit->appearance.unique_model) : nullptr;
}

int32_t AdventIn::disp(uint8_t layer) {
    if (!visible) return 0;
    BmpRes* set = &adventure_panel_res;
    auto piece = [&](int32_t x, int32_t y, const char* name, BmpRes* from) {
        view_2d.draw_bitmap(x, y, name, from, ADV_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    };
    const int32_t first = place_bar.position;
    if (layer & 1) {
        piece(8, 32, "panel", set);
        piece(88, 68, "slotH", set);
        if (const char* face = face_name()) piece(24, 72, face, &chef_face_res);
        for (PlaceEntry& e : places) {
            const int32_t y = ROW_TOP + ROW_STEP * (e.row_index - first);
            const bool shown = y >= ROW_TOP && y <= ROW_BOTTOM;
            // Scrolling moves the buttons themselves. At position 2, row 2 lands on y 84, while
            // row 1 lands on 68, outside 84 to 164, and is disabled so that detect passes over it.
            e.row.move(e.row.x1, int16_t(y), -1, -1, 0);
            e.row.head.enabled = shown;
            if (shown) e.row.disp(7);
        }
    }
    if (layer & 4) {
        font_verdana10_bold_outline.put(21, 36, t_advent.advent_11(), ADV_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        font_verdana_10_bold.put(96, 70, t_advent.advent_2(), ADV_BLACK, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        font_verdana_10_bold.put(328, 70, t_advent.advent_3(), ADV_BLACK, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        for (const PlaceEntry& e : places) {
            const int32_t y = ROW_TOP + ROW_STEP * (e.row_index - first);
            if (y < ROW_TOP || y > ROW_BOTTOM) continue;
            PlaceBuilding* building = adv_place_building(e.city, e.place_building);
            Place* place = building ? building->get_place() : nullptr;
            if (!place) continue; // gone since the list was built
            const uint32_t colour = e.row.pressed ? ADV_BLACK : ADV_WHITE;
            font_verdana_10_bold.put(int16_t(e.row.x1 + 8), int16_t(y + 3), adv_place_name(place), colour, -1,
                                     0, 0, 0, 0, 1.0f, 1.0f);
            font_verdana_10_bold.put(int16_t(e.row.x1 + 240), int16_t(y + 3), adv_city_name(e.city), colour,
                                     -1, 0, 0, 0, 0, 1.0f, 1.0f);
        }
    }
    close_button.disp(layer);
    fly_button.disp(layer);
    place_bar.disp(layer);
    return 1;
}

// Returns 1 when the panel used the input. The close button is asked before the bare Escape test,
// since Escape is also its shortcut.
int32_t AdventIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    if (close_button.detect(ADV_ESC)) {
        visible = 0;
        reset_selection();
        close();
        return 1;
    }
    if (input_device.event_char == ADV_ESC) return 1; // any other Escape is taken without effect
    if (fly_button.detect()) {
        go_to_place();
        return 1;
    }
    for (PlaceEntry& e : places) {
        if (!e.row.head.enabled) continue;
        // Asked before the single click, so that a double click selects the row and starts the
        // journey in one pass.
        const bool twice = e.row.detect_double_click(0) != 0;
        if (twice || e.row.detect()) {
            // At most one row stays pressed. face_name and update find the selection by that mark,
            // while go_to_place reads the two stored indexes, so mark and indexes must change
            // together.
            for (PlaceEntry& other : places)
                other.row.pressed = 0;
            e.row.pressed = 1;
            selected_city = e.city;
            selected_place_building = e.place_building;
            if (twice) go_to_place();
            return 1;
        }
    }
    if (place_bar.detect()) return 1;
    return 0;
}

// Does nothing without a chef entry or a building that can be resolved, so an empty chef list
// blocks the journey.
void AdventIn::go_to_place() {
    ChefEntry* entry = selected_chef_entry();
    PlaceBuilding* building = adv_place_building(selected_city, selected_place_building);
    if (!entry || !building) return;
    mouse_cursor.set_cursor(WAIT_CURSOR);
    if (!building->get_place()) building->create_place(150, 150);
    Place* place = building->get_place();
    if (!place) return;
    city_view.set_city(selected_city);
    top_menu_bar.current_city = selected_city;
    top_menu_bar.city_list_open = 0;
    city_view.focus_on_occupier(building->recno, false, true);
    city_view.entered = 0;
    // No flight and no figure for a contest. The value 2 makes update wait for the camera, and the
    // row stays pressed so that update can find the place.
    if (place->is_contest_active()) {
        city_view.flight_active = 0;
        city_view.contest_pending = 2;
        visible = 0;
        reset_selection();
        return;
    }
    city_view.flight_active = 1;
    city_view.flight_start = sys.frame_time_ms;
    Unit* unit = chef_unit(*entry);
    adventure_unit_id = int16_t(entry->unit_recno);
    place_view.set_place(place->recno);
    // A place that already has a player unit keeps it. Without a name record the entry point and
    // direction are 0.
    if (unit && !place->player_unit_id) {
        const PlaceName* name = place_name_res.get(place->name_id);
        // The chef's own staff record names the figure; a unit's recno is no key of the staff
        // table, whose look-up by it would stop the program.
        const StaffInfo* staff = staff_res.get_staff(unit->staff_id);
        place_view.place_player_unit(unit->recno, name ? name->entry_x : 0, name ? name->entry_y : 0,
                                     name ? name->entry_dir : 0, staff ? staff->full_name : unit->get_name());
    }
    // Comes last, because close clears the selected city and building that the lines above read.
    close();
    reset_selection();
}

int32_t AdventIn::total_place_buildings() {
    int32_t n = 0;
    for (int32_t c = 1; c <= city_array.size(); ++c)
        if (City* city = city_array.get_city(c)) n += city->get_place_building_count();
    return n;
}

int32_t AdventIn::player_chef_count() {
    int32_t n = 0;
    if (Group* group = adv_player_group())
        for (int32_t f = 1; f <= group->firm_count(); ++f)
            if (Firm* firm = group->get_firm(f))
                for (int32_t u = 1; u <= firm->get_unit_count(); ++u)
                    if (Unit* unit = firm->get_unit(u); unit && unit->as_chef()) ++n;
    return n;
}

// Has to run while the panel is hidden as well: both the delayed texture release and the pending
// contest happen after it has gone.
void AdventIn::update() {
    // The unsigned difference stays right when the frame clock wraps. Calling the release again on
    // later frames is harmless, as the pointers are then null.
    if (!visible && close_time && sys.frame_time_ms - close_time > TEXTURE_DELAY) release_textures();
    if (int32_t(places.size()) != total_place_buildings()) places_built = 0;
    if (int32_t(chefs.size()) != player_chef_count()) chefs_built = 0;
    if (city_view.contest_pending == 2 && city_view.camera_manager.progress >= 1.0f) {
        city_view.contest_pending = 0;
        int32_t floor = 0;
        // The pressed row names the contest's place; without one, or if the place has gone, the
        // registration is opened with 0.
        for (const PlaceEntry& e : places) {
            if (!e.row.pressed) continue;
            PlaceBuilding* building = adv_place_building(e.city, e.place_building);
            Place* place = building ? building->get_place() : nullptr;
            floor = place ? place->recno : 0;
        }
        if (ChefEntry* entry = selected_chef_entry()) chosen_chef = entry->unit_recno;
        city_view.entered = 1;
        cook_cont_reg_panel.open(floor);
    }
}
