/*
 * Gives a visitor its age, sex, class, expectations, look and party, and moves it between its
 * emitter and the streets. The central path is leave_emitter(true): it rolls an age, lets the
 * add_* functions pull companions from the same emitter into one shared VisitorGroup, dresses the
 * party and asks walker_array for a walker, undoing all of it when none is given. The leader owns
 * the group and the companions just point to it, so their pointers must be cleared before it is
 * freed. assign_special_customer ties a visitor to a rand_cust event, which
 * release_special_customer hands back.
 */
#include "traffic/Visitor.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignRes.h"
#include "item/UnitNameRes.h"
#include "tables/StaffRes.h"
#include "tables/TuningValue.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "tables/UnitConstants.h"
#include "traffic/VisitorArray.h"
#include "traffic/VisitorTuning.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <strings.h>

namespace {

// The position in these lists is the class number, and it has to match the order of the
// percentages roll_social_class reads. Locals and tourists are numbered separately, so class 1 is
// LOCAL_UPPER_PREMIUM or TOURIST_UPPER depending on the visitor's origin.
const char* const LOCAL_CLASSES[] = {"LOCAL_PREMIUM",      "LOCAL_UPPER_PREMIUM", "LOCAL_UPPER",
                                     "LOCAL_UPPER_MIDDLE", "LOCAL_MIDDLE",        "LOCAL_LOWER_MIDDLE",
                                     "LOCAL_LOWER"};
const char* const TOURIST_CLASSES[] = {"TOURIST_PREMIUM", "TOURIST_UPPER", "TOURIST_MIDDLE", "TOURIST_LOWER"};

constexpr uint8_t MODEL_KIND_MAN = 2, MODEL_KIND_WOMAN = 7;

int32_t clamp100(int32_t v) {
    return std::clamp(v, 0, 100);
}

WalkerEmitter* emitter_of(int32_t id) {
    return walker_emitter_array.get(id);
}

} // namespace

// The second percentage works as the width of the adult band. With 33 and 33, rolls 1 to 33 are
// children, 34 to 66 adults and 67 to 100 seniors. Callers use this to force a result: 0 and 100
// makes everyone an adult, 0 and 0 makes everyone a senior.
int32_t age_group_of_roll(int32_t r, int32_t child_pct, int32_t senior_pct) {
    if (r <= child_pct) return Visitor::CHILD;
    if (r > child_pct + senior_pct) return Visitor::SENIOR;
    return Visitor::ADULT;
}

// Walks the bands by taking each percentage off the roll until one is larger than what is left.
// With 10, 20, 70 and a roll of 25, the first band leaves 15, which is below 20, so the result is
// 1.
int32_t social_class_of_roll(int32_t r, const int8_t* pct, int32_t count, int32_t previous) {
    for (int32_t i = 0; i < count; ++i) {
        if (pct[i] > r) return i;
        r -= pct[i];
    }
    return previous;
}

// A local match gives 0 to 6 and a tourist match 0 to 3, so the number alone does not tell which
// list matched; origin_from_name has to supply that.
int32_t social_class_from_name(const char* text) {
    if (!text) return -1;
    for (int32_t i = 0; i < int32_t(std::size(LOCAL_CLASSES)); ++i)
        if (!strcasecmp(text, LOCAL_CLASSES[i])) return i;
    for (int32_t i = 0; i < int32_t(std::size(TOURIST_CLASSES)); ++i)
        if (!strcasecmp(text, TOURIST_CLASSES[i])) return i;
    return -1;
}

int32_t origin_from_name(const char* text) {
    if (!text) return -1;
    if (!strcasecmp(text, "LOCAL")) return Visitor::LOCAL;
    if (!strcasecmp(text, "TOURIST")) return Visitor::TOURIST;
    return -1;
}

