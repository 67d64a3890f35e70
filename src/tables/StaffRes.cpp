/*
 * Keeps the people who can work in restaurants: the fixed rows of table STAFF, followed in the
 * same vector by people generated during play. A person's id is the position in that vector plus
 * one, and `row_count` marks the border between the two groups, which is why generated people are
 * unlisted or overwritten in place but not erased one by one. `refresh_market` tops up or trims
 * the job seekers per city, cuisine and kind, then redraws those listed too long. The draws
 * combine tuning values, models, uniforms, names and recipes, so those tables must be loaded
 * first. Saving stores just the hired unit of a row but the whole record of a generated person.
 */
#include "tables/StaffRes.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/Occupier.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "tables/StaffConstants.h"
#include "tables/TableRes.h"
#include "tables/TuningValue.h"
#include "tables/UniformRes.h"
#include "unit/Unit.h"
#include "unit/UnitRes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// 99 bytes of fixed columns, then 11 for each recipe: a code of 8 and a skill of 3.
constexpr int32_t ROW_WIDTH = 99 + 11 * StaffInfo::RECIPE_COUNT;
constexpr int32_t DAY_MINUTES = 1440;

// The chef's tuning values, read on first use and kept for the run.
struct ChefTuning {
    bool loaded = false;
    // The three course values are weights for how many recipes a chef knows in one category; they
    // are compared with one random draw.
    int32_t min_age, max_age, skill_rand, inst_rand, max_courses, one_course, two_courses, many_courses,
        min_courses, class_multiplier;
    float age_skill, age_instinct, display_skill, age_salary, age_reputation;
};
constinit ChefTuning chef_tuning{};

const ChefTuning& get_chef_tuning() {
    ChefTuning& t = chef_tuning;
    // `deinit` clears the flag, so a newly loaded table makes the next chef read the values
    // afresh.
    if (t.loaded) return t;
    const char* s = "CHEF";
    t.min_age = tuning_whole(s, "MINAGE");
    t.max_age = tuning_whole(s, "MAXAGE");
    t.age_skill = tuning_real(s, "AGESKILM");
    t.skill_rand = tuning_whole(s, "SKILRAND");
    t.age_instinct = tuning_real(s, "AGEINSTM");
    t.inst_rand = tuning_whole(s, "INSTRAND");
    t.max_courses = tuning_whole(s, "MCOURNUM");
    t.one_course = tuning_whole(s, "1COURPRO");
    t.two_courses = tuning_whole(s, "2COURPRO");
    t.many_courses = tuning_whole(s, "MCOURPRO");
    t.min_courses = tuning_whole(s, "MINCOURS");
    t.class_multiplier = tuning_whole(s, "RECLASMU");
    t.display_skill = tuning_real(s, "DISPSKIL");
    t.age_salary = tuning_real(s, "AGESALAM");
    t.age_reputation = tuning_real(s, "AGEREPUM");
    t.loaded = true;
    return t;
}

// Any negative value means not read yet.
float scenario_effect = -1; // "SCENAEFF", read once per run

// ± random(n): the amount, then the sign.
int32_t spread(int32_t n) {
    const int32_t amount = misc.random(n);
    return misc.random(2) ? amount : -amount;
}

// One element of a gathered list, picked with `Misc::random_range`.
template <class T> T pick_range(const std::vector<T>& list) {
    // Both ends of the range can be drawn, hence the minus one for the index. The list must not be
    // empty.
    return list[size_t(misc.random_range(1, int32_t(list.size())) - 1)];
}

// Takes out one element picked with `Misc::random`.
template <class T> T take_random(std::vector<T>& list) {
    // Taking the element out means repeated calls never give the same entry twice, which turns a
    // list into a random order.
    const size_t i = size_t(misc.random(int32_t(list.size())));
    const T value = list[i];
    list.erase(list.begin() + std::ptrdiff_t(i));
    return value;
}

void data_error(const char* table, const char* what, int32_t kind) {
    error_report.show("Table %s has no %s for staff kind %d; the field stays 0.", table, what, kind);
}

char sex_of_class(int32_t model_class) {
    const ModelClass* c = model_res.get_class(model_class);
    // A class that is not found counts as female.
    return c && c->gender == 'M' ? 'M' : 'F';
}

int32_t country_of_city(int32_t city) {
    const CityInfo* info = city_res.get(city);
    return info ? info->country : 0;
}

float minute_now() {
    return game_time.minutes;
}

