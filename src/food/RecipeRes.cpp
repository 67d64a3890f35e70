/*
 * Builds the catalogue of recipes, cuisine classes and cuisine types, and answers questions about
 * it. init empties it and gives TableBin three callbacks: one to read the binary file, one to load
 * the tables and one to write the binary file. Loading from tables has a fixed order, because
 * link, ingredient and grade rows name recipes by code and are stored by number, so the recipes
 * must be sorted and numbered first. Numbers count from 1, and 0 means none. `ingred_res` has to
 * be filled beforehand, since ingredient rows and computed weights look things up there.
 */
#include "food/RecipeRes.h"

#include "core/ErrorReport.h"
#include "core/TableBin.h"
#include "firm/Firm.h"
#include "food/IngreRes.h"
#include "food/SortedCode.h"
#include "game/Game.h"
#include "mesh/ActorDef.h"
#include "shell/Sys.h"
#include "tables/TableRes.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace {
// Row widths in bytes, which the column offsets in the load functions must add up to: a class row
// is a 2-byte code and a 20-byte name.
constexpr int32_t CLASS_ROW = 22;
constexpr int32_t TYPE_ROW = 80;
// The last column read is the eating time, 3 bytes from 322, which ends the row at 325.
constexpr int32_t RECIPE_ROW = 325;
constexpr int32_t CLASS_LINK_ROW = 11;
constexpr int32_t TYPE_LINK_ROW = 16;
constexpr int32_t INGREDIENT_ROW = 31;
constexpr int32_t GRADE_ROW = 9;

// Each family of four tables is one table, read in this order.
constexpr const char* RECIPE_TABLES[] = {"RECIPEDS", "RECIPECF", "RECIPEGE", "RECIPE"};
constexpr const char* CLASS_LINK_TABLES[] = {"RECTOCDS", "RECTOCCF", "RECTOCGE", "RECTOCLS"};
constexpr const char* TYPE_LINK_TABLES[] = {"RECTOTDS", "RECTOTCF", "RECTOTGE", "RECTOTYP"};
constexpr const char* INGREDIENT_TABLES[] = {"INGRECDS", "INGRECCF", "INGRECGE", "INGRECIP"};

constexpr const char* MODEL_SUFFIX[RecipeInfo::MODEL_LEVELS] = {"-H", "-L1", "-L2", "-L3"};
// Indexed by level like MODEL_SUFFIX; the last three levels share one fallback.
constexpr const char* FALLBACK_MODEL[RecipeInfo::MODEL_LEVELS] = {"ALMONDWA-H", "ALMONDWA-L1", "ALMONDWA-L1",
                                                                  "ALMONDWA-L1"};

// The weight tuning of section IMPORTAN, read on first use.
struct WeightTuning {
    // RecipeRes::deinit clears this, so the tuning is read again after a reload.
    bool read = false;
    int32_t computed = 0; // "CAMETHOD": 0 takes the table's column
    float essential = 0;  // "ESSMAXI"
    float optional = 0;   // "OPTMAXI"
} weight_tuning;

const WeightTuning& get_weight_tuning() {
    if (!weight_tuning.read) {
        weight_tuning.computed = tuning_whole("IMPORTAN", "CAMETHOD");
        weight_tuning.essential = tuning_real("IMPORTAN", "ESSMAXI");
        weight_tuning.optional = tuning_real("IMPORTAN", "OPTMAXI");
        weight_tuning.read = true;
    }
    return weight_tuning;
}

// Every row of a table of the data set, in order: `use(row, number)`.
template <class Use> void each_row(const char* table, int32_t width, Use use) {
    Database* db = open_table_rows(table, width);
    // A table that doesn't open counts as one without rows, and loading goes on.
    if (!db) return;
    const int32_t count = db->rec_count();
    for (int32_t n = 1; n <= count; ++n)
        use(static_cast<const uint8_t*>(db->read(n)), n);
    db->close();
}