// The assignment through the base class resets the stored record alone; group and emitter_slot
// keep the defaults from their declarations.
Visitor::Visitor() {
    appearance.clear();
    static_cast<VisitorRecord&>(*this) = VisitorRecord{};
}

// Leaves id, origin and social class alone. The age roll splits about evenly into children, adults
// and seniors, and the 0 lets the sex be drawn too.
void Visitor::init(int32_t city) {
    city_id = int16_t(city);
    will_go = misc.random(100) <= visitor_tuning().will_go ? 1 : 0;
    in_group = is_member = 0;
    roll_age(33, 33, 0);
}

// A new_sex of 0 draws 1 or 2, the values of MALE and FEMALE. The age ranges 0 to 15, 16 to 49 and
// 50 to 99 must agree with the limits in get_age_group, or a visitor rolled as one group would be
// read back as another.
void Visitor::roll_age(int32_t child_pct, int32_t senior_pct, int32_t new_sex) {
    sex = uint8_t(new_sex ? new_sex : misc.random(2) + 1);
    const int32_t r = misc.random(100) + 1;
    switch (age_group_of_roll(r, child_pct, senior_pct)) {
    case CHILD:
        age = int16_t(misc.random(16));
        break;
    case SENIOR:
        age = int16_t(50 + misc.random(50));
        break;
    default:
        age = int16_t(16 + misc.random(34));
        break;
    }
}

// Origin has to be set first, because it picks the percentage table. Without a city or its info
// the class stays as it was, and it also stays when the percentages add up to less than the roll
// needs.
void Visitor::roll_social_class() {
    const City* city = city_array.get_city(city_id);
    const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
    if (!info) return;
    const int32_t r = misc.random(100);
    // The first seven-value and four-value groups hold the class percentages.
    if (origin == TOURIST)
        social_class = uint8_t(social_class_of_roll(r, info->group4[0], 4, social_class));
    else
        social_class = uint8_t(social_class_of_roll(r, info->group7[0], 7, social_class));
}

// Occupier 0 means the street, where nothing is expected and all three values are cleared. An
// occupier without a firm leaves the old values in place. The price expectation also steers the
// clothing in choose_appearance, so this has to run before it.
void Visitor::set_expectations(int32_t occupier_id) {
    if (!occupier_id) {
        menu_byte = 0;
        food_expectation = 0;
        price_expectation = 0;
        return;
    }
    const Firm* firm = firm_of(occupier_array.get(occupier_id));
    if (!firm) return;
    const int32_t p = firm->price_rating / 2;
    const int32_t f = int32_t(firm->food_rating);
    const int32_t which = misc.random(3);
    // The third case takes no spread, so no random number is drawn for it.
    const int32_t roll = which < 2 ? misc.random(unit_constants.expectation_spread) : 0;
    expectation_case(which, p, f, roll, unit_constants.expectation_offset, food_expectation,
                     price_expectation);
}

// Take a price rating of 80 and a food rating of 60, so p is 40 and f is 60, with roll 15 and
// offset 10. Case 0 gives price 40 and food 45, case 1 gives food 60 and price 65, and the last
// case gives 50 for both.
void expectation_case(int32_t which, int32_t p, int32_t f, int32_t roll, int32_t offset, uint8_t& food,
                      int16_t& price) {
    switch (which) {
    case 0:
        price = int16_t(p);
        food = uint8_t(clamp100(p + roll - offset));
        break;
    case 1:
        food = uint8_t(clamp100(f));
        price = int16_t(clamp100(f + roll - offset));
        break;
    default:
        food = uint8_t(clamp100((p + f) / 2));
        price = int16_t(clamp100((p + f) / 2));
        break;
    }
}