// A row's text column, blanks cut.
void column(char* out, const uint8_t* row, int32_t offset, int32_t width) {
    misc.copy_field(out, row + offset, width);
}

void set_full_name(StaffInfo& s) {
    std::snprintf(s.full_name, sizeof s.full_name, "%s %s", unit_name_res.name_of(s.first_name_id),
                  unit_name_res.name_of(s.last_name_id));
}

// The uniform chosen by the firm for a unit kind, 0 none.
int32_t firm_uniform(const Firm* firm, int32_t kind) {
    for (const FirmData::Uniform& u : firm->uniforms)
        if (u.unit_type == kind) return u.uniform;
    return 0;
}

// The story-character number in a model name ("CHEF-003" gives 3), 0 when there is none.
int32_t story_number(const char* name) {
    // Takes the last dash, so dashes earlier in the name do no harm, and leading zeros are
    // dropped.
    const char* dash = std::strrchr(name, '-');
    return dash ? std::atoi(dash + 1) : 0;
}
} // namespace

// ---- the record

void StaffInfo::clear() {
    // Wiping the raw bytes needs a record of plain data, which the saved form relies on too. A
    // cleared person starts out listed.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    listed = 1;
}

// Wipes the record and draws a new person into it. City and cuisine are set before the draw
// because the name depends on the country of the city; the id is set after the wipe, which would
// erase it.
void StaffInfo::generate(int32_t kind, int32_t city_id, int32_t cuisine, int32_t id) {
    clear();
    city = int16_t(city_id);
    cuisine_class = int16_t(cuisine);
    if (kind == StaffRes::CHEF)
        generate_chef(0);
    else
        generate_staff(kind);
    unit_id = int16_t(kind);
    staff_id = int16_t(id);
}

void StaffInfo::set_listing_minute() {
    // Sets the listing back by a random part of up to a sixth of the waiting time, so that people
    // made in one go do not all expire together. With 600 minutes the draw is below 100; a result
    // before minute 0 becomes 0.
    const float minute =
        minute_now() - float(misc.random(int32_t(staff_constants.seeker_replace_minutes / 6)));
    listing_minute = minute > 0 ? minute : 0;
}

// The city must be set already. Names marked as gendered serve as first names, the others as last
// names; reserved names and those of other countries are left out.
void StaffInfo::draw_name(char sex_letter) {
    const int32_t country = country_of_city(city);
    const uint8_t gender = sex_letter == 'M' ? UnitName::MALE : UnitName::FEMALE;
    std::vector<int16_t> firsts, lasts;
    for (const UnitName& n : unit_name_res.names) {
        if (n.reserved || !n.is_staff() || n.country != country) continue;
        if (!n.gendered)
            lasts.push_back(n.recno);
        else if (n.gender == gender)
            firsts.push_back(n.recno);
    }
    // With either list empty the person keeps the name fields as they were.
    if (firsts.empty() || lasts.empty()) {
        error_report.show("Table NAME has no %s staff names of country %d; the person has no name.",
                          firsts.empty() ? "first" : "last", country);
        return;
    }
    // Tries again while the pair belongs to a reserved chef of the table. If every try hits such a
    // pair, the last one stays.
    for (int32_t tries = 0; tries < StaffRes::RETRY_LIMIT; ++tries) {
        first_name_id = pick_range(firsts);
        last_name_id = pick_range(lasts);
        if (staff_res.is_name_free(first_name_id, last_name_id)) break;
    }
    set_full_name(*this);
}

