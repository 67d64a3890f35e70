// The customer object: its life from the visitor it was made from to its leaving, its names,
// its event script, its saved block and the small questions other parts ask of it.
#include "people/UnitCustomer.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/OpinionArray.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Occupier.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "mesh/AnimDef.h"
#include "script/ScriptOwner.h"
#include "script/ScriptStatementCompile.h"
#include "tables/AnimationRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitAction.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {
// The owner kind under which a customer runs its script and keeps its game event.
constexpr uint8_t SCRIPT_OWNER_UNIT = 2;
// Restroom rooms and their toilets.
constexpr int32_t MEN_ROOM = 2, WOMEN_ROOM = 3;
constexpr int32_t TOILET_TYPES[] = {20, 127};
constexpr int32_t SPARE_ITEM_TYPE = 18;
// Items a customer may hold while it complains; holding any of them keeps another away.
constexpr int32_t COMPLAINT_HELD_TYPES[] = {87, 88, 89, 90};
constexpr int32_t WALK_FEMALE = 12;
// How a customer's action is looked up in its animation set.
constexpr int32_t ANIM_OWNER_UNIT = 10;

// Each step may come back null, so a visitor without a known city gives null and the callers fall
// back to 0.
const CityInfo* home_city_info(const Visitor* v) {
    const City* city = v ? city_array.get_city(v->city_id) : nullptr;
    return city ? city_res.get(city->city_res_id) : nullptr;
}
} // namespace

UnitCustomer::UnitCustomer() {
    clear_fields();
}

// The script is unloaded ahead of Unit::deinit because unload_script uses recno to find the game
// event it must delete. The base part is closed only if it was set up.
UnitCustomer::~UnitCustomer() {
    delete[] table_mates;
    table_mates = nullptr;
    opinions.clear(0); // its buffer goes with it: a shrinking clear would take a new one first
    unload_script();
    if (init_state) Unit::deinit();
}

// Clearing through the base reference wipes the UnitCustomerData part alone and leaves the rest of
// the object untouched. The scores are set afterwards, since the wipe would turn their -1 into 0.
void UnitCustomer::clear_fields() {
    UnitCustomerData& d = *this;
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    for (UnitCustomerOrderItem& item : order_items)
        item.score = -1;
}

// ---- the role interface ----

void UnitCustomer::init_role(int32_t, int32_t visitor, int32_t) {
    // The id comes first because the steps below reach the visitor through it.
    visitor_id = visitor;
    if (!table_mates) {
        // The parentheses zero the slots. A customer that already has the array keeps both it and
        // its count.
        table_mates = new Unit*[TABLE_MATE_SLOTS]();
        table_mate_count = 0;
    }
    // Names are drawn only for a visitor who brings none; get_full_name prefers the visitor's own
    // name over the drawn ids.
    if (const Visitor* v = get_visitor(); v && !v->name[0]) choose_names();
    arrival_time = game_time.minutes;
    choose_cuisine_class();
    set_patience(-1);
    choose_favourite_recipe();
}

int32_t UnitCustomer::complaint_item = 0;

// The script gets its turn first, whatever the opinions are. The opinions are then searched from
// the last one back, and the first serious one settles the matter, so at most one item is attached
// in a call.
void UnitCustomer::pre_process_role() {
    run_script();
    for (int32_t n = opinions.count; n >= 1; --n) {
        if (opinion_array.get_seriousness(get_opinion_recno(n)) < SERIOUS_OPINION) continue;
        for (int32_t type : COMPLAINT_HELD_TYPES)
            if (holds_item_type(type)) return;
        // One look for the whole game: every complaining customer shows the same item, drawn
        // anew in each game (`forget_complaint_item`).
        if (!complaint_item) complaint_item = item_res.pick_random_item(COMPLAINT_ITEM_TYPE, nullptr, nullptr);
        // A draw that finds nothing leaves the shared value at 0, so the next complaining customer
        // tries again.
        if (!complaint_item) return;
        const int16_t character = get_character_id();
        const bool raised = character == 10 || character == 11 || uses_unique_model();
        const float offset[3] = {0, 0, raised ? 16.0f : 0.0f};
        attach_item(complaint_item, 2, 9, offset);
        return;
    }
}