// With reset the old look is dropped and both parts are picked anew. Without it a head or body is
// kept unless it is missing or another member of the party already wears it. Sex, group and price
// expectation must be final before the call.
void Visitor::choose_appearance(bool reset) {
    if (reset) appearance.clear();
    appearance.model_class = sex == MALE ? MODEL_KIND_MAN : MODEL_KIND_WOMAN;

    // Both parts must come from the user for the look to count as custom; one such part mixed with
    // a stock one does not.
    auto is_custom = [](int32_t head, int32_t body) {
        const UnitHead* h = model_res.get_head(head);
        const UnitBody* b = model_res.get_body(body);
        return h && b && h->source == UnitBody::FROM_USER && b->source == UnitBody::FROM_USER;
    };
    // Someone already in a custom look goes straight to the combination draw. For others the
    // chance grows with the number of combinations: 10 of them beside 40 heads and 40 bodies give
    // a roll of 1 to 31, and 1 to 10 selects custom.
    bool use_custom = is_custom(appearance.head, appearance.body);
    if (!use_custom) {
        const int32_t p = model_head_body_res.combo_count;
        const int32_t roll = misc.random(p + (model_res.head_count() + model_res.body_count()) / 4 + 1) + 1;
        use_custom = roll <= p;
    }
    if (use_custom) {
        const bool campaign = cur_game.campaign_id != 0;
        int32_t eligible[256];
        int32_t n = 0;
        for (int32_t i = 1; i <= model_head_body_res.combo_count && n < 256; ++i) {
            const HeadBodyCombo* c = model_head_body_res.get(i);
            // A combination must be meant for customers and match the visitor's sex, and it must
            // be enabled for the kind of game being played, campaign or not.
            if (c->unit_type != Unit::TYPE_CUSTOMER || (c->gender == 'M') != (sex == MALE)) continue;
            if (!(campaign ? c->use_in_campaign : c->use_outside_campaign)) continue;
            eligible[n++] = i;
        }
        if (n > 0) {
            const HeadBodyCombo* c = model_head_body_res.get(eligible[misc.random(n)]);
            appearance.head = c->head_index;
            appearance.body = c->body_index;
            // A custom pair is taken as a whole, without comparing it with the rest of the party.
            return;
        }
        // No combination qualified, so both parts are zeroed, which makes the stock picks below
        // fill them in.
        appearance.head = appearance.body = 0;
    }

    // Keep the party from dressing alike.
    int16_t heads[VisitorGroup::MAX_ENTRIES], bodies[VisitorGroup::MAX_ENTRIES];
    int32_t head_n = 0, body_n = 0;
    bool head_taken = false, body_taken = false;
    if (in_group && group)
        for (int32_t i = 0; i < group->count; ++i) {
            const Visitor* o = visitor_array.get(group->entries[i].visitor_id);
            // The visitor itself is left out, otherwise its own head and body would count as taken
            // and be replaced on each call.
            if (!o || o == this) continue;
            if (o->appearance.head) {
                heads[head_n++] = o->appearance.head;
                head_taken |= o->appearance.head == appearance.head;
            }
            if (o->appearance.body) {
                bodies[body_n++] = o->appearance.body;
                body_taken |= o->appearance.body == appearance.body;
            }
        }
    // Turns the price expectation into a clothing level: 0 to 39 gives 1, 50 gives 2 and 100 gives
    // 5. Street visitors, whose expectation is 0, therefore get level 1.
    const int32_t clothing = std::clamp(price_expectation / 20, 1, 5);
    if (reset || !appearance.head || head_taken) {
        appearance.head = 0;
        appearance.pick_head(Unit::TYPE_CUSTOMER, heads, head_n, clothing, false);
    }
    if (reset || !appearance.body || body_taken) {
        appearance.body = 0;
        appearance.pick_body(Unit::TYPE_CUSTOMER, bodies, body_n, clothing, false);
    }
}

// A null or overlong text is ignored and the old name stays; it is not cut to fit. The length test
// is what keeps the copy inside the buffer, whose extra byte takes the terminator.
void Visitor::set_name(const char* text) {
    if (!text || std::strlen(text) > size_t(NAME_LEN)) return;
    std::strcpy(name, text);
}