// Serves two callers. With specialty 0 it makes a job seeker and draws look, name, specialty and
// salary; with a cuisine given it makes the player's chef and leaves the model, name and sex set
// by the caller.
void StaffInfo::generate_chef(int32_t specialty) {
    const ChefTuning& t = get_chef_tuning();
    unit_id = StaffRes::CHEF;
    // Remembered here because `specialty` is replaced by a drawn cuisine further down.
    const bool candidate = specialty == 0;
    if (candidate) {
        // Whole chef models that no special person of the table wears.
        std::vector<int16_t> models;
        // A model worn by anyone with a special mark is left out, so no job seeker looks like a
        // special person.
        for (const UniqueModel& m : model_res.uniques) {
            if (m.unit_type != StaffRes::CHEF) continue;
            bool used = false;
            for (const StaffInfo& r : staff_res.records)
                used = used || (r.special_mark && r.model == m.recno);
            if (!used) models.push_back(m.recno);
        }
        if (models.empty()) {
            data_error("M_UNIQ", "whole unit model", StaffRes::CHEF);
        } else {
            model = pick_range(models);
            head_model = 0;
            sex = sex_of_class(model_res.get_unique(model)->model_class);
        }
        draw_name(sex);
    }
    active = 1;
    age = int8_t(misc.random_range(t.min_age, t.max_age));
    // Age 40 with a factor of 1.5 and a spread of -10 gives 50; the clamp keeps the skill within 0
    // to 100.
    skill = int16_t(std::clamp(int32_t(float(age) * t.age_skill + float(spread(t.skill_rand))), 0, 100));
    if (candidate) special_mark = 0;
    instinct = int16_t(std::clamp(int32_t(float(age) * t.age_instinct + float(spread(t.inst_rand))), 0, 100));

    const int32_t class_count = recipe_res.get_class_count(), type_count = recipe_res.get_type_count();
    if (specialty == 0) specialty = misc.random(class_count) + 1;
    // The number of recipes grows with age, from near `min_courses` for the young up to
    // RECIPE_COUNT at the greatest age.
    const float q = t.max_age > 0 ? std::clamp(float(age) / float(t.max_age), 0.0f, 1.0f) : 1.0f;
    const int32_t wanted = int32_t(float(t.min_courses) * (1 - q) + float(RECIPE_COUNT) * q);

    // The specialty comes first so that its recipes get slots before the others, which follow in
    // random order. Emptying `rest` here also makes it ready for the types below.
    std::vector<int32_t> class_order{specialty}, rest;
    for (int32_t c = class_count; c >= 1; --c)
        if (c != specialty) rest.push_back(c);
    while (!rest.empty())
        class_order.push_back(take_random(rest));
    std::vector<int32_t> type_order;
    for (int32_t k = type_count; k >= 1; --k)
        rest.push_back(k);
    while (!rest.empty())
        type_order.push_back(take_random(rest));

    // Stands in for a zero maximum, which would divide by zero in the weights.
    const int32_t max_age = t.max_age ? t.max_age : 1;
    // Older chefs lean towards several recipes per category. Weights 50, 40 and 20 at age 30 of 60
    // become 50, 20 and 10: of a draw below 80, 0 to 49 gives one recipe, 50 to 69 two, and 70 to
    // 79 three or more.
    const int32_t w1 = t.one_course, w2 = t.two_courses * age / max_age, wm = t.many_courses * age / max_age;
    const int32_t sum = w1 + w2 + wm;
    int32_t filled = 0;
    // Each pair of cuisine and type is visited at most once and a recipe belongs to one pair, so
    // no recipe is given twice.
    for (int32_t c : class_order) {
        for (int32_t type : type_order) {
            if (filled >= wanted) break;
            const int32_t r = misc.random(sum);
            int32_t k = r < w1 ? 1 : r < w1 + w2 ? 2 : misc.random_range(3, t.max_courses);
            if (c == specialty) k *= t.class_multiplier;
            // Keeps `filled` from passing `wanted` when the category would give more than is left.
            k = std::min(k, wanted - filled);
            std::vector<int16_t> found;
            for (int32_t id = recipe_res.get_count(); id >= 1; --id) {
                const RecipeInfo* rec = recipe_res.get_recipe(id);
                if (rec->get_first_class() == c && rec->get_main_type() == type) found.push_back(int16_t(id));
            }
            // Stops early when the category has fewer recipes than drawn; the remaining slots go
            // to later categories.
            while (k > 0 && !found.empty()) {
                const int16_t id = take_random(found);
                float v = float(skill + spread(t.skill_rand));
                // Outside the specialty the skill is divided: 60 plus a spread of 6 with a
                // multiplier of 3 gives 22.
                if (c != specialty && t.class_multiplier) v /= float(t.class_multiplier);
                recipes[filled].recipe_id = id;
                recipes[filled].skill = std::clamp(v, 0.0f, 100.0f);
                ++filled;
                --k;
            }
        }
        if (filled >= wanted) break;
    }

    // The mean runs over all categories, and those without a recipe count as 0, so breadth raises
    // pay and reputation. A total of 600 over 30 categories is 20; with a display factor of 2 it
    // is 40, and a salary factor of 50 makes 2000.
    float total = 0;
    for (int32_t c = 1; c <= class_count; ++c)
        for (int32_t type = 1; type <= type_count; ++type)
            total += get_category_skill(c, type);
    const int32_t cells = class_count * type_count;
    const float shown = (cells ? total / float(cells) : 0) * t.display_skill;
    // The player's chef gets -1 in place of a salary.
    salary = candidate ? int32_t(shown * t.age_salary) : -1;
    reputation = int16_t(shown * t.age_reputation);
    if (candidate) set_listing_minute();
}