// `dest` needs one byte more than `width` for the closing zero, as with the 9-byte buffers used
// for 8-byte codes.
void read_text(char* dest, const uint8_t* row, int32_t offset, int32_t width) {
    misc.copy_field(dest, row + offset, width);
}

void read_shown(char* dest, const uint8_t* row, int32_t offset, int32_t width) {
    misc.copy_field(dest, row + offset, width);
    // Display names are converted, while codes go through read_text unconverted, so that they
    // compare byte for byte with the codes in other tables.
    convert_dos_chars(dest, width);
}

bool yes(uint8_t c) {
    return c == 'Y' || c == 'y';
}

// A link row: the recipe it names, or 0 after a warning naming the row.
int32_t linked_recipe(const RecipeRes& res, const char* table, int32_t row_number, const uint8_t* row) {
    char code[9];
    read_text(code, row, 0, 8);
    const int32_t r = res.find_recipe(code);
    if (!r) skip_table_row(table, row_number, "recipe", code);
    return r;
}
} // namespace

// ---- RecipeIngredient

float RecipeIngredient::get_weight() {
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    // Without its recipe an ingredient still has the table's weight, but a computed share needs
    // the other ingredients, so that becomes 0.
    if (!info) return get_weight_tuning().computed == 0 ? float(table_weight) : 0.0f;
    return get_weight_in(*info);
}

float RecipeIngredient::get_weight_in(const RecipeInfo& owner) {
    const WeightTuning& tuning = get_weight_tuning();
    if (tuning.computed == 0) return float(table_weight);
    // A negative weight means not computed yet, which is how load_ingredients leaves it. Once
    // stored, the weight doesn't follow later changes of amounts, prices or tuning.
    if (weight >= 0) return weight;
    if (ingredient < 1 || ingredient > ingred_res.get_count()) return 0;
    if (!ingred_res.get_ingredient(ingredient)->weighted) return 0;
    // Essential and optional ingredients are summed apart, and each kind shares out its own
    // maximum by price times amount. If two essential ingredients come to 2 and 6 and ESSMAXI is
    // 0.8, the first weighs 0.8 * 2 / 8 = 0.2 and the second 0.6.
    double essential = 0, optional_sum = 0, own = 0;
    for (const RecipeIngredient& e : owner.ingredients) {
        if (e.ingredient < 1 || e.ingredient > ingred_res.get_count()) continue;
        const IngredientInfo* g = ingred_res.get_ingredient(e.ingredient);
        if (!g->weighted) continue;
        const double share = double(g->recipe_price) * double(e.amount);
        (e.optional ? optional_sum : essential) += share;
        // Compared by address, so this object must be an element of `owner.ingredients`. A copy
        // would find no share of its own and store a weight of 0.
        if (&e == this) own = share;
    }
    // A share of a sum of 0 (ingredients of price or amount 0) has no weight.
    const double sum = optional ? optional_sum : essential;
    const double most = optional ? tuning.optional : tuning.essential;
    weight = sum != 0 ? float(most * own / sum) : 0.0f;
    return weight;
}

// ---- RecipeInfo

RecipeInfo::RecipeInfo(RecipeInfo&& other) noexcept : WorldObject(other) {
    *this = std::move(other);
}

RecipeInfo& RecipeInfo::operator=(RecipeInfo&& other) noexcept {
    if (this == &other) return *this;
    // Frees the models held so far before their pointers are overwritten. The move constructor
    // comes through here too, so `dish_models` must start out null.
    release_models();
    WorldObject::operator=(other);
    // Members are carried over one by one, so a new member must be added here too, or it is lost
    // when the vector grows or load_recipes sorts.
    id = other.id;
    std::memcpy(code, other.code, sizeof code);
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(display_name, other.display_name, sizeof display_name);
    empty_text[0] = other.empty_text[0];
    base_rating = other.base_rating;
    price = other.price;
    sandbox_start = other.sandbox_start;
    on_plate = other.on_plate;
    for (int k = 0; k < MODEL_LEVELS; ++k) {
        // The source is left with null, so each model has one owner and releasing the source's
        // models frees nothing.
        dish_models[k] = std::exchange(other.dish_models[k], nullptr);
        dish_model_last_use[k] = std::exchange(other.dish_model_last_use[k], 0);
    }
    main_step_count = other.main_step_count;
    std::memcpy(main_steps, other.main_steps, sizeof main_steps);
    step_count = other.step_count;
    std::memcpy(steps, other.steps, sizeof steps);
    eating_action = other.eating_action;
    eating_time = other.eating_time;
    grade = other.grade;
    graded = other.graded;
    ingredients = std::move(other.ingredients);
    class_list = std::move(other.class_list);
    type_list = std::move(other.type_list);
    return *this;
}