// A task is given only when there is none and the customer is not interrupted, so a running task
// is never replaced here. Without a firm the customer leaves.
void UnitCustomer::ensure_default_task() {
    if (is_interrupted() || task.task_id) return;
    const Firm* f = get_firm();
    set_task(f && f->is_accepting_customers() ? TASK_HAVE_MEAL : TASK_LEAVE, 0);
}

// Nothing moves while an order is still being carried out. When the current task has ended, an
// earlier one is taken from the stack and is first processed on the next call.
void UnitCustomer::task_process() {
    if (!is_order_idle()) return;
    if (task.task_id == 0) {
        if (!is_interrupted() && task_stack_depth > 0) pop_task();
        return;
    }
    Unit::task_process();
}

// The base class chooses the pose, and this step may then show women another walk. A pending id of
// -1 means that no pose is stored yet.
void UnitCustomer::update_pose() {
    Unit::update_pose();
    if (pending_anim_id != -1) return;
    const int16_t old_id = anim_id;
    // The pose chosen by the base class is stored before anim_id is changed, because the lines
    // below overwrite all three values.
    pending_anim_id = anim_id, pending_anim_frame = anim_frame, pending_anim_flag = anim_flag;
    if (!is_male() && (anim_id == UnitAction::WALK || anim_id == UnitAction::TURN)) anim_id = WALK_FEMALE;
    if (anim_id == old_id) return;
    int16_t subset = 0;
    // The frame belongs to the old animation and must be looked up again for the new id. Without
    // an animation set the frame stays and the flag becomes 0.
    if (anim_set)
        anim_frame = int16_t(anim_set->find_animation(get_action_anim_name(anim_id, ANIM_OWNER_UNIT, get_actor()),
                                                      ANIM_OWNER_UNIT, get_actor(), subset));
    anim_flag = uint8_t(subset);
}

// ---- the saved block ----

int32_t UnitCustomer::write_role(File* file) {
    // The changes below are made to a copy, so saving leaves the customer as it is. The three
    // slots tell only whether a pointer was set, since an address means nothing after a load.
    UnitCustomerData b = *this;
    b.script_slot = script ? 1 : 0;
    b.script_texts_slot = script_texts ? 1 : 0;
    b.table_mates_slot = table_mates ? 1 : 0;
    // The party as it is now, which a load gathers again: the count kept since the party was
    // last gathered still counts a mate who has left since.
    if (table_mates) {
        // The mates are gathered into a temporary array, so the live one keeps its contents.
        Unit* mates[TABLE_MATE_SLOTS] = {};
        b.table_mate_count = int16_t(gather_table_mates(mates));
    }
    b.visitor_id_word = visitor_id;
    b.road_piece_word = road_piece_id;
    return file->file_write(&b, sizeof b) && opinions.write_file(file);
}

// The block and the opinion list are read into locals and checked first. A damaged record is
// reported and returns 0 with this part of the customer unchanged.
int32_t UnitCustomer::read_role(File* file) {
    UnitCustomerData b;
    DynArray list{2, 20, 0};
    const auto slot = [](uint32_t v) { return v <= 1; };
    // Apart from 0, a state is a single bit of the lowest four; a mix such as 3 is refused.
    const auto state_ok = [](int8_t s) { return s == 0 || s == 1 || s == 2 || s == 4 || s == 8; };
    const char* why = nullptr;
    // The first test that fails names the reason. The list is read by the last test because it
    // follows the block in the file and is worth reading only when the block holds.
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b))
        why = "cut short";
    else if (!slot(b.script_slot) || !slot(b.script_texts_slot) || !slot(b.table_mates_slot))
        why = "a pointer slot is neither 0 nor 1";
    else if (b.order_count < 0 || b.order_count > MAX_ORDER_ITEMS || b.first_order_count < 0 ||
             b.first_order_count > MAX_ORDER_ITEMS)
        why = "order count";
    else if (b.table_mate_count < 0 || b.table_mate_count > TABLE_MATE_SLOTS)
        why = "table mate count";
    else if (!state_ok(b.script_state))
        why = "script state";
    else if (!list.read_file(file))
        why = "opinion list";
    if (why) {
        error_report.show("%s: a customer's record is damaged (%s).", file->file_name, why);
        return 0;
    }
    // The old script and its event go before the loaded values replace the fields.
    unload_script();
    UnitCustomerData& d = *this;
    d = b;
    // The slots describe the file, not the live object, so they are cleared once copied; b still
    // holds them for the decisions below.
    script_slot = script_texts_slot = table_mates_slot = 0;
    visitor_id = b.visitor_id_word;
    road_piece_id = b.road_piece_word;
    // The old array is released in any case. The count stays 0 until the party is gathered again,
    // so no reader takes the empty slots for mates.
    delete[] table_mates;
    table_mates = nullptr;
    table_mate_count = 0;
    // The party is gathered again by `bind_loaded_table_mates` once the visitors and every
    // unit are read; the saved count says whether it was.
    if (b.table_mates_slot) {
        table_mates = new Unit*[TABLE_MATE_SLOTS]();
        loaded_mate_count = b.table_mate_count;
    }
    // The list keeps the room it had: a customer who formed no opinion has none.
    opinions.clear(0);
    for (int32_t n = 1; n <= list.count; ++n)
        opinions.add(list.get(n));
    // A customer whose visitor's script was running has it compiled again now (the visitors
    // come before the units in a saved game), as its next turn would.
    if (b.script_slot) load_script();
    return 1;
}