// Picks a body from the uniforms of the kind, then a head of the same sex, then a name. A
// user-made body takes its head from the combination table instead, and a barred combination
// starts the draw over with a new body.
void StaffInfo::draw_staff_look(int32_t kind) {
    const bool scenario = cur_game.scenario_id > 0;
    // The loop has no bound of its own. It ends because after RETRY_LIMIT tries the combination
    // branch is closed and the plain head below leads to the return.
    for (int32_t tries = 1;; ++tries) {
        // A body that several uniforms list stands here several times and is drawn more often.
        std::vector<int16_t> bodies;
        for (int32_t u = uniform_res.rec_count; u >= 1; --u) {
            const UniformInfo* uniform = uniform_res.get(u);
            if (uniform->unit_kind != kind) continue;
            for (int32_t m = uniform->models.count; m >= 1; --m)
                bodies.push_back(int16_t(uniform->get_model(m)));
        }
        if (bodies.empty()) {
            data_error("UNIFORM", "uniform model", kind);
            return;
        }
        model = pick_range(bodies);
        const UnitBody* body = model_res.get_body(model);
        if (!body) return;
        sex = sex_of_class(body->model_class);

        std::vector<int16_t> heads;
        // User-made heads are kept out of the plain draw; they can come only through a
        // combination.
        for (const UnitHead& h : model_res.heads)
            if (h.unit_type == kind && h.source != UnitBody::FROM_USER && sex_of_class(h.model_class) == sex)
                heads.push_back(h.recno);
        const HeadBodyCombo* combo = nullptr;
        if (body->source == UnitBody::FROM_USER && tries <= StaffRes::RETRY_LIMIT) {
            std::vector<int16_t> combos;
            for (int32_t n = 1; n <= model_head_body_res.combo_count; ++n)
                if (model_head_body_res.get(n)->body_index == model) combos.push_back(int16_t(n));
            if (combos.empty()) {
                data_error("HEADBODY", "combination", kind);
                return;
            }
            combo = model_head_body_res.get(pick_range(combos));
            head_model = combo->head_index;
            // `use_in_campaign` decides while a scenario runs, `use_outside_campaign` otherwise.
            // The head just stored is overwritten by the next try.
            if (scenario ? !combo->use_in_campaign : !combo->use_outside_campaign) continue; // barred here
        } else {
            if (body->source == UnitBody::FROM_USER)
                staff_res.report_data_fault(
                    "Tables UNIFORM and HEADBODY give no head-and-body combination that "
                    "may appear in this game; a plain head is taken.");
            if (heads.empty()) {
                data_error("M_HEAD", "head model", kind);
                head_model = 0;
            } else {
                head_model = pick_range(heads);
            }
        }
        // A combination can carry a fixed name. The name ids are then 0, as the text does not come
        // from the name table.
        if (combo && combo->display_name[0]) {
            std::snprintf(full_name, sizeof full_name, "%s", combo->display_name);
            first_name_id = last_name_id = 0;
        } else {
            draw_name(sex);
        }
        return;
    }
}

// The ranges and factors come from the tuning section named after the code of the unit kind, so
// each kind has its own ages, salaries and skills.
void StaffInfo::generate_staff(int32_t kind) {
    const UnitInfo* info = unit_res.get(kind);
    const char* section = info ? info->code : "";
    if (scenario_effect < 0) scenario_effect = tuning_real("STAFFRES", "SCENAEFF");
    unit_id = int16_t(kind);
    draw_staff_look(kind);
    active = 1;
    age = int8_t(misc.random_range(tuning_whole(section, "MINAGE"), tuning_whole(section, "MAXAGE")));
    float s =
        float(age) * tuning_real(section, "AGESALAM") + float(spread(tuning_whole(section, "SALARAND")));
    float k =
        float(age) * tuning_real(section, "AGESKILM") + float(spread(tuning_whole(section, "SKILRAND")));
    // Later scenarios bring dearer and better staff. Scenario 5 with an effect of 20 gives 25 / 20
    // = 1.25, so a salary of 400 becomes 500. An effect of 0 switches this off and would otherwise
    // divide by zero.
    if (const int32_t n = cur_game.scenario_id; n != 0 && scenario_effect != 0) {
        const float e = (float(n) + scenario_effect) / scenario_effect;
        s *= e;
        k *= e;
    }
    // Clamped after the scenario factor, so that factor cannot lift a skill above 100; the salary
    // has no such cap.
    skill = int16_t(std::clamp(int32_t(k), 0, 100));
    salary = int32_t(s);
    set_listing_minute();
}

