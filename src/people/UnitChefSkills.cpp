// What a chef knows and how it learns: recipe skills, cuisine skills, learning by cooking and
// from colleagues and its master, the ingredient draw of a finished dish, fame and awards.
#include "contest/CookCont.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/IngreRes.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/MessageRes.h"
#include "interior/Place.h"
#include "item/InventoryArray.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitChefTuning.h"
#include "tables/StaffConstants.h"
#include "tables/StaffRes.h"
#include "tables/TuningValue.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

// The function-local static is the single instance that get fills and that callers change in
// place.
ChefTuning& ChefTuning::values() {
    static ChefTuning t;
    return t;
}

// The loaded flag decides whether the resource is read. Values changed in place beforehand are
// overwritten by the first call unless the flag was set along with them.
ChefTuning& ChefTuning::get() {
    ChefTuning& v = values();
    if (!v.loaded) {
        v.food_consume = tuning_real("CHEFSKIL", "FOODCONS");
        v.food_divisor = tuning_real("CHEFSKIL", "FOODDIVI");
        v.course_divisor = tuning_real("CHEFSKIL", "COURDIVI");
        v.category_divisor = tuning_real("CHEFSKIL", "CATEDIVI");
        v.loaded = true;
    }
    return v;
}

namespace {
float clamp_skill(float v) {
    return std::clamp(v, 0.0f, 100.0f);
}

const RecipeInfo* recipe_record(int32_t id) {
    return recipe_res.get_recipe(id);
}

// A recipe whose first class is beyond the classes in play is not learnt.
bool recipe_in_play(int32_t id) {
    // A recipe the catalogue lacks counts as not in play, so callers need no separate check for
    // it.
    const RecipeInfo* r = recipe_record(id);
    return r && recipe_res.is_class_in_play(r->get_first_class());
}

// Null covers both a missing unit and one whose role is not chef.
UnitChef* chef_at(int32_t unit_recno) {
    Unit* u = unit_array.get_unit(unit_recno);
    return u ? u->as_chef() : nullptr;
}
} // namespace

// ---- recipe skills

int32_t UnitChef::find_recipe_skill(int32_t recipe_id) const {
    // Positions are 1-based so that 0 can mean "not known". get_recipe_skill turns 0 into null,
    // which lets the two calls be chained without a test between them.
    for (int32_t n = get_recipe_skill_count(); n >= 1; --n)
        if (recipe_skills[size_t(n - 1)].recipe_id == recipe_id) return n;
    return 0;
}

// The pointer goes straight into the list. Adding, removing or sorting skills can leave it
// dangling or on another recipe, so fetch it again afterwards.
UnitChef::RecipeSkill* UnitChef::get_recipe_skill(int32_t n) {
    return n >= 1 && n <= get_recipe_skill_count() ? &recipe_skills[size_t(n - 1)] : nullptr;
}

const UnitChef::RecipeSkill* UnitChef::get_recipe_skill(int32_t n) const {
    return n >= 1 && n <= get_recipe_skill_count() ? &recipe_skills[size_t(n - 1)] : nullptr;
}

void UnitChef::sort_recipe_skills() {
    // Byte-wise by the recipes' names; a recipe the catalogue lacks sorts first.
    std::stable_sort(recipe_skills.begin(), recipe_skills.end(), [](const RecipeSkill& a, const RecipeSkill& b) {
        // The names are compared on each sort, and the stable sort keeps entries with equal names
        // in their present order.
        const RecipeInfo* ra = recipe_record(a.recipe_id);
        const RecipeInfo* rb = recipe_record(b.recipe_id);
        return std::strcmp(ra ? ra->name : "", rb ? rb->name : "") < 0;
    });
}

// A recipe already known keeps its skill and just has its position returned. A new one is clamped
// to 0..100 and appended, and the sort may then move it, so its position is looked up again at the
// end.
int32_t UnitChef::add_recipe_skill(int16_t recipe_id, float skill) {
    if (const int32_t n = find_recipe_skill(recipe_id)) return n;
    recipe_skills.push_back({recipe_id, clamp_skill(skill)});
    sort_recipe_skills();
    return find_recipe_skill(recipe_id);
}