// ---- the visitor ----

Visitor* UnitCustomer::get_visitor() const {
    // The visitor is looked up by id on each call and not kept as a pointer. It may be gone by
    // then, so each query below has its own answer for null.
    return visitor_array.get(visitor_id);
}

int8_t UnitCustomer::get_cuisine_class() const {
    const Visitor* v = get_visitor();
    return v ? int8_t(v->menu_byte) : 0;
}

int8_t UnitCustomer::get_quality_demand() const {
    const Visitor* v = get_visitor();
    return v ? int8_t(v->food_expectation) : 0;
}

int16_t UnitCustomer::get_spending() const {
    const Visitor* v = get_visitor();
    return v ? v->price_expectation : 0;
}

int16_t UnitCustomer::get_favourite_recipe() const {
    const Visitor* v = get_visitor();
    return v ? v->favourite_recipe_id : 0;
}

void UnitCustomer::set_favourite_recipe(int32_t recipe_id) {
    if (Visitor* v = get_visitor()) v->favourite_recipe_id = int16_t(recipe_id);
}

bool UnitCustomer::is_special() const {
    const Visitor* v = get_visitor();
    return v && v->scripted;
}

bool UnitCustomer::has_script() const {
    const Visitor* v = get_visitor();
    return v && v->has_script();
}

// A customer without a visitor counts as its own leader, so get_group_leader_customer returns the
// customer itself.
bool UnitCustomer::is_group_leader() const {
    const Visitor* v = get_visitor();
    return !v || !v->is_member;
}

int16_t UnitCustomer::get_visitor_link() const {
    const Visitor* v = get_visitor();
    return v ? v->special_customer_id : 0;
}

// The spending is multiplied by a value of the home city: 3 with a city value of 20 gives 60. A
// missing visitor or city makes the budget 0.
float UnitCustomer::get_budget() const {
    const CityInfo* info = home_city_info(get_visitor());
    return float(get_spending()) * float(info ? info->value_a : 0);
}

int32_t UnitCustomer::get_country() const {
    const CityInfo* info = home_city_info(get_visitor());
    return info ? info->country : 0;
}

// The visitor's sex decides; the model's gender is used only when there is no visitor.
bool UnitCustomer::is_male() const {
    const Visitor* v = get_visitor();
    return v ? v->sex == Visitor::MALE : gender_of_kind(appearance.model_class) == MALE;
}

// A visitor who is no member, or has no group, is returned itself. Otherwise the leader is the
// first group entry not marked as a member, and null means that no such visitor is found.
Visitor* UnitCustomer::get_group_leader() const {
    Visitor* v = get_visitor();
    if (!v || !v->is_member || !v->group) return v;
    for (int32_t i = 0; i < v->group->count && i < VisitorGroup::MAX_ENTRIES; ++i)
        if (Visitor* m = visitor_array.get(v->group->entries[i].visitor_id); m && !m->is_member) return m;
    return nullptr;
}