// Follows the same rule as set_name. script_set becomes 1 even for an empty text, so has_script is
// the test for whether there is a script to run.
void Visitor::set_script(const char* text) {
    if (!text || std::strlen(text) > size_t(SCRIPT_LEN)) return;
    std::strcpy(script, text);
    script_set = 1;
}

// Looks for the one entry that is not marked as a member instead of relying on its position. The
// result is null for a visitor without a party or when the leader no longer exists.
Visitor* Visitor::get_group_leader() const {
    if (!in_group || !group) return nullptr;
    for (int32_t i = 0; i < group->count; ++i)
        if (Visitor* v = visitor_array.get(group->entries[i].visitor_id); v && !v->is_member) return v;
    return nullptr;
}

// Deletes the group for a leader, while a member just lets go of it. The in_group and is_member
// flags are left to the caller, and is_member must still be correct here because it decides who
// deletes.
void Visitor::free_group() {
    if (group && !is_member) delete group;
    group = nullptr;
    group_slot = 0;
}

// Scripted visitors keep their event for good, and keep_kind_6 spares a CHEF_JOIN event. Otherwise
// the event goes back to rand_cust and the script is emptied, while a name or look taken from the
// event stays.
void Visitor::release_special_customer(bool keep_kind_6) {
    if (scripted || !special_customer_id) return;
    const RandCustEvent* e = rand_cust.get_event(special_customer_id);
    if (keep_kind_6 && e && e->kind == RandCust::CHEF_JOIN) return;
    rand_cust.release_event(special_customer_id);
    special_customer_id = 0;
    set_script("");
}

namespace {
// Whether a recipe-telling customer's offer suits a restaurant of that cuisine class.
bool special_recipe_fits(const RandCustEvent& e, int32_t cuisine_class) {
    // The most specific field decides: an exact recipe first, then a recipe class, then a type. An
    // event that sets none of them fits any restaurant.
    if (e.recipe) {
        const RecipeInfo* r = recipe_res.get_recipe(e.recipe);
        return r && r->find_class(cuisine_class);
    }
    if (e.recipe_class) return e.recipe_class == cuisine_class;
    // A cuisine type is judged by its own division (types 1-5, 6-10, 11-15).
    if (e.recipe_type)
        return RecipeRes::get_type_division(e.recipe_type) == RecipeRes::get_class_division(cuisine_class);
    return true;
}

// A recipe the company does not know yet that a special customer can tell; 0 when none.
int32_t draw_special_recipe(const RandCustEvent& e, int32_t cuisine_class) {
    std::vector<int32_t> candidates;
    for (int32_t id = 1; id <= recipe_res.get_count(); ++id) {
        const RecipeInfo* r = recipe_res.get_recipe(id);
        // Known recipes and those outside the restaurant's class are skipped. The type and grade
        // of the event narrow the choice further, with 0 meaning no restriction.
        if (recipe_array.find_recipe(id) || !r->find_class(cuisine_class)) continue;
        if (e.recipe_type && !r->find_type(e.recipe_type)) continue;
        if (e.recipe_grade && r->grade != e.recipe_grade) continue;
        candidates.push_back(id);
    }
    if (candidates.empty()) return 0;
    return candidates[size_t(misc.random(int32_t(candidates.size())))];
}
} // namespace