// Joins the number of recipes known in the category with their average skill. Skills of 40, 50 and
// 60 with 5 per recipe and 0.8 per average give 15 + 40 = 55. Without a recipe the answer is 0.
float StaffInfo::get_category_skill(int32_t cuisine, int32_t cuisine_type) const {
    int32_t n = 0;
    float sum = 0;
    for (const StaffRecipeSkill& r : recipes) {
        if (!r.recipe_id) continue;
        const RecipeInfo* rec = recipe_res.get_recipe(r.recipe_id);
        if (!rec || rec->get_first_class() != cuisine || rec->get_main_type() != cuisine_type) continue;
        ++n;
        sum += r.skill;
    }
    if (!n) return 0;
    const float v = float(n) * staff_constants.cuisine_skill_per_recipe +
                    sum / float(n) * staff_constants.cuisine_skill_per_average;
    return std::clamp(v, 0.0f, 100.0f);
}

// ---- the table

void StaffRes::init() {
    deinit();
    load();
    loaded = 1;
}

void StaffRes::deinit() {
    records.clear();
    records.shrink_to_fit();
    reserved_names.clear();
    row_count = 0;
    loaded = 0;
    combo_fault_reported = 0;
    // Forgets the cached tuning values, so the next person generated reads them again.
    chef_tuning.loaded = false;
    scenario_effect = -1;
}

// Turns the codes in the rows into record numbers at once, so the unit, model, name and recipe
// tables must be loaded before this one.
void StaffRes::load() {
    Database* db = open_table_rows("STAFF", ROW_WIDTH);
    if (!db) return;
    const int32_t count = db->rec_count();
    records.assign(size_t(std::max(count, 0)), StaffInfo{});
    // Large enough for the widest column of 20 and its end mark.
    char text[24];
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        StaffInfo& s = records[size_t(i - 1)];
        s.clear();
        s.staff_id = int16_t(i);
        column(text, row, 0, 8);
        s.unit_id = int16_t(unit_res.find_code(text));
        column(text, row, 8, 20);
        s.head_model = int16_t(text[0] ? model_res.find_head(text, 0) : 0);
        column(text, row, 28, 20);
        // The head column decides how the body column is read: with a head it names a body,
        // without one a whole model. Hence the head is looked up first.
        s.model = int16_t(s.head_model ? model_res.find_body(text, 0) : model_res.find(text, 0));
        column(text, row, 48, 15);
        s.first_name_id = unit_name_res.find(text);
        column(text, row, 63, 15);
        s.last_name_id = unit_name_res.find(text);
        set_full_name(s);
        // Rows keep the letter itself while generated people get 1, so the field may only be
        // tested for not being 0.
        s.active = row[78] == 'Y' || row[78] == 'y' ? row[78] : 0;
        s.age = int8_t(misc.field_atoi(row + 79, 3));
        s.sex = char(row[82]);
        s.salary = misc.field_atoi(row + 83, 6);
        s.skill = int16_t(misc.field_atoi(row + 89, 3));
        s.special_mark = int16_t(row[92] - '0');
        s.reputation = int16_t(misc.field_atoi(row + 93, 3));
        s.instinct = int16_t(misc.field_atoi(row + 96, 3));
        // Recipe 2, counted from 0, has its code at byte 121 and its skill at byte 129.
        for (int32_t k = 0; k < StaffInfo::RECIPE_COUNT; ++k) {
            column(text, row, 99 + 11 * k, 8);
            s.recipes[k].recipe_id = int16_t(text[0] ? recipe_res.find_recipe(text) : 0);
            s.recipes[k].skill = misc.field_atof(row + 107 + 11 * k, 3);
        }
        // Chefs with a whole model are the ones whose names `draw_name` avoids.
        if (s.unit_id == CHEF && s.head_model == 0)
            reserved_names.push_back({s.first_name_id, s.last_name_id});
    }
    db->close();
    // From here on ids up to this number are table rows, and higher ones are generated people.
    row_count = count;
}

void StaffRes::reset() {
    // Drops the generated people and frees the rows from their jobs; other fields of the rows stay
    // as they are.
    records.resize(size_t(row_count));
    for (StaffInfo& s : records)
        s.hired_unit = 0;
}