// The result can be null even when the leader exists as a visitor, since no customer unit may
// stand for it.
UnitCustomer* UnitCustomer::get_group_leader_customer() {
    if (is_group_leader()) return this;
    const Visitor* leader = get_group_leader();
    Unit* unit = leader ? unit_array.get_unit(leader->customer_unit_id) : nullptr;
    return unit ? unit->as_customer() : nullptr;
}

// The caller's array must have room for VisitorGroup::MAX_ENTRIES values, and at least one is
// written. This customer comes first, so its own entry is skipped in the loop, as are entries
// whose visitor is gone.
int32_t UnitCustomer::get_party_genders(uint8_t* genders) const {
    const Visitor* v = get_visitor();
    if (visitor_id == 0 || !v) {
        genders[0] = uint8_t(gender_of_kind(appearance.model_class));
        return 1;
    }
    genders[0] = v->sex;
    if (!v->in_group || !v->group) return 1;
    int32_t n = 1;
    for (int32_t i = 0; i < v->group->count && i < VisitorGroup::MAX_ENTRIES && n < VisitorGroup::MAX_ENTRIES; ++i) {
        const int32_t id = v->group->entries[i].visitor_id;
        if (id == visitor_id) continue;
        if (const Visitor* m = visitor_array.get(id)) genders[n++] = m->sex;
    }
    return n;
}

// ---- names ----

// A country without a first name of the visitor's gender, or without a last name, leaves
// that id 0: the full name is then built from the part there is.
void UnitCustomer::choose_names() {
    // Without a visitor both ids stay as they were, since there is no sex to choose a first name
    // by.
    const Visitor* v = get_visitor();
    if (!v) return;
    const int32_t country = get_country();
    first_name_id = int16_t(unit_name_res.random_name(country, v->sex, true, false));
    last_name_id = int16_t(unit_name_res.random_name(country, 0, false, false));
}

// The sources are tried in order: the visitor's own name, the name of a unique model, then the two
// drawn name ids.
std::string UnitCustomer::get_full_name() const {
    char text[80];
    if (const Visitor* v = get_visitor(); v && v->name[0]) {
        // The stored name may fill its array without a closing zero, so its length is bounded by
        // the array.
        std::string own(v->name, strnlen(v->name, sizeof v->name));
        // The split is at the first blank, so "Anna Maria Berg" gives "Anna" and "Maria Berg".
        // Both parts are looked up in the name table; if the first is not there, the visitor's
        // text is used as it stands.
        const size_t blank = own.find(' ');
        const int16_t first = unit_name_res.find(own.substr(0, blank).c_str());
        const int16_t last = blank == std::string::npos ? 0 : unit_name_res.find(own.substr(blank + 1).c_str());
        if (first && last)
            std::snprintf(text, sizeof text, "%s %s", unit_name_res.name_of(first), unit_name_res.name_of(last));
        else
            std::snprintf(text, sizeof text, "%s", first ? unit_name_res.name_of(first) : own.c_str());
        return text;
    }
    if (uses_unique_model())
        if (const UniqueModel* m = model_res.get_unique(appearance.unique_model); m && m->model_name[0])
            return m->model_name;
    const char* first = unit_name_res.name_of(first_name_id);
    const char* last = unit_name_res.name_of(last_name_id);
    // If one part is missing the other stands alone, without a stray blank. With both missing the
    // name is empty.
    if (!first[0] || !last[0]) return first[0] ? first : last;
    std::snprintf(text, sizeof text, "%s %s", first, last);
    return text;
}

// ---- small queries ----

int32_t UnitCustomer::script_state_from_name(const char* name) {
    static constexpr struct {
        const char* text;
        int8_t state;
    } STATES[] = {{"STARTING", STARTING}, {"WAITING", WAITING}, {"EATING", EATING},
                  {"EATEN", EATEN},       {"LEAVING", LEAVING}};
    // Case does not matter. A null or unknown name falls through to 0.
    for (const auto& s : STATES)
        if (name && !strcasecmp(name, s.text)) return s.state;
    return 0;
}

