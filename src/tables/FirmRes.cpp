/*
 * Loads the firm kinds in two phases and looks them up by code. init_code reads codes and names
 * from FIRM and builds the index behind find_code; init_info reads FIRM again for the details,
 * which refer to items, textures, cuisine classes and cities, then attaches the FIRMUACT rows.
 * init_code must run first, since the second phase only fills records that already exist. Kinds
 * count from 0 and table rows from 1, so row n is kind n - 1.
 */
#include "tables/FirmRes.h"

#include "city/CityRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/ItemRes.h"
#include "tables/TextureRes.h"

namespace {
constexpr int32_t CODE_ROW = FirmInfo::CODE_LEN + FirmInfo::NAME_LEN;
constexpr int32_t INFO_ROW = 406;
// The last triple starts at 33 + 9 * 2 = 51 and its third number fills columns 55 to 59.
constexpr int32_t ACTION_ROW = 60;
// Four two-character class codes fill columns 104 to 111, just before the door item at 112.
constexpr int32_t CLASS_AT = 104;

// A texture column, looked up only when not blank.
int16_t texture_at(const TextureRes& res, const uint8_t* row, int32_t offset) {
    char name[TextureInfo::NAME_LEN + 1];
    misc.copy_field(name, row + offset, TextureInfo::NAME_LEN);
    return int16_t(name[0] ? res.find(name) : 0);
}
} // namespace

void FirmRes::init_code() {
    deinit();
    load_codes();
    loaded = 1;
}

void FirmRes::init_info() {
    load_info();
    load_actions();
    info_loaded = 1;
}

void FirmRes::deinit() {
    // The class lists and action blocks are reached through the records, so they are freed before
    // the base class's deinit.
    if (loaded) {
        for (int32_t i = 0; i < rec_count; ++i) {
            rec_array[i].classes.free();
            mem_del(rec_array[i].actions);
        }
    }
    TableRes::deinit();
    code_index.clear();
    info_loaded = 0;
}

void FirmRes::load_codes() {
    load_rows("FIRM", CODE_ROW, [](FirmInfo& rec, const uint8_t* row, int32_t n) {
        rec.index = int16_t(n - 1);
        read_code(rec.code, row, 0, FirmInfo::CODE_LEN);
        read_name(rec.name, row, 8, FirmInfo::NAME_LEN);
    });
    code_index.build(rec_count, [this](int32_t n) { return rec_array[n - 1].code; });
}

void FirmRes::load_info() {
    each_row("FIRM", INFO_ROW, false, [this](const uint8_t* row, int32_t n) {
        // Rows beyond the records made in the first phase have nowhere to go.
        if (n > rec_count) return;
        FirmInfo& rec = rec_array[n - 1];
        char name[25];
        read_code(name, row, 112, 20);
        rec.lobby_door_item = int16_t(item_res.find_item(name));
        read_code(name, row, 132, 20);
        rec.window_item = int16_t(item_res.find_item(name));
        rec.floor_wall_texture = texture_at(wall_texture_res, row, 152);
        rec.floor_texture = texture_at(floor_texture_res, row, 184);
        rec.room_wall_texture_1 = texture_at(wall_texture_res, row, 216);
        rec.room_floor_texture_1 = texture_at(floor_texture_res, row, 248);
        rec.room_wall_texture_23 = texture_at(wall_texture_res, row, 280);
        rec.room_floor_texture_23 = texture_at(floor_texture_res, row, 312);
        rec.room_floor_texture_4 = texture_at(floor_texture_res, row, 344);
        rec.price_factor = read_real(row, 376, 6);
        // Emptied first, so that a repeated init_info does not append the classes twice.
        rec.classes.free();
        for (int32_t k = 0; k < 4; ++k) {
            char code[3];
            read_code(code, row, CLASS_AT + 2 * k, 2);
            // Blank and unknown codes leave no gap: with only the first and third columns filled,
            // the classes take positions 1 and 2.
            if (!code[0]) continue;
            const int32_t c = recipe_res.find_class(code);
            if (c >= 1 && c <= recipe_res.get_class_count()) rec.classes.append(c);
        }
        read_code(name, row, 382, 24);
        rec.city = int16_t(name[0] ? city_res.find(name) : 0);
    });
}

// A later row for the same kind replaces an earlier one.
void FirmRes::load_actions() {
    each_row("FIRMUACT", ACTION_ROW, false, [this](const uint8_t* row, int32_t n) {
        char code[FirmInfo::CODE_LEN + 1];
        read_code(code, row, 0, FirmInfo::CODE_LEN);
        const int32_t kind = find_code(code);
        if (kind < 0) {
            skip_table_row("FIRMUACT", n, "firm kind", code);
            return;
        }
        FirmInfo& rec = rec_array[kind];
        // Allocated on a kind's first row; a later row for that kind overwrites the same block.
        if (!rec.actions) rec.actions = static_cast<FirmAction*>(mem_alloc(sizeof(FirmAction)));
        rec.actions->firm_kind = int16_t(kind);
        int16_t* v = rec.actions->values;
        for (int32_t k = 0; k < 5; ++k)
            v[k] = int16_t(read_real(row, 8 + 5 * k, 5));
        // Each triple is 2 + 2 + 5 = 9 columns wide. For j = 1, columns 42, 44 and 46 go to values
        // 8, 9 and 10.
        for (int32_t j = 0; j < 3; ++j) {
            v[5 + 3 * j] = int16_t(read_real(row, 33 + 9 * j, 2));
            v[6 + 3 * j] = int16_t(read_real(row, 35 + 9 * j, 2));
            v[7 + 3 * j] = int16_t(read_real(row, 37 + 9 * j, 5));
        }
    });
}

int32_t FirmRes::find_code(const char* code) const {
    // The index counts from 1 with 0 for no match, so taking 1 off gives kinds from 0 and -1 for
    // none.
    return code_index.find_first(code) - 1;
}

int32_t FirmRes::get_kind_count() const {
    return cur_game.is_not_campaign1() ? KIND_COUNT : CAMPAIGN1_KIND_COUNT;
}

int32_t FirmRes::parse_level(const char* word) {
    if (!strcasecmp(word, "HIGH")) return 0;
    if (!strcasecmp(word, "LOW")) return 2;
    return 1;
}