void RecipeInfo::release_models() {
    for (int k = 0; k < MODEL_LEVELS; ++k) {
        delete dish_models[k];
        // Null makes a second release harmless and lets get_dish_model load the model again.
        dish_models[k] = nullptr;
        dish_model_last_use[k] = 0;
    }
}

int32_t RecipeInfo::find_ingredient(int32_t ingredient) const {
    // Runs from the end, so the last of several equal entries is found. The test comes before the
    // decrement because an unsigned index can't go below 0.
    for (size_t i = ingredients.size(); i-- > 0;)
        if (ingredients[i].ingredient == ingredient) return int32_t(i + 1);
    return 0;
}

int32_t RecipeInfo::find_class(int32_t cuisine_class) const {
    for (size_t i = 0; i < class_list.size(); ++i)
        if (class_list[i] == cuisine_class) return int32_t(i + 1);
    return 0;
}

int32_t RecipeInfo::find_type(int32_t type) const {
    for (size_t i = 0; i < type_list.size(); ++i)
        if (type_list[i] == type) return int32_t(i + 1);
    return 0;
}

int32_t RecipeInfo::get_type_in_class(int32_t cuisine_class) const {
    // Returns the type's number, not its place in the list as find_type does. With types 2, 7 and
    // 4 and class 3, the search from the end gives 4, as both are in division 1.
    for (size_t i = type_list.size(); i-- > 0;)
        if (RecipeRes::class_matches_type(cuisine_class, type_list[i])) return type_list[i];
    return 0;
}

int32_t RecipeInfo::get_type_for_firm(const Firm* firm) const {
    // Without a firm there is no class to match, so the main type is used; with one, 0 means that
    // no type of the recipe suits its class.
    return firm ? get_type_in_class(firm->cuisine_class) : get_main_type();
}

void RecipeInfo::touch_dish_model(int32_t level) {
    dish_model_last_use[level] = sys.frame_time_ms;
}

// Loads the model on first use and keeps it. The recipe owns it: callers must not delete it, and
// the pointer is dead after release_models. `level` indexes the arrays directly, so it must be
// from 0 to MODEL_LEVELS - 1.
ActorDef* RecipeInfo::get_dish_model(int32_t level) {
    touch_dish_model(level);
    if (dish_models[level]) return dish_models[level];
    // Code ALMONDWA at level 1 gives ALMONDWA-L1. If the folder has no such .smo file, the
    // fallback of the same level is loaded.
    const std::string own = std::string(code) + MODEL_SUFFIX[level];
    const std::string path = std::string(MODEL_FOLDER) + own + ".smo";
    dish_models[level] = new ActorDef;
    dish_models[level]->load(MODEL_FOLDER,
                             misc.is_file_exist(path.c_str()) ? own.c_str() : FALLBACK_MODEL[level], 0,
                             nullptr, nullptr, 0);
    return dish_models[level];
}

int32_t RecipeInfo::get_total_step_time() const {
    int32_t total = 0;
    for (const CookingStep& s : steps)
        total += s.time;
    return total;
}

// ---- RecipeRes

void RecipeRes::init() {
    deinit();
    TableBin::init_table(
        BIN_FILE, [this](const uint8_t* data, int32_t size) { return read_bin(data, size); },
        [this] { load_tables(); }, [this] { return write_bin(); });
}