// Needs target_occupier_id to be set and the party to be formed, since the firm and in_group
// decide what is allowed. For a named chef it also replaces the look, so a later choose_appearance
// would overwrite the model class set here.
void Visitor::assign_special_customer() {
    Firm* firm = firm_of(occupier_array.get(target_occupier_id));
    // A running tutorial, not the tutorial stage the game keeps once it is over.
    if (scripted || !firm || tutorial_state.tutorial_number) return;
    int32_t percent = int32_t(tuning_real("GVISITOR", "script"));
    // A scenario with a nonzero chance of its own overrides the general one.
    if (const ScenarioInfo* s = campaign_res.get_cur_scenario(); s && s->visitor_chance)
        percent = s->visitor_chance;
    if (misc.random(100) > percent) return;
    // A restaurant takes only so many special customers at once.
    const int32_t most = int32_t(tuning_real("GVISITOR", "script/f"));
    int32_t carrying = 0;
    for (int32_t n = 1; n <= firm->get_unit_count(); ++n) {
        const Unit* u = firm->get_unit(n);
        const Visitor* v = u && u->unit_type == Unit::TYPE_CUSTOMER ? visitor_array.get(u->visitor_id) : nullptr;
        if (v && v->special_customer_id && ++carrying >= most) return;
    }
    // From here on the event is held by this visitor, so each way out must either keep its id or
    // release it.
    special_customer_id = int16_t(rand_cust.take_event());
    RandCustEvent* e = rand_cust.get_event(special_customer_id);
    if (!e) {
        special_customer_id = 0;
        return;
    }
    // A chef who wants to join has to come alone.
    bool keep = !(e->kind == RandCust::CHEF_JOIN && in_group);
    if (keep && e->kind == RandCust::TELL_RECIPE) {
        keep = special_recipe_fits(*e, firm->cuisine_class);
        // An event without a fixed recipe gets one drawn now and stored in the event itself, so
        // that the same recipe is found there later. If no unknown recipe suits, the visitor loses
        // the event.
        if (keep && !e->recipe) {
            e->recipe = int16_t(draw_special_recipe(*e, firm->cuisine_class));
            keep = e->recipe != 0;
        }
    }
    if (!keep) {
        rand_cust.release_event(special_customer_id);
        special_customer_id = 0;
        return;
    }
    // The script number comes from the event, or is drawn from 1 to the number of scripts of its
    // kind. The lower limit of 1 keeps the range valid when that number is 0.
    const int32_t scripts = e->kind >= 1 && e->kind <= RandCust::KIND_COUNT ? rand_cust.script_totals[e->kind - 1] : 0;
    const int32_t number = e->script ? e->script : misc.random_range(1, std::max(scripts, 1));
    char script_name[SCRIPT_LEN + 1];
    std::snprintf(script_name, sizeof script_name, "%s_%d.TXT", rand_cust_kind_name(e->kind), number);
    set_script(script_name);
    // Events without a full chef name end here with the visitor's ordinary name and look.
    if (!e->chef_first_name || !e->chef_last_name) return;
    set_name(unit_name_res.full_name(e->chef_first_name, e->chef_last_name).c_str());
    const StaffInfo* staff = staff_res.get_staff(staff_res.find_by_name_ids(e->chef_first_name, e->chef_last_name));
    if (!staff) return;
    appearance.model_class = int16_t(staff->sex == 'M' ? 1 : 6);
    // Staff with a head model are built from head and body; the others use a single complete
    // model. The unused fields are zeroed so that the two ways do not mix.
    if (staff->head_model) {
        appearance.head = staff->head_model;
        appearance.body = staff->model;
        appearance.unique_model = 0;
    } else {
        appearance.unique_model = staff->model;
        appearance.head = appearance.body = 0;
    }
    appearance.body_texture_1 = 0;
}

// The caller must make sure that a group exists and that this visitor leads it. Members are
// detached first, because free_group deletes the object they all point to.
void Visitor::dissolve_group() {
    for (int32_t i = 0; i < group->count; ++i) {
        Visitor* v = visitor_array.get(group->entries[i].visitor_id);
        if (!v || v == this || !v->is_member) continue;
        v->group = nullptr;
        v->group_slot = 0;
        v->in_group = v->is_member = 0;
    }
    free_group();
    in_group = 0;
}

