/*
 * Loads the measuring units and the ingredients from their tables, then answers lookups, display
 * conversions and model requests over them. Units have to be loaded first, because the unit
 * symbols in an ingredient row are turned into unit numbers while the row is read. Ingredient
 * numbers come from the sort by code, not from the row order. A model is loaded into its record on
 * demand, and `process` later frees it once its last touch is old enough.
 */
#include "food/IngreRes.h"

#include "mesh/ActorDef.h"
#include "shell/Sys.h"
#include "food/SortedCode.h"
#include "tables/TableRes.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
constexpr int32_t UNIT_ROW = 99;
constexpr int32_t INGREDIENT_ROW = 151;
// Row offsets of the purchase, second and recipe measures. Each takes 19 bytes, a 9-byte price and
// a 10-byte symbol, so the third ends at 65, where the name starts.
constexpr int32_t MEASURE_AT[3] = {8, 27, 46};

bool yes(uint8_t c) {
    return c == 'Y' || c == 'y';
}
} // namespace

// The field initialisers have already set `model` to null, so the `deinit` inside the assignment
// finds nothing to free.
IngredientInfo::IngredientInfo(IngredientInfo&& other) noexcept : WorldObject(other) {
    *this = std::move(other);
}

IngredientInfo& IngredientInfo::operator=(IngredientInfo&& other) noexcept {
    if (this == &other) return *this;
    // The record's own model has to go before its pointer is overwritten, or it would leak; the
    // self-assignment test above keeps a record from freeing the model it is about to keep.
    deinit();
    WorldObject::operator=(other);
    id = other.id;
    std::copy(std::begin(other.code), std::end(other.code), code);
    std::copy(std::begin(other.name), std::end(other.name), name);
    purchase_unit = other.purchase_unit;
    purchase_price = other.purchase_price;
    second_unit = other.second_unit;
    second_price = other.second_price;
    recipe_unit = other.recipe_unit;
    recipe_price = other.recipe_price;
    special = other.special;
    known_at_start = other.known_at_start;
    std::copy(std::begin(other.tag), std::end(other.tag), tag);
    on_plate = other.on_plate;
    weighted = other.weighted;
    model = other.model;
    model_last_use = other.model_last_use;
    // Ownership passes here: if both records kept the pointer, both destructors would delete the
    // same model.
    other.model = nullptr;
    other.model_last_use = 0;
    return *this;
}

void IngredientInfo::deinit() {
    delete model;
    model = nullptr;
}

// The price ratio serves as the unit ratio. With a kilogram at 5.0 and a gram at 0.005, 200 g
// gives 200 * 0.005 / 5.0 = 0.2 kg. The purchase price must not be zero.
float IngredientInfo::to_purchase_amount(float recipe_amount) const {
    return recipe_amount * recipe_price / purchase_price;
}

// Loading does not stamp `model_last_use`; the idle release starts to count only after
// `touch_model` has been called.
ActorDef* IngredientInfo::get_model() {
    if (model) return model;
    model = new ActorDef;
    const std::string own = std::string(MODEL_FOLDER) + code + ".smo";
    model->load(MODEL_FOLDER, misc.is_file_exist(own.c_str()) ? code : FALLBACK_MODEL, 0, nullptr, nullptr,
                0);
    return model;
}

void IngredientInfo::touch_model() {
    model_last_use = sys.frame_time_ms;
}

void IngreRes::init() {
    deinit();
    load_units();
    load_ingredients();
}

void IngreRes::deinit() {
    for (IngredientInfo& g : ingredients)
        g.deinit();
    ingredients.clear();
    units.clear();
    process_cursor = 0;
}

void IngreRes::load_units() {
    Database* db = open_table_rows("INGREUNI", UNIT_ROW);
    if (!db) return;
    const int32_t count = db->rec_count();
    units.assign(size_t(std::max(count, 0)), IngredientUnit{});
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        IngredientUnit& u = units[size_t(i - 1)];
        // A unit's number is its row number, which is also its index plus one, as `get_unit`
        // expects.
        u.id = int16_t(i);
        misc.copy_field(u.code, row, 12);
        misc.copy_field(u.symbol, row + 84, 5);
        misc.copy_field(u.name, row + 12, 24);
        convert_dos_chars(u.name, 24);
        misc.copy_field(u.short_name, row + 89, 10);
        convert_dos_chars(u.short_name, 10);
    }
    db->close();
}