void RecipeRes::deinit() {
    // Ends the life of each RecipeInfo, so pointers into the catalogue must not be kept across a
    // reload.
    recipes.clear();
    classes.clear();
    types.clear();
    process_cursor = 0;
    weight_tuning.read = false;
}

int32_t RecipeRes::find_recipe(const char* code) const {
    // Needs the recipes sorted by code, as load_recipes leaves them.
    return find_sorted_code(recipes, code);
}

int32_t RecipeRes::find_class(const char* code) const {
    // Classes stay in table order because that order gives them their numbers, so they are
    // searched one by one.
    for (size_t i = 0; i < classes.size(); ++i)
        if (!std::strcmp(classes[i].code, code)) return int32_t(i + 1);
    return 0;
}

int32_t RecipeRes::find_type(const char* code) const {
    for (size_t i = 0; i < types.size(); ++i)
        if (!std::strcmp(types[i].code, code)) return int32_t(i + 1);
    return 0;
}

int32_t RecipeRes::get_division_count() const {
    // Fixed by the kind of game, not by the number of rows loaded; the class and type counts below
    // work the same way.
    return cur_game.is_not_campaign1() ? 3 : 1;
}

int32_t RecipeRes::get_class_count() const {
    return cur_game.is_not_campaign1() ? 6 : 3;
}

int32_t RecipeRes::get_type_count() const {
    return cur_game.is_not_campaign1() ? 15 : 5;
}

int32_t RecipeRes::get_class_division(int32_t cuisine_class) {
    // These ranges rest on the row order of RECIPCLS: moving a row there moves the class to
    // another division.
    if (cuisine_class >= 1 && cuisine_class <= 4) return 1;
    if (cuisine_class == 5) return 2;
    if (cuisine_class == 6) return 3;
    return 0;
}

int32_t RecipeRes::get_type_division(int32_t type) {
    // Five types make a division: type 5 gives 4 / 5 + 1 = 1, type 6 gives 2 and type 15 gives 3.
    if (type >= 1 && type <= 15) return (type - 1) / 5 + 1;
    return 0;
}

int32_t RecipeRes::class_matches_type(int32_t cuisine_class, int32_t type) {
    const int32_t division = get_class_division(cuisine_class);
    // The first test is needed because a class and a type that are both out of range each have
    // division 0 and would otherwise look alike.
    return division && division == get_type_division(type) ? division : 0;
}

void RecipeRes::process() {
    const int32_t count = get_count();
    for (int32_t k = 0; k < std::min(PROCESS_BATCH, count); ++k)
        if (++process_cursor > count) process_cursor = 1;
}

bool RecipeRes::is_bin_current() {
    return TableBin::is_bin_current(BIN_FILE);
}

// ---- Loading from the tables

void RecipeRes::load_tables() {
    // Loading appends to the lists, so they must be empty, whatever happened before this call.
    deinit();
    load_classes_and_types();
    load_recipes();
    load_class_links();
    load_type_links();
    load_ingredients();
    // Comes last because a recipe without a grade row is graded from its ingredients' weights,
    // which need the full list.
    load_grades();
}

void RecipeRes::load_classes_and_types() {
    each_row("RECIPCLS", CLASS_ROW, [this](const uint8_t* row, int32_t n) {
        RecipeClass c{};
        // The row number becomes the id, and it matches the position find_class returns.
        c.id = int16_t(n);
        read_text(c.code, row, 0, 2);
        read_shown(c.name, row, 2, 20);
        classes.push_back(c);
    });
    each_row("RECIPTYP", TYPE_ROW, [this](const uint8_t* row, int32_t n) {
        RecipeType t{};
        t.id = int16_t(n);
        read_text(t.code, row, 0, 8);
        read_shown(t.name, row, 8, 20);
        t.min_on_menu = int16_t(misc.field_atoi(row + 68, 4));
        t.max_per_page = int16_t(misc.field_atoi(row + 72, 4));
        t.max_on_menu = int16_t(misc.field_atoi(row + 76, 4));
        types.push_back(t);
    });
}