// A leader coming home breaks up its party, so that its members can be chosen again as single
// people.
void Visitor::enter_emitter(int32_t emitter) {
    emitter_id = int16_t(emitter);
    if (WalkerEmitter* e = emitter_of(emitter)) e->add_visitor(int32_t(id));
    if (in_group && group && !is_member) dissolve_group();
    walker_id = 0;
}

// Turns a single visitor into the leader of a party of one. An existing group is left as it is, so
// this can be called before each new companion.
void Visitor::ensure_group() {
    if (group) return;
    group = new VisitorGroup{};
    group_slot = 1;
    group->count = 1;
    group->entries[0] = {VisitorGroup::LEADER, int32_t(id)};
    in_group = 1;
    is_member = 0;
}

// The companion leaves its emitter without going out by itself. That clears its emitter_id and
// takes it off the emitter's list, so the next search cannot find it again.
bool Visitor::take_into_group(Visitor* v, uint8_t role) {
    ensure_group();
    if (group->count >= VisitorGroup::MAX_ENTRIES) return false;
    v->group = group;
    v->group_slot = 1;
    v->in_group = v->is_member = 1;
    group->entries[group->count++] = {role, int32_t(v->id)};
    v->leave_emitter(false);
    return true;
}

namespace {
// The companions a visitor may take: the others staying at its emitter, from the newest.
template <class F> Visitor* find_companion(const Visitor& self, F fits) {
    const WalkerEmitter* e = walker_emitter_array.get(self.emitter_id);
    if (!e) return nullptr;
    for (int32_t i = e->visitors.count; i >= 1; --i) {
        Visitor* v = e->get_visitor(i);
        if (v && v != &self && fits(*v)) return v;
    }
    return nullptr;
}
} // namespace

// Stops early when the party is full or the emitter has nobody left, so fewer than n may join.
// With n at 0 no group is created.
void Visitor::add_friends(int32_t n) {
    for (int32_t added = 0; added < n; ++added) {
        if (group && group->count >= VisitorGroup::MAX_ENTRIES) return;
        Visitor* v = find_companion(*this, [](const Visitor&) { return true; });
        if (!v || !take_into_group(v, VisitorGroup::FRIEND)) return;
        group->kind = n == 3   ? VisitorGroup::FOUR_FRIENDS
                      : n == 2 ? VisitorGroup::THREE_FRIENDS
                               : VisitorGroup::TWO_FRIENDS;
    }
}

// Looks for someone of the other sex in the same age group. The kind depends on what the party was
// before: a parent with a child becomes a couple with a child, anything else a couple.
void Visitor::add_partner() {
    const int32_t g = get_age_group();
    Visitor* v =
        find_companion(*this, [&](const Visitor& o) { return o.get_age_group() == g && o.sex != sex; });
    if (!v || !take_into_group(v, VisitorGroup::PARTNER)) return;
    group->kind = group->kind == VisitorGroup::ADULT_WITH_CHILD ? VisitorGroup::COUPLE_WITH_CHILD
                                                                : VisitorGroup::COUPLE;
}

// Moves the kind one step on: a single visitor becomes an adult with a child, a couple a couple
// with one child, and that a couple with two. The child's sex decides between the son and daughter
// roles.
void Visitor::add_child() {
    Visitor* v = find_companion(*this, [](const Visitor& o) { return o.get_age_group() == CHILD; });
    if (!v || !take_into_group(v, v->sex == MALE ? VisitorGroup::SON : VisitorGroup::DAUGHTER)) return;
    group->kind = group->kind == VisitorGroup::COUPLE              ? VisitorGroup::COUPLE_WITH_CHILD
                  : group->kind == VisitorGroup::COUPLE_WITH_CHILD ? VisitorGroup::COUPLE_WITH_TWO_CHILDREN
                                                                   : VisitorGroup::ADULT_WITH_CHILD;
}