void IngreRes::load_ingredients() {
    Database* db = open_table_rows("INGRED", INGREDIENT_ROW);
    if (!db) return;
    const int32_t count = db->rec_count();
    ingredients.resize(size_t(std::max(count, 0)));
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        IngredientInfo& g = ingredients[size_t(i - 1)];
        misc.copy_field(g.code, row, 8);
        int16_t* unit_of[3] = {&g.purchase_unit, &g.second_unit, &g.recipe_unit};
        float* price_of[3] = {&g.purchase_price, &g.second_price, &g.recipe_price};
        for (int k = 0; k < 3; ++k) {
            *price_of[k] = misc.field_atof(row + MEASURE_AT[k], 9);
            char symbol[11];
            misc.copy_field(symbol, row + MEASURE_AT[k] + 9, 10);
            for (char* c = symbol; *c; ++c)
                *c = char(std::tolower(uint8_t(*c)));
            *unit_of[k] = int16_t(find_unit_by_symbol(symbol));
        }
        misc.copy_field(g.name, row + 65, 24);
        convert_dos_chars(g.name, 24);
        g.special = row[137] == 'T';
        g.known_at_start = yes(row[138]);
        misc.copy_field(g.tag, row + 139, 10);
        g.on_plate = yes(row[149]);
        g.weighted = yes(row[150]);
    }
    db->close();
    // Rows with equal codes keep their table order, so the numbering is the same on every load.
    std::stable_sort(
        ingredients.begin(), ingredients.end(),
        [](const IngredientInfo& a, const IngredientInfo& b) { return std::strcmp(a.code, b.code) < 0; });
    // Numbers are given only after the sort, so that each `id` matches the position
    // `get_ingredient` indexes.
    for (size_t i = 0; i < ingredients.size(); ++i)
        ingredients[i].id = int16_t(i + 1);
}

int32_t IngreRes::find_code(const char* code) const {
    return find_sorted_code(ingredients, code);
}

int32_t IngreRes::find_unit_by_symbol(const char* symbol) const {
    for (size_t i = 0; i < units.size(); ++i)
        if (!strcasecmp(units[i].symbol, symbol)) return int32_t(i + 1);
    return 0;
}

// The amount passes through unchanged unless it is large, in G or ML, and the larger unit is in
// the table. For example, 1500 G becomes 1.5 with the number of KG; without a KG row it stays 1500
// G.
void IngreRes::display_quantity(float amount, int32_t unit_in, float& value, int32_t& unit) const {
    value = amount;
    unit = unit_in;
    if (amount < LARGE_AMOUNT || unit_in < 1 || unit_in > get_unit_count()) return;
    const char* symbol = get_unit(unit_in)->symbol;
    const char* larger = !strcasecmp(symbol, "G") ? "KG" : !strcasecmp(symbol, "ML") ? "L" : nullptr;
    if (!larger) return;
    if (const int32_t to = find_unit_by_symbol(larger)) {
        unit = to;
        value = amount / 1000.0f;
    }
}

void IngreRes::get_display_quantity(float amount, int32_t ingredient, float& value, int32_t& unit) const {
    display_quantity(amount, get_ingredient(ingredient)->purchase_unit, value, unit);
}

void IngreRes::get_recipe_display_quantity(float amount, int32_t ingredient, float& value,
                                           int32_t& unit) const {
    display_quantity(amount, get_ingredient(ingredient)->recipe_unit, value, unit);
}

// The cursor carries over between ticks, so the records are visited in turn: with 50 of them, the
// ticks look at 1-20, 21-40, then 41-50 and 1-10. Capping the batch at the count keeps a short
// list from being visited twice in one tick, and an empty one from being indexed.
void IngreRes::process() {
    const int32_t count = get_count();
    const int32_t batch = std::min(PROCESS_BATCH, count);
    const uint32_t now = sys.frame_time_ms;
    for (int32_t k = 0; k < batch; ++k) {
        if (++process_cursor > count) process_cursor = 1;
        IngredientInfo& g = ingredients[size_t(process_cursor - 1)];
        // The unsigned difference stays right when the clock wraps: a touch 10 ms before the wrap,
        // seen 5 ms after it, gives 15. A stamp of 0 means never touched, and such a model is
        // kept.
        if (g.model && g.model_last_use && now - g.model_last_use >= MODEL_IDLE_MS) {
            g.deinit();
            g.model_last_use = 0;
        }
    }
}