// A position out of range does nothing. Later entries move down by one, so a loop that removes
// while it walks must run from the end.
void UnitChef::remove_recipe_skill(int32_t n) {
    if (n >= 1 && n <= get_recipe_skill_count()) recipe_skills.erase(recipe_skills.begin() + (n - 1));
}

// A recipe the chef lacks is entered with the amount as its whole skill, provided it is in play. A
// negative amount then gives an entry at 0.
void UnitChef::raise_recipe_skill(int16_t recipe_id, float amount) {
    if (RecipeSkill* s = get_recipe_skill(find_recipe_skill(recipe_id))) {
        s->skill = clamp_skill(s->skill + amount);
    } else if (recipe_in_play(recipe_id)) {
        add_recipe_skill(recipe_id, amount);
    }
}

void UnitChef::add_class_skill(int16_t cuisine_class, int32_t amount) {
    for (RecipeSkill& s : recipe_skills)
        if (const RecipeInfo* r = recipe_record(s.recipe_id); r && r->find_class(cuisine_class))
            s.skill += float(amount);
    // This check guards the cuisine table alone; the recipe entries above have been raised by now,
    // whatever the class number.
    if (cuisine_class < 1 || cuisine_class > CLASS_COUNT) return;
    const int32_t division = RecipeRes::get_class_division(cuisine_class);
    // The catalogue may know more types than the table has columns, so the smaller count bounds
    // the loop.
    const int32_t types = std::min(recipe_res.get_type_count(), TYPE_COUNT);
    // Only types in the same division as the class gain. Classes and types count from 1 and the
    // table from 0, so class 2 with type 3 is cell [1][2].
    for (int32_t t = 1; t <= types; ++t)
        if (RecipeRes::get_type_division(t) == division) {
            float& cell = cuisine_skill[cuisine_class - 1][t - 1];
            cell = clamp_skill(cell + float(amount));
        }
}

// ---- cuisine skills

float UnitChef::get_cuisine_skill(int32_t cuisine_class, int32_t type) {
    // The result joins the average of the chef's best matching recipe skills with the number of
    // matching recipes in recipe_array, each by its own weight. The call also stores what it
    // finds, so it is not a plain getter.
    if (cuisine_class < 1 || cuisine_class > CLASS_COUNT || type < 1 || type > TYPE_COUNT) return 0;
    constexpr int32_t KEPT = 10;
    float kept[KEPT] = {};
    int32_t k = 0;
    const float per_average = staff_constants.cuisine_skill_per_average;
    const float per_recipe = staff_constants.cuisine_skill_per_recipe;
    // With a zero weight the scan is skipped and k stays 0, which makes the average 0.
    if (per_average != 0) {
        for (int32_t n = get_recipe_skill_count(); n >= 1; --n) {
            const RecipeSkill& s = recipe_skills[size_t(n - 1)];
            const RecipeInfo* r = recipe_record(s.recipe_id);
            if (!r || r->get_first_class() != cuisine_class || r->get_main_type() != type) continue;
            // The highest ten, from the highest down.
            if (k < KEPT) kept[k++] = 0;
            // The list has just grown by a zero slot, or is full. The new skill goes in before the
            // first smaller value and the rest move down: 80, 50, 0 with a skill of 60 becomes 80,
            // 60, 50. In a full list the lowest value drops out.
            for (int32_t i = 0; i < k; ++i)
                if (kept[i] < s.skill) {
                    for (int32_t j = k - 1; j > i; --j) kept[j] = kept[j - 1];
                    kept[i] = s.skill;
                    break;
                }
        }
    }
    int32_t known = 0;
    if (per_recipe != 0) {
        // This counts entries of recipe_array rather than the chef's own list, so a recipe counts
        // even if this chef has no skill in it.
        for (int32_t p = 1; p <= recipe_array.size(); ++p) {
            const Recipe* fr = recipe_array.get(p);
            const RecipeInfo* r = fr ? recipe_record(fr->recipe) : nullptr;
            if (r && fr->flag <= 1 && r->get_first_class() == cuisine_class && r->get_main_type() == type) ++known;
        }
    }
    float sum = 0;
    for (int32_t i = 0; i < k; ++i) sum += kept[i];
    // Below ten skills the sum is divided by one more than their number, which holds back a chef
    // with few recipes: 90 and 60 give 150 / 3 = 50, not 75. Nine skills and ten both divide by
    // ten.
    const float average = k == 0 ? 0 : k < KEPT ? sum / float(k + 1) : sum / float(KEPT);
    const float v = clamp_skill(per_average * average + per_recipe * float(known));
    float& cell = cuisine_skill[cuisine_class - 1][type - 1];
    // The cell keeps the highest value reached, so forgetting a recipe or a lower average does not
    // reduce it. Gains from add_class_skill are kept in the same way.
    cell = std::max(cell, v);
    return cell;
}