// Gives the id, which is the index plus one, of the first match; 0 when there is none.
int32_t StaffRes::find_by_name_ids(int32_t first_name_id, int32_t last_name_id) const {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].first_name_id == first_name_id && records[i].last_name_id == last_name_id)
            return int32_t(i + 1);
    return 0;
}

int32_t StaffRes::find_unit_id(int32_t unit_id) const {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].unit_id == unit_id) return int32_t(i + 1);
    return 0;
}

StaffInfo* StaffRes::get_staff_info_from_unit_id(int32_t unit_id) {
    // The first record of the kind answers, and a kind without one is reported as fatal.
    StaffInfo* s = get_staff(find_unit_id(unit_id));
    if (!s) error_report.fatal("StaffRes::get_staff_info_from_unit_id");
    return s;
}

bool StaffRes::is_name_free(int32_t first_name_id, int32_t last_name_id) const {
    for (const StaffNamePair& p : reserved_names)
        if (p.first_name_id == first_name_id && p.last_name_id == last_name_id) return false;
    return true;
}

void StaffRes::report_data_fault(const char* text) {
    // Shown once per loading of the table, as one faulty table would otherwise raise it for each
    // person drawn.
    if (combo_fault_reported) return;
    combo_fault_reported = 1;
    error_report.show("%s", text);
}

// ---- the job market

void StaffRes::refresh_market() {
    // While the market is held, nobody is added, unlisted or redrawn.
    if (market_held) return;
    balance_market();
    renew_candidates();
}

// Compares the job seekers of each city, cuisine and kind with the tuned number and evens out the
// difference. The counts take in table rows as well, though `adjust_market` changes generated
// people only.
void StaffRes::balance_market() {
    const int32_t class_count = recipe_res.get_class_count();
    for (int32_t i = 1; i <= city_array.size(); ++i) {
        const City* city = city_array.get_city(i);
        if (!city) continue;
        const int32_t b = city->city_res_id;
        for (int32_t j = 1; j <= class_count; ++j) {
            int32_t counts[KIND_COUNT] = {};
            for (const StaffInfo& s : records)
                for (int k = 0; k < KIND_COUNT; ++k)
                    if (s.unit_id == MARKET_KINDS[k] && s.active && s.city == b && s.cuisine_class == j &&
                        s.is_available())
                        ++counts[k];
            int32_t player_firms = 0;
            for (int32_t f = city->get_firm_count(); f >= 1; --f) {
                const Firm* firm = city->get_firm(f);
                if (firm && !firm->is_ai_firm() && firm->cuisine_class == j) ++player_firms;
            }
            // A cuisine without a firm of the player in this city is left as it is, so the table
            // does not grow for markets nobody uses.
            if (!player_firms) continue;
            for (int k = 0; k < KIND_COUNT; ++k) {
                const int32_t wanted = staff_constants.seekers_kept[k];
                // With 6 wanted, a count of 4 adds 2 and a count of 9 takes 3 off the list.
                if (counts[k] < wanted)
                    adjust_market(MARKET_KINDS[k], b, j, wanted - counts[k], true);
                else if (counts[k] > wanted)
                    adjust_market(MARKET_KINDS[k], b, j, counts[k] - wanted, false);
            }
        }
    }
    // In a campaign the generated chefs are taken off the list after each balancing. The next one
    // finds them unlisted and lists them again before it makes new ones.
    if (cur_game.campaign_id != 0)
        for (int32_t n = get_count(); n > row_count; --n)
            if (records[size_t(n - 1)].unit_id == CHEF) records[size_t(n - 1)].listed = 0;
}

// Adding lists unlisted people first and generates the remainder; removing only clears the flag,
// because erasing a record would shift the ids behind it.
void StaffRes::adjust_market(int32_t kind, int32_t city, int32_t cuisine, int32_t n, bool add) {
    std::vector<int32_t> gathered;
    for (int32_t id = get_count(); id > row_count; --id) {
        const StaffInfo& s = records[size_t(id - 1)];
        if (s.unit_id != kind || s.city != city || s.cuisine_class != cuisine) continue;
        if (add ? !s.listed : s.is_available()) gathered.push_back(id);
    }
    while (n > 0 && !gathered.empty()) {
        records[size_t(take_random(gathered) - 1)].listed = add ? 1 : 0;
        --n;
    }
    // When removing, a remainder is simply dropped: the surplus may consist of table rows, which
    // are not touched.
    if (add)
        for (; n > 0; --n)
            add_candidate(kind, city, cuisine);
}