// An age group of 0 accepts anyone. Repeated calls on a single visitor step through two, three and
// four friends, and a full party refuses a fifth person.
void Visitor::add_friends_of_age_group(int32_t age_group) {
    Visitor* v =
        find_companion(*this, [&](const Visitor& o) { return !age_group || o.get_age_group() == age_group; });
    if (!v || !take_into_group(v, VisitorGroup::FRIEND)) return;
    group->kind = group->kind == VisitorGroup::TWO_FRIENDS     ? VisitorGroup::THREE_FRIENDS
                  : group->kind == VisitorGroup::THREE_FRIENDS ? VisitorGroup::FOUR_FRIENDS
                                                               : VisitorGroup::TWO_FRIENDS;
}

// With go_out false the visitor is just taken off its emitter. With true it returns the new
// walker's id, or 0 when the trip failed and everyone is back at the emitter. The emitter_id stays
// set while companions are sought, because find_companion reads it to know where to look.
int32_t Visitor::leave_emitter(bool go_out) {
    const int32_t from = emitter_id;
    WalkerEmitter* emitter = emitter_of(from);
    if (emitter) emitter->remove_visitor(int32_t(id));
    if (!go_out) {
        emitter_id = 0;
        return walker_id;
    }
    const VisitorTuning& t = visitor_tuning();
    // Indexed by a roll of 0 to 4: one roll each gives three, two or no friends, and two rolls
    // give one friend.
    static constexpr int32_t FRIENDS_BY_ROLL[5] = {3, 2, 1, 1, 0};
    if (emitter && emitter->kind == WalkerEmitter::RESIDENTIAL) {
        // A resident's age and sex are rolled anew for each outing, and the result is an adult or
        // a senior, not a child. Adults use the friends table, and half of the seniors take one
        // companion.
        if (misc.random(100) <= t.single_adult)
            roll_age(0, 100, 0);
        else
            roll_age(0, 0, 0);
        if (get_age_group() == ADULT)
            add_friends(FRIENDS_BY_ROLL[misc.random(5)]);
        else if (get_age_group() == SENIOR && misc.random(2) == 0)
            add_friends(1);
    } else {
        const int32_t k = misc.random(5);
        const int32_t r = misc.random(100);
        // At other emitters the two percentages share one roll. With 40 and 20, rolls up to 40
        // make an adult and 41 to 60 a senior, and above that the present age and sex stay.
        if (r <= t.friends_adult)
            roll_age(0, 100, 0);
        else if (r <= t.friends_adult + t.friends_senior)
            roll_age(0, 0, 0);
        add_friends(FRIENDS_BY_ROLL[k]);
    }

    if (in_group && group) {
        for (int32_t i = 0; i < group->count; ++i)
            if (Visitor* v = visitor_array.get(group->entries[i].visitor_id)) {
                // Expectations are cleared first because the clothing level depends on them. Going
                // through the party in order lets each person avoid the heads and bodies of the
                // others.
                v->set_expectations(0);
                v->choose_appearance(false);
            }
    } else {
        set_expectations(0);
        choose_appearance(false);
    }

    walker_id = walker_array.spawn_at_emitter(from, int32_t(id));
    if (walker_id) {
        emitter_id = 0;
        return walker_id;
    }
    // Nobody could go out: everyone stays at the emitter.
    if (in_group && group) {
        // Companions lost their emitter_id on joining, so each is put back on the list and
        // detached. The leader's group is freed after the loop, which still reads its entries.
        for (int32_t i = 0; i < group->count; ++i) {
            Visitor* v = visitor_array.get(group->entries[i].visitor_id);
            if (!v) continue;
            v->emitter_id = int16_t(from);
            if (emitter) emitter->add_visitor(int32_t(v->id));
            if (v == this) continue;
            v->group = nullptr;
            v->group_slot = 0;
            v->in_group = v->is_member = 0;
        }
        free_group();
        in_group = 0;
    } else {
        emitter_id = int16_t(from);
        if (emitter) emitter->add_visitor(int32_t(id));
    }
    return 0;
}