// The type is the one the recipe has for the chef's firm, which is why the firm is passed along.
float UnitChef::get_recipe_cuisine_skill(int32_t recipe_id) {
    const RecipeInfo* r = recipe_record(recipe_id);
    if (!r) return 0;
    return get_cuisine_skill(r->get_first_class(), r->get_type_for_firm(get_firm()));
}

// The answer is the best of the chef's own skill in the recipe and its cuisine skill in each class
// the recipe belongs to. Asking can raise stored cuisine cells, since get_cuisine_skill writes
// them.
int32_t UnitChef::get_skill_for_recipe(int32_t firm_recipe, int32_t effective) {
    const Recipe* fr = recipe_array.get(firm_recipe);
    const RecipeInfo* r = fr ? recipe_record(fr->recipe) : nullptr;
    if (!r) return 0;
    const RecipeSkill* own = get_recipe_skill(find_recipe_skill(fr->recipe));
    float s = own ? own->skill : 0;
    for (int32_t i = 1; i <= r->class_count(); ++i)
        s = std::max(s, get_cuisine_skill(r->get_class(i), r->get_type_in_class(r->get_class(i))));
    // The fraction is cut off, not rounded: 72.9 counts as 72. Only then is the value turned into
    // a performance when the effective one is wanted.
    const int32_t whole = std::clamp(int32_t(s), 0, 100);
    return effective ? get_performance(int16_t(whole)) : whole;
}

// ---- learning

void UnitChef::learn_recipe(int32_t firm_recipe) {
    const Recipe* fr = recipe_array.get(firm_recipe);
    if (!fr) return;
    const int16_t id = fr->recipe;
    int32_t n = find_recipe_skill(id);
    // Cooking a recipe enters it at 0 without the in-play test that raise_recipe_skill makes.
    if (!n) n = add_recipe_skill(id, 0);
    RecipeSkill* own = get_recipe_skill(n);
    if (!own) return;
    // The gain from cooking comes first, so the comparison with colleagues below sees the raised
    // value.
    own->skill = clamp_skill(own->skill + ChefTuning::get().food_consume);
    // The best colleague standing in the same room, this chef included.
    const UnitChef* best = nullptr;
    float best_skill = 0;
    // A chef without a firm has no colleagues, so best stays null and only the cooking gain
    // applies.
    if (Firm* f = get_firm()) {
        for (int32_t u = f->get_unit_count(); u >= 1; --u) {
            Unit* unit = f->get_unit(u);
            UnitChef* c = unit ? unit->as_chef() : nullptr;
            if (!c || c->room_recno != room_recno) continue;
            const RecipeSkill* cs = c->get_recipe_skill(c->find_recipe_skill(id));
            const float v = cs ? cs->skill : 0;
            // Equal skills keep the chef found first. The first chef in the room is taken even at
            // skill 0, so best is set whenever one is there.
            if (!best || v > best_skill) {
                best = c;
                best_skill = v;
            }
        }
    }
    const float divisor = ChefTuning::get().course_divisor;
    if (!best || divisor == 0) return;
    own = get_recipe_skill(find_recipe_skill(id));
    // The chef closes a share of the gap: at 40 with a best of 80 and a divisor of 4 it rises to
    // 50. If this chef is itself the best, the gap is 0 and nothing changes.
    own->skill = clamp_skill(own->skill + (best_skill - own->skill) / divisor);
}