void StaffRes::renew_candidates() {
    const float limit = staff_constants.seeker_replace_minutes;
    for (int32_t id = get_count(); id > row_count; --id) {
        StaffInfo& s = records[size_t(id - 1)];
        // The new person takes over the slot, id, kind, city and cuisine. The arguments are passed
        // by value, so wiping the record inside `generate` does not lose them.
        if (s.is_available() && game_time.get_elapsed_minutes(s.listing_minute) > limit)
            s.generate(s.unit_id, s.city, s.cuisine_class, id);
    }
}

// Returns the new id, or 0 when the table is full.
int32_t StaffRes::add_candidate(int32_t kind, int32_t city, int32_t cuisine) {
    if (get_count() >= INT16_MAX) return 0; // staff ids are 16-bit
    records.emplace_back();
    const int32_t id = get_count();
    StaffInfo s;
    s.generate(kind, city, cuisine, id); // draws may read the table, so build it apart
    records[size_t(id - 1)] = s;
    return id;
}

// Adds the chef the player made and returns the id, or 0 when the table is full. `cuisine` must
// not be 0, or the chef would be drawn as a job seeker with another model and name.
int32_t StaffRes::add_player_chef(int32_t model, int32_t cuisine, const char* name) {
    if (get_count() >= INT16_MAX) return 0;
    StaffInfo s;
    s.clear();
    const int32_t id = get_count() + 1;
    s.staff_id = int16_t(id);
    s.unit_id = CHEF;
    s.model = int16_t(model);
    std::snprintf(s.full_name, sizeof s.full_name, "%s", name ? name : "");
    if (const UniqueModel* m = model_res.get_unique(model)) s.sex = sex_of_class(m->model_class);
    s.generate_chef(cuisine);
    // Set after the draw; the mark keeps job seekers from wearing this model.
    s.special_mark = 1;
    int32_t age = 0;
    // The age drawn above has already shaped skill and recipes; here it is replaced by that of the
    // table row with the same model. Without such a row the number in the model name decides, so
    // "CHEF-003" gives 40.
    for (int32_t n = 1; n <= row_count && !age; ++n)
        if (records[size_t(n - 1)].model == model) age = records[size_t(n - 1)].age;
    if (!age) {
        const UniqueModel* m = model_res.get_unique(model);
        switch (m ? story_number(m->model_name) : 0) {
        case 1:
            age = 42;
            break;
        case 2:
            age = 50;
            break;
        case 3:
            age = 40;
            break;
        case 4:
            age = 44;
            break;
        case 8:
            age = 38;
            break;
        case 12:
            age = 54;
            break;
        default:
            age = 30;
            break;
        }
    }
    s.age = int8_t(age);
    records.push_back(s);
    return id;
}

// Puts job seekers of the firm's city and cuisine into the uniform the firm chose for their kind,
// table rows included.
void StaffRes::dress_candidates(const Firm* firm) {
    if (!firm) return;
    const City* firm_city = city_array.get_city(firm->city_recno);
    const int32_t city = firm_city ? firm_city->city_res_id : 0;
    for (int k = 0; k < KIND_COUNT; ++k) {
        const int32_t uniform = firm_uniform(firm, MARKET_KINDS[k]);
        if (!uniform) continue;
        const UniformInfo* info = uniform_res.rec_count >= uniform ? uniform_res.get(uniform) : nullptr;
        if (!info) continue;
        for (int32_t id = get_count(); id >= 1; --id) {
            StaffInfo& s = records[size_t(id - 1)];
            if (s.unit_id != MARKET_KINDS[k] || !s.active || s.city != city ||
                s.cuisine_class != firm->cuisine_class || !s.is_available())
                continue;
            const UnitBody* body = model_res.get_body(s.model);
            const int32_t sex = Unit::gender_of_kind(body ? body->model_class : 0);
            // A uniform without a model for this sex gives 0, and the person keeps the old
            // clothes. The head is not changed.
            if (const int32_t m = info->get_model_by_sex(sex)) s.model = int16_t(m);
        }
    }
}

void StaffRes::set_generated_listing_minute(float minute) {
    // Table rows keep their listing minute, as they are never redrawn for waiting too long.
    for (int32_t id = get_count(); id > row_count; --id)
        records[size_t(id - 1)].listing_minute = minute;
}

