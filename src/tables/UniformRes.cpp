/*
 * Loads the staff uniforms and answers which of them suit a staff kind, a cuisine class or a sex.
 * The uniform rows come first, then an index over their names, and only then the class and model
 * tables, whose rows find their uniform through that index. Each record owns its two lists, which
 * have to be freed before the record array goes.
 */
#include "tables/UniformRes.h"

#include "food/RecipeRes.h"
#include "item/ModelRes.h"
#include "unit/Unit.h"
#include "unit/UnitRes.h"

namespace {
constexpr int32_t UNIT_CODE_LEN = 8;
constexpr int32_t CLASS_CODE_LEN = 2;
constexpr int32_t MODEL_NAME_LEN = 20;
} // namespace

int32_t UniformInfo::get_model_by_sex(int32_t sex) const {
    // The list is walked from its end, so with several models of the wanted sex the last one
    // appended wins. Ids below 1 are passed over before `model_res` is asked about them.
    for (int32_t n = models.count; n >= 1; --n) {
        const int32_t id = models.get(n);
        if (id >= 1 && Unit::gender_of_kind(model_res.get_body_class(id)) == sex) return id;
    }
    return 0;
}

void UniformRes::init() {
    // Frees the lists of an earlier load, so that loading again starts from nothing.
    deinit();
    load_rows("UNIFORM", UniformInfo::NAME_LEN + UNIT_CODE_LEN,
              [](UniformInfo& rec, const uint8_t* row, int32_t n) {
                  rec.uniform_id = int16_t(n);
                  read_code(rec.name, row, 0, UniformInfo::NAME_LEN);
                  char code[UNIT_CODE_LEN + 1];
                  read_code(code, row, UniformInfo::NAME_LEN, UNIT_CODE_LEN);
                  rec.unit_kind = int16_t(unit_res.find_code(code));
              });
    // Must precede both lists below: they look up each row's uniform by name.
    name_index.build(rec_count, [this](int32_t n) { return rec_array[n - 1].name; });
    load_list("UNIFTCLS", CLASS_CODE_LEN, &UniformInfo::classes,
              [](const char* code) { return recipe_res.find_class(code); });
    load_list("UNIFTMDL", MODEL_NAME_LEN, &UniformInfo::models,
              [](const char* name) { return model_res.find_body(name, 0); });
    loaded = 1;
}

template <class Value>
void UniformRes::load_list(const char* table, int32_t value_width, ShortList UniformInfo::*list,
                           Value value) {
    each_row(table, UniformInfo::NAME_LEN + value_width, true, [&](const uint8_t* row, int32_t n) {
        // `text` is sized for the widest value, a model name of 20 characters, so `value_width`
        // must not exceed that.
        char name[UniformInfo::NAME_LEN + 1], text[MODEL_NAME_LEN + 1];
        read_code(name, row, 0, UniformInfo::NAME_LEN);
        read_code(text, row, UniformInfo::NAME_LEN, value_width);
        const int32_t u = find(name);
        // A row naming an unknown uniform is reported and dropped, and the remaining rows still
        // load.
        if (!u) {
            skip_table_row(table, n, "uniform", name);
            return;
        }
        (rec_array[u - 1].*list).append(value(text));
    });
}

void UniformRes::deinit() {
    // Runs before the base class's deinit because it needs the records and their count.
    for (int32_t i = 0; i < rec_count; ++i) {
        rec_array[i].classes.free();
        rec_array[i].models.free();
    }
    TableRes::deinit();
    name_index.clear();
}

int32_t UniformRes::find(const char* name) const {
    return name_index.find_last(name);
}

void UniformRes::collect(std::vector<int16_t>& out, int32_t unit_kind, int32_t cuisine_class) const {
    // Numbers are appended behind what `out` already holds: if uniforms 1 and 3 match, it gains 3,
    // then 1.
    for (int32_t n = rec_count; n >= 1; --n) {
        const UniformInfo& u = rec_array[n - 1];
        if (unit_kind && u.unit_kind != unit_kind) continue;
        if (cuisine_class && !u.has_class(cuisine_class)) continue;
        out.push_back(int16_t(n));
    }
}