// Learning happens whatever follows, even when no ingredients are drawn. The stocks come from the
// running contest, or else from the batches of the firm's menu dish.
void UnitChef::finish_dish(int32_t firm_recipe, bool contest) {
    learn_recipe(firm_recipe);
    std::vector<int32_t> stocks;
    if (contest) {
        const Place* place = place_view.get_place();
        if (!place || !place->cook_contest || !place->cook_contest->is_active()) return;
        stocks = place->cook_contest->get_stock_list();
    } else {
        Firm* f = get_firm();
        FoodMenu* menu = f ? f->get_food_menu() : nullptr;
        const FoodMenuDish* dish = menu ? menu->get_dish(menu->find_dish(firm_recipe)) : nullptr;
        // The batches are drawn only when the menu names this chef for the dish.
        if (!dish || dish->chef != recno) return;
        for (int32_t n = 1; n <= dish->get_batch_count(); ++n) stocks.push_back(dish->batches[size_t(n - 1)]);
    }
    draw_ingredients(firm_recipe, stocks);
}

// Each listed stock is handled by itself: its ingredient is looked up in the recipe and the
// recipe's amount is taken from the unit that holds it. Stocks that do not match are skipped and
// the rest go on.
void UnitChef::draw_ingredients(int32_t firm_recipe, const std::vector<int32_t>& stocks) {
    const Recipe* fr = recipe_array.get(firm_recipe);
    const RecipeInfo* r = fr ? recipe_record(fr->recipe) : nullptr;
    if (!r) return;
    // The decrement inside the test lets an unsigned index run down to 0 and stop without wrapping
    // round.
    for (size_t i = stocks.size(); i-- > 0;) {
        const InventoryEntry* stock = inventory_array.get(stocks[i]);
        if (!stock || stock->kind != 1) continue;
        const int32_t slot = r->find_ingredient(stock->ingredient);
        const IngredientInfo* info = stock->ingredient >= 1 && stock->ingredient <= ingred_res.get_count()
                                         ? ingred_res.get_ingredient(stock->ingredient)
                                         : nullptr;
        Unit* holder = unit_array.get_unit(stock->owner);
        if (!slot || !info || !holder) continue;
        // The recipe's amount is converted to the ingredient's purchase amount, the measure in
        // which the holder's inventory is checked and reduced.
        const float q = info->to_purchase_amount(r->get_ingredient(slot)->amount);
        const int32_t pos = holder->inventory_position(stock);
        // A stock with less than the full amount is left untouched; nothing is drawn in part.
        if (pos && holder->has_inventory_quantity(pos, q)) holder->consume_inventory_item(pos, q);
    }
}

// ---- status, apprentices, awards, fame

bool UnitChef::is_special_chef() const {
    const StaffInfo* info = get_staff_info();
    return (info && info->special_mark != 0) || is_master;
}

// Only a mark of exactly 1 rules a chef out, while is_special_chef accepts any mark but 0. A chef
// with mark 2 is therefore special and may still be an apprentice.
bool UnitChef::can_be_apprentice() const {
    const StaffInfo* info = get_staff_info();
    return !(info && info->special_mark == 1) && !is_master;
}