void RecipeRes::load_recipes() {
    for (const char* table : RECIPE_TABLES) {
        each_row(table, RECIPE_ROW, [this](const uint8_t* row, int32_t) {
            RecipeInfo& r = recipes.emplace_back();
            read_text(r.code, row, 0, 8);
            read_shown(r.name, row, 8, 60);
            read_shown(r.display_name, row, 68, 60);
            r.base_rating = int16_t(misc.field_atof(row + 248, 3));
            r.price = misc.field_atof(row + 251, 6);
            r.sandbox_start = yes(row[257]);
            r.on_plate = yes(row[258]);
            for (int i = 0; i < RecipeInfo::STEP_COUNT; ++i) {
                // A step takes 11 bytes, 8 for the method and 3 for the time, so the second step
                // starts at 270 and its time at 278.
                const uint8_t* column = row + 259 + 11 * i;
                char method[9];
                read_text(method, column, 0, 8);
                CookingStep& step = r.steps[i];
                step.time = int16_t(misc.field_atoi(column + 8, 3));
                // Counts the methods that were understood; each step stays in the slot of its
                // column.
                if (parse_cooking_method(method, step)) ++r.step_count;
            }
            // A recipe is cooked in at least one step: a plain boil.
            if (!r.steps[0].action) {
                r.steps[0] = {27, 20, 5};
                ++r.step_count;
            }
            int best = 0;
            // The longest step is the main one, and the earliest wins a tie: times 5, 12 and 12
            // pick the second. This runs after the default step is filled in, so that one can be
            // picked too.
            for (int i = 1; i < RecipeInfo::STEP_COUNT; ++i)
                if (r.steps[i].time > r.steps[best].time) best = i;
            r.main_steps[r.main_step_count++] = r.steps[best];

            char eating[9];
            read_text(eating, row, 314, 8);
            for (char* c = eating; *c; ++c)
                *c = char(std::tolower(uint8_t(*c)));
            int16_t method[2] = {0, int16_t(misc.field_atoi(row + 322, 3))};
            parse_eating_method(eating, method, true);
            r.eating_action = method[0];
            // A time of 3 is raised to 5. A method that isn't recognised gets the default action
            // and time below, whatever its time column held.
            r.eating_time = std::max<int16_t>(method[1], 5);
            if (!r.eating_action || !r.eating_time) {
                r.eating_action = 14;
                r.eating_time = 5;
            }
        });
    }
    // Sorted once all the tables are in, for the search by code; equal codes keep the order in
    // which they were read.
    std::stable_sort(recipes.begin(), recipes.end(), [](const RecipeInfo& a, const RecipeInfo& b) {
        return std::strcmp(a.code, b.code) < 0;
    });
    // Ids are positions in the sorted list, and links keep them, so the list must not be reordered
    // after this.
    for (size_t i = 0; i < recipes.size(); ++i)
        recipes[i].id = int16_t(i + 1);
}

void RecipeRes::load_class_links() {
    struct Link {
        int16_t recipe, cuisine_class;
        int8_t order;
    };
    // Links from all the tables are gathered before any is applied, because their order column
    // runs across tables: a '1' in the last table goes ahead of a '2' in the first.
    std::vector<Link> links;
    for (const char* table : CLASS_LINK_TABLES) {
        each_row(table, CLASS_LINK_ROW, [&](const uint8_t* row, int32_t n) {
            const int32_t r = linked_recipe(*this, table, n, row);
            if (!r) return;
            char code[3];
            read_text(code, row, 8, 2);
            const int32_t c = find_class(code);
            if (!c) {
                skip_table_row(table, n, "cuisine class", code);
                return;
            }
            // The order is kept as the raw character, which sorts digits correctly.
            links.push_back({int16_t(r), int16_t(c), int8_t(row[10])});
        });
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const Link& a, const Link& b) { return a.order < b.order; });
    for (const Link& link : links) {
        RecipeInfo& r = recipes[size_t(link.recipe - 1)];
        // A class linked twice to one recipe is a fatal data error, while an unknown code just
        // skips its row.
        if (r.find_class(link.cuisine_class)) {
            error_report.fatal("Dupicated cuisine class found in recipe : %s.", r.code);
            return;
        }
        r.class_list.push_back(link.cuisine_class);
    }
}

