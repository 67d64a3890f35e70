/*
 * Loads the performance groups from four fixed-width tables and ties their rows together. Each row
 * appends one record, so a record's number is its place in its vector plus one, which the 1-based
 * getters rely on. Names of items, cities, sounds, models and animations become record numbers
 * during the load, so those tables must be filled beforehand. Once all rows are in, each type gets
 * pointers to the people and props that carry its code.
 */
#include "item/PerfGRes.h"

#include "audio/SoundInfo.h"
#include "audio/SoundRes.h"
#include "city/CityRes.h"
#include "core/Database.h"
#include "core/Misc.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "tables/CustAnimRes.h"
#include "tables/TableRes.h"

#include <cstring>
#include <strings.h>

namespace {
int16_t perf_field_int(const uint8_t* row, int32_t at, int32_t width) {
    return int16_t(misc.field_atoi(row + at, width));
}

// The rows of a table, each handed to `read` with its number.
template <class Read> void read_perf_rows(const char* table, int32_t width, Read read) {
    Database* db = open_table_rows(table, width);
    // A table that does not open simply contributes no rows, and the load goes on with the next.
    if (!db) return;
    const int32_t count = db->rec_count();
    for (int32_t i = 1; i <= count; ++i)
        read(static_cast<const uint8_t*>(db->read(i)), i);
    db->close();
}
} // namespace

void PerfGRes::init() {
    deinit();
    char text[40];
    // Kinds come before types because each type row looks up its kind by code as it is read.
    read_perf_rows("PERFGTYP", KIND_ROW, [&](const uint8_t* row, int32_t n) {
        PerformGroupKind& k = kinds.emplace_back();
        k.recno = int16_t(n);
        misc.copy_field(k.code, row, 8);
        misc.copy_field(k.name, row + 8, 32);
        // Only names are converted; codes keep their bytes, since they are compared with codes in
        // other rows.
        convert_dos_chars(k.name, 32);
    });
    read_perf_rows("PERFG", TYPE_ROW, [&](const uint8_t* row, int32_t n) {
        PerformGroupType& t = types.emplace_back();
        misc.copy_field(text, row, 8);
        t.kind = find_kind(text);
        t.recno = int16_t(n);
        misc.copy_field(t.code, row + 8, 8);
        misc.copy_field(t.name, row + 16, 32);
        convert_dos_chars(t.name, 32);
        t.pay_rate = misc.field_atof(row + 48, 8);
        t.appeal = misc.field_atof(row + 56, 3);
        misc.copy_field(text, row + 59, 32);
        t.stage_item_type = int16_t(item_res.find_item_type(text));
        misc.copy_field(text, row + 91, 24);
        // A blank city stays 0 without a search; the sound, model and animation fields below
        // follow the same rule.
        t.city = text[0] ? int16_t(city_res.find(text)) : 0;
        misc.copy_field(text, row + 115, 10);
        const SoundInfo* sound = text[0] ? sound_res.find(text) : nullptr;
        t.music = sound ? sound->number : 0;
    });
    read_perf_rows("PERFGUNI", UNIT_ROW, [&](const uint8_t* row, int32_t n) {
        PerformGroupUnit& u = units.emplace_back();
        misc.copy_field(u.type_code, row, 8);
        u.recno = int16_t(n);
        misc.copy_field(text, row + 8, 20);
        // A 0 here makes the group's placing on stage fall back to head and body.
        u.unique_model = text[0] ? int16_t(model_res.find(text, 0)) : 0;
        misc.copy_field(text, row + 28, 20);
        u.head = text[0] ? int16_t(model_res.find_head(text, 0)) : 0;
        misc.copy_field(text, row + 48, 20);
        u.body = text[0] ? int16_t(model_res.find_body(text, 0)) : 0;
        u.x = perf_field_int(row, 68, 2);
        u.y = perf_field_int(row, 70, 2);
        u.z = perf_field_int(row, 72, 2);
        u.direction = direction_of_letter(row[74]);
        misc.copy_field(text, row + 75, 20);
        u.anim_group = text[0] ? int16_t(cust_anim_res.find_group(text)) : 0;
    });
    read_perf_rows("PERFGITM", ITEM_ROW, [&](const uint8_t* row, int32_t n) {
        PerformGroupItem& it = items.emplace_back();
        misc.copy_field(it.type_code, row, 8);
        it.recno = int16_t(n);
        misc.copy_field(text, row + 8, 20);
        it.item = int16_t(item_res.find_item(text));
        it.x = perf_field_int(row, 28, 2);
        it.y = perf_field_int(row, 30, 2);
        it.z = perf_field_int(row, 32, 2);
        it.direction = direction_of_letter(row[34]);
        // Anything but Y or y, a blank included, counts as no.
        it.outside_show = row[35] == 'Y' || row[35] == 'y';
        it.during_show = row[36] == 'Y' || row[36] == 'y';
    });
    // Only now, because the lists point into `units` and `items`, and a vector that grows may move
    // its elements.
    link_lists();
    loaded = 1;
}

void PerfGRes::deinit() {
    types.clear();
    kinds.clear();
    units.clear();
    items.clear();
    loaded = 0;
}

void PerfGRes::link_lists() {
    for (PerformGroupType& t : types) {
        // Emptied first, so a second call does not list anyone twice. After `units` or `items`
        // changes, this has to run again before the lists are used.
        t.unit_list.clear();
        t.item_list.clear();
        // Types that share a code each get the row; a row whose code fits no type stays in `units`
        // but in no list.
        for (const PerformGroupUnit& u : units)
            if (!std::strcmp(u.type_code, t.code)) t.unit_list.push_back(&u);
        for (const PerformGroupItem& it : items)
            if (!std::strcmp(it.type_code, t.code)) t.item_list.push_back(&it);
    }
}

int16_t PerfGRes::find(const char* code, bool exact) const {
    // The first match in table order wins, in either mode.
    for (const PerformGroupType& t : types)
        if (exact ? !std::strcmp(t.code, code) : !strcasecmp(t.code, code)) return t.recno;
    return 0;
}

int16_t PerfGRes::find_kind(const char* code) const {
    for (const PerformGroupKind& k : kinds)
        if (!std::strcmp(k.code, code)) return k.recno;
    // A type with an unknown kind code thus keeps kind 0, for which `get_kind` returns null.
    return 0;
}