// ---- saved form

bool StaffRes::write(File* file) const {
    // Writes both counts, then for each person a flag of 4 bytes and either 2 bytes of hired unit
    // or the whole record. `read` expects exactly this order, and a change to the layout of
    // StaffInfo changes the saved form.
    const int32_t rows = row_count, count = get_count();
    if (!file->raw_write(&rows, 4) || !file->raw_write(&count, 4)) return false;
    for (int32_t id = 1; id <= count; ++id) {
        const StaffInfo& s = records[size_t(id - 1)];
        const int32_t is_row = id <= rows ? 1 : 0;
        if (!file->file_write(&is_row, 4)) return false;
        if (is_row ? !file->file_write(&s.hired_unit, 2) : !file->file_write(&s, sizeof s)) return false;
    }
    return true;
}

namespace {
// A saved person whose look lies beyond the model tables of this run wears the first body or
// head of its kind and sex instead, or model 1 when there is none.
void repair_models(StaffInfo& s) {
    // Without a separate head the model number refers to whole models, so the checks against
    // bodies and heads do not apply.
    if (!s.head_model) return;
    const int32_t model_class = s.sex == 'M' ? 5 : 10;
    if (s.model < 0 || s.model > model_res.body_count()) {
        // The fallback stays only if the search finds no body: with 100 bodies, a saved model 120
        // becomes the first fitting one, else 1.
        s.model = 1;
        for (const UnitBody& b : model_res.bodies)
            if (b.unit_type == s.unit_id && b.model_class == model_class) {
                s.model = b.recno;
                break;
            }
    }
    if (s.head_model < 0 || s.head_model > model_res.head_count()) {
        s.head_model = 1;
        for (const UnitHead& h : model_res.heads)
            if (h.unit_type == s.unit_id && h.model_class == model_class) {
                s.head_model = h.recno;
                break;
            }
    }
}

// Returns false so that a caller can report and leave in one statement.
bool refuse_state(File* file, const char* what) {
    error_report.show("%s: the staff table's saved state is damaged (%s); the game is not loaded.",
                      file->file_name, what);
    return false;
}
} // namespace

// Checks everything into local lists first and changes `records` only at the end, so a refused
// file leaves the table as it was.
bool StaffRes::read(File* file) {
    int32_t rows = 0, count = 0;
    int64_t done_rows = 0, done_count = 0;
    if (!file->raw_read(&rows, 4, &done_rows) || done_rows != 4 || !file->raw_read(&count, 4, &done_count) ||
        done_count != 4)
        return refuse_state(file, "its counts are cut short");
    // The counts are checked before they serve as sizes; ids must fit in 16 bits, and the rows are
    // part of the total.
    if (rows < 0 || count < rows || count > INT16_MAX) return refuse_state(file, "its record counts");
    // Rows are saved without their contents, so a hired unit is matched to its person by position
    // alone.
    if (rows != row_count) return refuse_state(file, "its row count differs from the table STAFF");
    // Every record takes at least a flag and a hired unit: a count past the bytes left is refused
    // before anything is allocated.
    if (!file_holds_record(file, int64_t(count) * 6)) return refuse_state(file, "its records are cut short");
    std::vector<int16_t> hired(static_cast<size_t>(rows));
    std::vector<StaffInfo> generated;
    for (int32_t id = 1; id <= count; ++id) {
        int32_t is_row = 0;
        if (!file_holds_record(file, 4) || !file->file_read(&is_row, 4))
            return refuse_state(file, "a record is cut short");
        // Rows always come first, so the flag must agree with the position; otherwise the wrong
        // form would be read from here on.
        if ((is_row != 0) != (id <= rows)) return refuse_state(file, "a record's row flag");
        if (is_row) {
            if (!file_holds_record(file, 2) || !file->file_read(&hired[size_t(id - 1)], 2))
                return refuse_state(file, "a row is cut short");
            continue;
        }
        StaffInfo s;
        if (!file_holds_record(file, sizeof s) || !file->file_read(&s, sizeof s))
            return refuse_state(file, "a record is cut short");
        repair_models(s);
        generated.push_back(s);
    }
    // Cuts off the generated people of the running game, sets the hired units of the rows, then
    // appends the saved people in order, so each regains the id it had.
    records.resize(size_t(rows));
    for (int32_t n = 0; n < rows; ++n)
        records[size_t(n)].hired_unit = hired[size_t(n)];
    records.insert(records.end(), generated.begin(), generated.end());
    return true;
}