// The result is 1 for yes, -1 when the master has no place left, and 0 for any other refusal. The
// full list is tested first, so it gives -1 even for a chef who could not be taken anyway.
int32_t UnitChef::can_add_apprentice(int32_t unit_recno) const {
    const UnitChef* c = chef_at(unit_recno);
    if (!is_master || !c) return 0;
    if (apprentice_count >= MAX_APPRENTICES) return -1;
    return c->can_be_apprentice() && !c->is_apprentice ? 1 : 0;
}

// The test for less than 1 covers both kinds of refusal. On success the result is the new number
// of apprentices.
int32_t UnitChef::add_apprentice(int32_t unit_recno) {
    if (can_add_apprentice(unit_recno) < 1) return 0;
    UnitChef* c = chef_at(unit_recno);
    apprentice_ids[apprentice_count++] = unit_recno;
    c->is_apprentice = 1;
    // The pupil gets each of the master's recipes it lacks, at skill 0. teach_apprentices raises
    // only entries the pupil has, so without this step those recipes would never be taught.
    for (const RecipeSkill& s : std::vector<RecipeSkill>(recipe_skills))
        if (!c->find_recipe_skill(s.recipe_id)) c->add_recipe_skill(s.recipe_id, 0);
    return apprentice_count;
}

bool UnitChef::remove_apprentice(int32_t unit_recno) {
    if (!is_master) return false;
    if (UnitChef* c = chef_at(unit_recno)) {
        c->is_apprentice = 0;
        // Recipes still at 0 are dropped, which takes back entries from add_apprentice that were
        // never practised. The loop runs from the end because each removal shifts the later
        // positions.
        for (int32_t n = c->get_recipe_skill_count(); n >= 1; --n)
            if (c->recipe_skills[size_t(n - 1)].skill == 0) c->remove_recipe_skill(n);
    }
    const int32_t count = std::clamp(apprentice_count, 0, MAX_APPRENTICES);
    for (int32_t i = 0; i < count; ++i) {
        if (apprentice_ids[i] != unit_recno) continue;
        // The later entries close the gap and the last place is zeroed, so the ids in use stay
        // together at the front, where teach_apprentices expects them.
        for (int32_t j = i; j + 1 < MAX_APPRENTICES; ++j) apprentice_ids[j] = apprentice_ids[j + 1];
        apprentice_ids[MAX_APPRENTICES - 1] = 0;
        apprentice_count = count - 1;
        change_fame(-APPRENTICE_LOSS_FAME, APPRENTICE_LOSS_MESSAGE);
        return true;
    }
    return false;
}

// The gap sets the points: 1 to 10 gives 1, 11 to 25 gives 2, 26 to 45 gives 3, 46 to 70 gives 4
// and 71 to 100 gives 5. Other gaps give 0.
int32_t UnitChef::teaching_gain(int32_t gap) {
    if (gap > 70) return gap <= 100 ? 5 : 0;
    if (gap > 45) return 4;
    if (gap > 25) return 3;
    if (gap > 10) return 2;
    return gap > 0 ? 1 : 0;
}

// The loop runs over the pupil's recipes, so what the master knows and the pupil has no entry for
// is left out.
void UnitChef::teach_apprentices() {
    if (!is_master) return;
    const int32_t count = std::clamp(apprentice_count, 0, MAX_APPRENTICES);
    for (int32_t p = 0; p < count; ++p) {
        UnitChef* pupil = chef_at(apprentice_ids[p]);
        if (!pupil) continue;
        for (RecipeSkill& learnt : pupil->recipe_skills) {
            const RecipeSkill* known = get_recipe_skill(find_recipe_skill(learnt.recipe_id));
            if (!known || !(known->skill > learnt.skill)) continue;
            // A pupil at 50 under a master at 80 has a gap of 30 and gains 3. The gap is cut to a
            // whole number, so less than one point apart teaches nothing. The gain is never larger
            // than the gap, so teaching cannot carry the pupil past the master.
            learnt.skill += float(teaching_gain(int32_t(known->skill - learnt.skill)));
        }
    }
}