// The customer's position is cut down to whole cells. The right and bottom edges lie outside the
// area: with left 4 and right 6, cells 4 and 5 count and 6 does not. The second storey and above
// never count, while a missing floor does not rule the customer out.
bool UnitCustomer::is_in_entrance_area() const {
    const Floor* f = get_floor();
    const Firm* firm_of = get_firm();
    if (!firm_of || (f && f->storey >= 2)) return false;
    int32_t left, top, right, bottom;
    if (!firm_of->get_entrance_area(left, top, right, bottom)) return false;
    const int32_t cx = int32_t(x / CELL_SIZE), cy = int32_t(y / CELL_SIZE);
    return left <= cx && cx + 1 <= right && top <= cy && cy + 1 <= bottom;
}

// The customer's own floor is searched first and the other storey only if nothing is free there.
// Returns the item's number, or 0.
int32_t UnitCustomer::find_restroom_fixture() {
    const Floor* own = get_floor();
    const Firm* f = get_firm();
    if (!own || !f) return 0;
    std::vector<const Floor*> floors{own};
    if (f->get_floor_count() >= 2) {
        // Only storeys 1 and 2 are paired: from 1 the search goes on to 2, and from any other
        // storey to 1.
        const int32_t other = own->storey == 1 ? 2 : 1;
        for (int32_t n = 1; n <= f->floors.count; ++n)
            if (const Floor* fl = f->get_floor(n); fl && fl->storey == other) floors.push_back(fl);
    }
    const int32_t kind = is_male() ? MEN_ROOM : WOMEN_ROOM;
    for (const Floor* fl : floors) {
        std::vector<int32_t> found;
        for (int32_t n = 1; n <= fl->room_count(); ++n) {
            const Room* room = fl->get_room(n);
            if (!room || room->kind != kind) continue;
            for (int32_t type : TOILET_TYPES) {
                ItemRef item;
                // Each room adds at most one free item of each type, so the choice is among these
                // finds and not among all free toilets.
                if (find_free_item_in_room(0, type, fl->rooms[size_t(n - 1)], item, false)) found.push_back(item.recno);
            }
        }
        // The range starts at 1 and the vector at 0, hence the subtraction. Returning here keeps
        // the customer off the other storey.
        if (!found.empty()) return found[size_t(misc.random_range(1, int32_t(found.size())) - 1)];
    }
    return 0;
}

// Storeys 1 and 2 give at most one free item per floor, and one of those is picked at random. The
// result is 0 when there is no firm or nothing is free.
int32_t UnitCustomer::find_free_item_type18() {
    const Firm* f = get_firm();
    std::vector<int32_t> found;
    for (int32_t n = 1; f && n <= f->floors.count; ++n) {
        const Floor* fl = f->get_floor(n);
        if (!fl || fl->storey < 1 || fl->storey > 2) continue;
        ItemRef item;
        if (find_free_item_on_floor(0, SPARE_ITEM_TYPE, fl->recno, item, true)) found.push_back(item.recno);
    }
    return found.empty() ? 0 : found[size_t(misc.random_range(1, int32_t(found.size())) - 1)];
}

// ---- the event script ----

// A script that fails to compile is reported and kept: it runs nothing, and the customer
// goes on without it.
void UnitCustomer::load_script() {
    const Visitor* v = get_visitor();
    if (!v || !v->has_script()) return;
    script = ScriptOwner::compile(v->script);
    script_texts = ScriptOwner::load_texts(v->script);
}

// The event is looked up first, so only one that exists is deleted. A unit whose number is still 0
// has none to look for.
void UnitCustomer::unload_script() {
    ScriptOwner::free(script, script_texts);
    if (recno && game_event_sys.find_event(recno, SCRIPT_OWNER_UNIT))
        game_event_sys.del_event(recno, SCRIPT_OWNER_UNIT);
}

void UnitCustomer::run_script() {
    Visitor* v = get_visitor();
    // A set flag means that the visitor's script was replaced. The old one is dropped and the flag
    // cleared, so the reload happens once and not on each turn.
    if (v && v->script_set) {
        unload_script();
        v->script_set = 0;
    }
    // A turn that loads the script does not run it; the first run comes on the next call. While
    // there is none, each turn tries to load again, so a script given to the visitor later is
    // still picked up.
    if (!script)
        load_script();
    else
        script->run(SCRIPT_OWNER_UNIT, this);
}