void RecipeRes::load_type_links() {
    for (const char* table : TYPE_LINK_TABLES) {
        each_row(table, TYPE_LINK_ROW, [&](const uint8_t* row, int32_t n) {
            const int32_t r = linked_recipe(*this, table, n, row);
            if (!r) return;
            char code[9];
            read_text(code, row, 8, 8);
            const int32_t t = find_type(code);
            if (!t) {
                skip_table_row(table, n, "cuisine type", code);
                return;
            }
            RecipeInfo& recipe = recipes[size_t(r - 1)];
            if (recipe.find_type(t)) {
                error_report.fatal("Dupicated cuisine type found in recipe : %s.", recipe.code);
                return;
            }
            // Types have no order column, so the list follows the tables and their rows, and
            // get_type_in_class prefers the one read last.
            recipe.type_list.push_back(int16_t(t));
        });
    }
}

void RecipeRes::load_ingredients() {
    for (const char* table : INGREDIENT_TABLES) {
        each_row(table, INGREDIENT_ROW, [&](const uint8_t* row, int32_t n) {
            const int32_t r = linked_recipe(*this, table, n, row);
            if (!r) return;
            char code[9];
            read_text(code, row, 8, 8);
            const int32_t g = ingred_res.find_code(code);
            if (!g) {
                skip_table_row(table, n, "ingredient", code);
                return;
            }
            RecipeIngredient e{};
            e.recipe = int16_t(r);
            e.ingredient = int16_t(g);
            // The sign is dropped, so -0.5 counts as 0.5 and no share of the weight can turn
            // negative.
            e.amount = std::abs(misc.field_atof(row + 16, 9));
            e.table_weight = misc.field_atoi(row + 25, 5);
            e.weight = -1;
            // Anything but a digit gives 0, which makes the ingredient essential.
            e.optional = int16_t(std::isdigit(row[30]) ? row[30] - '0' : 0);
            recipes[size_t(r - 1)].ingredients.push_back(e);
        });
    }
    // Positions are set at the end because one recipe's ingredients can come from several tables.
    for (RecipeInfo& r : recipes)
        for (size_t i = 0; i < r.ingredients.size(); ++i)
            r.ingredients[i].position = int16_t(i + 1);
}

void RecipeRes::load_grades() {
    each_row("RECIPGRD", GRADE_ROW, [&](const uint8_t* row, int32_t n) {
        const int32_t r = linked_recipe(*this, "RECIPGRD", n, row);
        if (!r) return;
        if (row[8] < '1' || row[8] > '5') {
            // The warning takes a text, so the single character gets a closing zero.
            const char digit[2] = {char(row[8]), 0};
            skip_table_row("RECIPGRD", n, "grade", digit);
            return;
        }
        RecipeInfo& recipe = recipes[size_t(r - 1)];
        // A later row for the same recipe replaces the grade of an earlier one.
        recipe.grade = int16_t(row[8] - '0');
        recipe.graded = 1;
    });
    for (RecipeInfo& r : recipes) {
        if (r.graded) continue;
        double sum = 0;
        // Grades the recipe as if each ingredient had quality 60, the quality of a standard batch.
        // Base rating 50 with weights adding up to 1 gives (50 + 60) / 2 = 55, which is grade 3.
        // The loop goes by reference because get_weight_in recognises the element by its address
        // and stores the weight in it.
        for (RecipeIngredient& e : r.ingredients)
            if (const float w = e.get_weight_in(r); w != 0) sum += 60.0 * double(w);
        const double v = (double(r.base_rating) + sum) / 2;
        r.grade = int16_t(v <= 40 ? 1 : v <= 50 ? 2 : v <= 60 ? 3 : v <= 70 ? 4 : 5);
    }
}