// The newest award goes to the front and the others move back one place. Once all places are taken
// the oldest text falls off the end and the count stays the same.
void UnitChef::add_award(const char* text) {
    if (award_count > 0)
        for (int32_t i = MAX_AWARDS - 1; i >= 1; --i) award_texts[i] = std::move(award_texts[i - 1]);
    award_texts[0] = text ? text : "";
    if (award_count < MAX_AWARDS) ++award_count;
}

// Award 1 is the newest. The pointer belongs to the stored string, so it lasts only until the
// awards change.
const char* UnitChef::get_award(int32_t n) const {
    return n >= 1 && n <= award_count && n <= MAX_AWARDS ? award_texts[n - 1].c_str() : nullptr;
}

void UnitChef::change_fame(int32_t amount, int32_t message) {
    const int32_t old = fame;
    // The sum is made in 64 bits so that a large amount cannot overflow before it is limited to
    // 0..100.
    const int64_t sum = int64_t(fame) + amount;
    fame = int32_t(std::clamp<int64_t>(sum, 0, 100));
    if (message >= 0) {
        Firm* f = get_firm();
        // The message tells the change that really took place: fame 95 raised by 10 stops at 100
        // and reports 5.
        message_res.add_firm_message(message, f ? f->recno : 0, std::abs(fame - old));
    }
}

// The position in the list gives the message number, so the order of the names matters: "TVSHOW1"
// gives 22 and "BOOKHIT" 25. Unknown or null events give -1, which change_fame takes as "no
// message"; the fame still changes.
int32_t UnitChef::media_event_message(const char* event) {
    static const char* const EVENTS[] = {"TVSHOW1", "TVSHOW2", "TVSHOW3", "BOOKHIT", "LOSEAPP", "LOSEGM"};
    if (!event) return -1;
    for (int32_t i = 0; i < 6; ++i)
        if (std::strcmp(event, EVENTS[i]) == 0) return 22 + i;
    return -1;
}

void UnitChef::apply_media_event(int32_t amount, const char* event) {
    change_fame(amount, media_event_message(event));
}

void UnitChef::apply_contest_prize(int8_t popularity_gain, float morale_gain) {
    // The sum is limited as a 32-bit value before it is narrowed, because 100 + 100 would not fit
    // in an int8_t.
    set_popularity(int8_t(std::clamp(int32_t(popularity) + popularity_gain, 0, 100)));
    target_morale += limit_morale_change(morale_gain);
}

// The hat is found by name: the first item of type 14 whose name starts with the first nine
// characters of the head's model name, ignoring case. Unique models and heads from the user get
// none.
void UnitChef::put_on_hat() {
    if (uses_unique_model()) return;
    const UnitHead* head = model_res.get_head(appearance.head);
    if (!head || head->source == UnitBody::FROM_USER) return;
    // Ten zeroed bytes and a copy of at most nine leave a closing zero even when the model name is
    // longer.
    char prefix[10] = {};
    std::strncpy(prefix, head->model_name, 9);
    const size_t len = std::strlen(prefix);
    // An empty prefix would match every name, so the first item of type 14 would be worn by
    // mistake.
    if (!len) return;
    for (int32_t n = 1; n <= item_res.item_count; ++n) {
        const ItemInfo* item = item_res.get_item(n);
        if (item->item_type != 14 || strncasecmp(item->name, prefix, len) != 0) continue;
        attach_item(n, 3, 10, nullptr, 1, 0, 0, 0);
        return;
    }
}

void UnitChef::init_role(int32_t staff_record, int32_t, int32_t) {
    // The staff record is set up first because the starting recipes are then read through
    // get_staff_info. Empty slots and recipes not in play are passed over.
    init_staff(staff_record);
    if (const StaffInfo* info = get_staff_info())
        for (const StaffRecipeSkill& slot : info->recipes)
            if (slot.recipe_id > 0 && recipe_in_play(slot.recipe_id)) add_recipe_skill(slot.recipe_id, slot.skill);
    put_on_hat();
}
