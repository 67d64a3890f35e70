/*
 * Builds the catalogue of map items from the property archives found below one folder. For each
 * archive member the shared lines are read first, as they tell the kind; a record of the matching
 * class then takes them over and reads its own fields from that kind's archive, or looks its model
 * up by name. The kind archives must therefore be open throughout the loading. An item's number is
 * its position from 1, so the loading order decides it.
 */
#include "city/MapItemRes.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "food/RecipeRes.h"
#include "interior/PlaceRes.h"
#include "platform/FolderScan.h"
#include "tables/BuildingRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightRes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// The row number is the kind, so the order of rows matters. An empty archive name means the kind
// has no property text of its own.
const MapItemKindInfo MAP_ITEM_KINDS[MAP_ITEM_KIND_COUNT] = {
    {"None", ""},
    {"Normal Terrain Object", ""},
    {"Firm", "MAP_FIRM.RES"},
    {"Building", "MAP_BUILD.RES"},
    {"Empty Space", "MAP_SPACE.RES"},
    {"Place Building", "MAP_PLACE.RES"},
    {"Road", ""},
    {"Street Light", ""},
};

namespace {

// The archive and member being read, for the reports of the kind readers.
const char* reading_archive = "";
const char* reading_member = "";

// The rest of the line (at most n characters), trailing blanks cut.
char* line_value(FileTxt& f, char* buf, int32_t n) {
    f.read_line(buf, n);
    for (size_t k = std::strlen(buf); k > 0 && (buf[k - 1] == ' ' || buf[k - 1] == '\t'); --k)
        buf[k - 1] = 0;
    return buf;
}

// A line of a kind's property text: its key (not tested), then the rest of the line.
char* keyed_line(FileTxt& f, char* buf, int32_t n) {
    f.get_token();
    return line_value(f, buf, n);
}

// A line's key and one value token; empty at the end of the text.
const char* keyed_token(FileTxt& f) {
    f.get_token();
    const char* t = f.get_token();
    // An empty string in place of null lets callers hand the result straight to atoi and the
    // string comparisons.
    return t ? t : "";
}

// The limit counts characters without the terminator, so dest needs limit + 1 bytes.
void copy_text(char* dest, const char* src, size_t limit) {
    std::snprintf(dest, limit + 1, "%s", src);
}

uint8_t sale_mode_of(const char* word) {
    if (!strcasecmp(word, "SALE_NOT_AVAILABLE")) return 1;
    if (!strcasecmp(word, "FOR_LEASE")) return 2;
    if (!strcasecmp(word, "FOR_SALES")) return 3;
    return 0;
}

uint8_t scenario_mode_of(const char* word) {
    if (!strcasecmp(word, "SANDBOX")) return MAP_ITEM_SANDBOX;
    if (!strcasecmp(word, "SCENARIO_SANDBOX")) return MAP_ITEM_SCENARIO_SANDBOX;
    return MAP_ITEM_SCENARIO;
}

// Case matters here, unlike in the other word tests: "none" is taken as a real name.
bool is_none(const char* text) {
    return !text[0] || !std::strcmp(text, "NONE");
}

uint8_t road_name_of(const char* code) {
    // The number is kept in one byte, so it is only exact for table positions up to 255.
    return uint8_t(road_name_res.find(code));
}

uint8_t building_kind_of(const char* name) {
    return uint8_t(building_res.find(name));
}

// The length test comes first; without it a short name would give a pointer before its start.
bool ends_with_nocase(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && !strcasecmp(s.c_str() + s.size() - n, tail);
}

} // namespace

// ---- the records

void MapItemRecord::read_common(FileTxt& f) {
    // The lines are taken by position, not by key: two are skipped, then come the kind, the model
    // path and the file name, then one more is skipped. Leaving out a read would shift every field
    // after it.
    char line[261];
    lod_flags = 0;
    keyed_line(f, line, 255);
    keyed_line(f, line, 255);
    kind = MapItemRes::find_kind(keyed_line(f, line, 32));
    keyed_line(f, line, PATH_LEN);
    for (char* p = line; *p; ++p)
        *p = char(misc.upper_char(*p));
    copy_text(model_path, line, PATH_LEN);
    keyed_line(f, line, 256);
    const char* base = line;
    for (const char* p = line; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    // Searched from the base name, so a dot in a folder name is not taken for the extension.
    // "A\TREE.SMO" gives the model name "TREE".
    const char* dot = std::strrchr(base, '.');
    const size_t stem = dot ? size_t(dot - base) : std::strlen(base);
    std::snprintf(model_name, sizeof model_name, "%.*s", int(stem < size_t(PATH_LEN) ? stem : PATH_LEN),
                  base);
    // Only the first letter after the dot decides, and a name without a dot gives 1.
    not_smo = dot && (dot[1] == 'S' || dot[1] == 's') ? 0 : 1;
    keyed_line(f, line, 255);
    f.get_token();
}

// Unlike the shared lines, these keys may come in any order, and an unknown token is passed over.
void MapItemRecord::read_extra(FileTxt& f) {
    char line[261];
    while (const char* t = f.get_token()) {
        if (!strcasecmp(t, "HasEmitter")) {
            const char* v = f.get_token();
            // With a zero value no emitter fields are read, and the loop goes on with the next
            // token as a key.
            if (!v || !std::atoi(v)) continue;
            const char* key = f.get_token();
            if (key && !strcasecmp(key, "EmitterName")) {
                line_value(f, line, 255);
                if (std::strcmp(line, "NONE")) copy_text(emitter_name, line, EMITTER_NAME_LEN);
            }
            // Each number is preceded by a key that is read and dropped.
            for (float& value : emitter_box) {
                f.get_token();
                value = f.get_float();
            }
            f.get_token();
            const char* n = f.get_token();
            emitter_value = n ? std::atoi(n) : 0;
            f.get_token();
        } else if (!strcasecmp(t, "EnlargeSceneSector")) {
            const char* v = f.get_token();
            enlarge_scene_sector = v && std::atoi(v) != 0;
        } else if (!strcasecmp(t, "ShadowMapCastingLevel")) {
            const char* v = f.get_token();
            shadow_casting_level = v ? std::atoi(v) : 0;
        } else if (!strcasecmp(t, "ShadowMapReceivingLevel")) {
            const char* v = f.get_token();
            shadow_receiving_level = v ? std::atoi(v) : 0;
        } else if (!strcasecmp(t, "LoadLod")) {
            const char* v = f.get_token();
            if (!v) break;
            // Each LoadLod key starts the mask afresh; "none" and "default" leave it at 0.
            lod_flags = 0;
            if (!strcasecmp(v, "all")) {
                lod_flags = 0xFFF;
                continue;
            }
            if (!strcasecmp(v, "none") || !strcasecmp(v, "default")) continue;
            // The digits 2 to 5 set bits 0 to 3, and the letters S and V set 0x100 and 0x200.
            // "24S" gives 1 + 4 + 0x100 = 0x105.
            for (const char* p = v; *p; ++p) {
                if (*p >= '2' && *p <= '5')
                    lod_flags |= 1 << (*p - '2');
                else if (*p == 'S' || *p == 's')
                    lod_flags |= 0x100;
                else if (*p == 'V' || *p == 'v')
                    lod_flags |= 0x200;
            }
        }
    }
}

// load_archive reads the shared lines into a temporary record, so a shared field that is not
// copied here is lost.
void MapItemRecord::copy_common(const MapItemRecord& from) {
    kind = from.kind;
    recno = from.recno;
    std::memcpy(model_path, from.model_path, sizeof model_path);
    std::memcpy(model_name, from.model_name, sizeof model_name);
    not_smo = from.not_smo;
    std::memcpy(emitter_box, from.emitter_box, sizeof emitter_box);
    emitter_value = from.emitter_value;
    std::memcpy(emitter_name, from.emitter_name, sizeof emitter_name);
    enlarge_scene_sector = from.enlarge_scene_sector;
    shadow_casting_level = from.shadow_casting_level;
    shadow_receiving_level = from.shadow_receiving_level;
    lod_flags = from.lod_flags;
}

// Keeps the extension. The result points into model_path and lives no longer than the record.
const char* MapItemRecord::file_name() const {
    const char* cut = std::strrchr(model_path, '\\');
    return cut ? cut + 1 : model_path;
}

// The fields follow a fixed line order and the keys are not compared, so each read must stay in
// its place.
void MapItemFirm::read_props(FileTxt& f) {
    char line[261];
    const char* group_word = keyed_token(f);
    group = !strcasecmp(group_word, "GROUP_PLAYER_RECNO") ? 1
            : !strcasecmp(group_word, "GROUP_AI_RECNO")   ? 2
                                                          : 0;
    building_kind = building_kind_of(keyed_token(f));
    // A kind the table lacks leaves the firm kind 0 rather than reading a record that is not there.
    if (building_kind >= 1 && building_kind <= building_res.rec_count)
        firm_kind = uint8_t(building_res[building_kind]->firm_kind);
    cuisine_class = uint8_t(recipe_res.find_class(keyed_token(f)));
    keyed_line(f, line, 256);
    restaurant_name = is_none(line) ? 0 : uint8_t(restaurant_name_res.find(line));
    road_name = road_name_of(keyed_token(f));
    scenario_mode = scenario_mode_of(keyed_token(f));
    storey = int16_t(std::atoi(keyed_token(f)));
    view_rating = int16_t(std::atoi(keyed_token(f)));
    const char* price = keyed_token(f);
    price_level = !strcasecmp(price, "MEDIUM") ? 1 : !strcasecmp(price, "LOW") ? 2 : 0;
    keyed_line(f, line, 260);
    // "NONE" or an empty line leaves the field as it was.
    if (!is_none(line)) copy_text(layout_name, line, sizeof layout_name - 1);
    const char* script = keyed_token(f);
    if (is_none(script)) return;
    // The field holds 16 characters: a longer name is cut there, and said so.
    if (std::strlen(script) > size_t(SCRIPT_LEN))
        error_report.show("Script name %s of %s in %s is longer than %d characters.", script, reading_member,
                          reading_archive, SCRIPT_LEN);
    copy_text(ai_script, script, SCRIPT_LEN);
}

void MapItemBuilding::read_props(FileTxt& f) {
    building_kind = building_kind_of(keyed_token(f));
    // This line's value is not kept, but it has to be read so that the road name comes next.
    keyed_token(f);
    road_name = road_name_of(keyed_token(f));
    sale_mode = sale_mode_of(keyed_token(f));
    top_storey = int16_t(std::atoi(keyed_token(f)));
    view_rating = int16_t(std::atoi(keyed_token(f)));
    site_value = float(std::atof(keyed_token(f)));
}

void MapItemEmptySpace::read_props(FileTxt& f) {
    road_name = road_name_of(keyed_token(f));
    first_number = int16_t(std::atoi(keyed_token(f)));
    second_number = int16_t(std::atoi(keyed_token(f)));
    sale_mode = sale_mode_of(keyed_token(f));
    third_number = int16_t(std::atoi(keyed_token(f)));
}

// Goes by key, so the order of lines is free. The place name and the script file take the rest of
// their line and may contain blanks.
void MapItemPlaceBuilding::read_props(FileTxt& f) {
    char line[261];
    while (const char* t = f.get_token()) {
        if (!strcasecmp(t, "PlaceCode")) {
            const char* v = f.get_token();
            place_code = v ? uint8_t(place_res.find(v)) : 0;
        } else if (!strcasecmp(t, "PlaceNameCode")) {
            place_name_code = uint8_t(place_name_res.find(line_value(f, line, 256)));
        } else if (!strcasecmp(t, "BuildType")) {
            const char* v = f.get_token();
            build_type = v ? scenario_mode_of(v) : 0;
        } else if (!strcasecmp(t, "ScriptFileName")) {
            copy_text(script_file_name, line_value(f, line, 260), sizeof script_file_name - 1);
        }
    }
}

// The lane and lamp tables name their models without the file extension.
template <class Find> static int32_t find_model(const char* file, const char* stem, Find find) {
    // The full file name is tried first, then the name without its extension; 0 when neither is in
    // the table.
    const int32_t n = find(file);
    return n ? n : find(stem);
}

void MapItemRoad::read_name(const char* name) {
    road_model = find_model(name, model_name, [](const char* s) { return road_res_2.find(s); });
    // Links the model back to this item, which needs recno to be set already; copy_common does
    // that before load_archive calls this. If several items name one model, the last one loaded
    // stays linked.
    if (RoadModel* model = road_res_2.get(road_model)) model->map_item = recno;
}

void MapItemStreetLight::read_name(const char* name) {
    street_light_kind = find_model(name, model_name, [](const char* s) { return street_light_res.find(s); });
}

// ---- the catalogue

MapItemRecord* MapItemRes::create_record(int32_t kind) {
    switch (kind) {
    case MAP_ITEM_FIRM:
        return new MapItemFirm;
    case MAP_ITEM_BUILDING:
        return new MapItemBuilding;
    case MAP_ITEM_EMPTY_SPACE:
        return new MapItemEmptySpace;
    case MAP_ITEM_PLACE_BUILDING:
        return new MapItemPlaceBuilding;
    case MAP_ITEM_ROAD:
        return new MapItemRoad;
    case MAP_ITEM_STREET_LIGHT:
        return new MapItemStreetLight;
    default:
        // Kinds without fields of their own, and unknown ones, get the plain record.
        return new MapItemRecord;
    }
}

// Row 0 is not compared, as an unknown name gives 0 as well.
int32_t MapItemRes::find_kind(const char* name) {
    for (int32_t k = MAP_ITEM_KIND_COUNT - 1; k >= 1; --k)
        if (!strcasecmp(MAP_ITEM_KINDS[k].name, name)) return k;
    return 0;
}

// Searches from the end, so of several items with the same path the one loaded last is found.
int32_t MapItemRes::find(const char* model_path) const {
    for (int32_t i = count; i >= 1; --i)
        if (!strcasecmp(records[i - 1]->model_path, model_path)) return i;
    return 0;
}

void MapItemRes::init() {
    for (int32_t k = MAP_ITEM_KIND_COUNT - 1; k >= 1; --k) {
        if (!MAP_ITEM_KINDS[k].archive[0]) continue;
        archives[k] = new ResLx;
        archives[k]->init((std::string("RESOURCE\\") + MAP_ITEM_KINDS[k].archive).c_str(), true, false);
    }
    load_object_files("ITEM\\OBJECT\\");
    // The kind archives serve only the loading: by now the records hold the values read from them.
    for (ResLx*& archive : archives) {
        delete archive;
        archive = nullptr;
    }
    loaded = 1;
}

void MapItemRes::deinit() {
    // Nothing loaded, or already released: a second call does nothing.
    if (!loaded && !records) return;
    for (int32_t i = count; i >= 1; --i)
        delete records[i - 1];
    mem_del(records);
    count = capacity = 0;
    loaded = 0;
}

// The folder must end with a backslash, since names are joined to it directly. Archives in a
// folder are loaded before those in its sub-folders, so their items get the lower numbers.
void MapItemRes::load_object_files(const char* folder) {
    const std::vector<FolderEntry> entries = scan_folder_entries(folder);
    for (const FolderEntry& e : entries)
        if (!e.is_folder && ends_with_nocase(e.name, "_pro.res")) load_archive((folder + e.name).c_str());
    for (const FolderEntry& e : entries)
        if (e.is_folder) load_object_files((folder + e.name + "\\").c_str());
}

void MapItemRes::load_archive(const char* path) {
    ResLx res;
    res.init(path, true, false);
    if (!res.is_open) return;
    const int32_t n = res.count;
    // Growing by n or 16, whichever is more, is enough because count never exceeds capacity. With
    // 10 of 16 places used, 6 more items already meet the test and the list grows to 32.
    if (count + n >= capacity) {
        const int32_t grown = capacity + (n <= 16 ? 16 : n);
        MapItemRecord** list =
            static_cast<MapItemRecord**>(mem_alloc_zero(size_t(grown) * sizeof(MapItemRecord*)));
        if (count) std::memcpy(list, records, size_t(count) * sizeof(MapItemRecord*));
        mem_del(records);
        records = list;
        capacity = grown;
    }
    reading_archive = path;
    for (int32_t i = 1; i <= n; ++i) {
        // The extra zero byte ends the string even when the name fills its whole field.
        char member[sizeof(ResLxEntry::name) + 1] = {};
        std::memcpy(member, res.get_entry(i)->name, sizeof(ResLxEntry::name));
        reading_member = member;
        const int32_t size = res.get_data_size(i);
        FileTxt text;
        text.file_open_mem(res.read(i), size);
        // The class to create depends on the kind, which is known only once the text is read,
        // hence this temporary record.
        MapItemRecord common;
        common.recno = count + i;
        common.read_common(text);
        common.read_extra(text);
        MapItemRecord* record = create_record(common.kind);
        // Stored before the kind's properties are read, so an item whose property text is not
        // found still keeps its number.
        records[count + i - 1] = record;
        record->copy_common(common);

        // Guards the index into the archives; an out-of-range kind is treated as 0, which has no
        // archive.
        const int32_t kind = record->kind >= 0 && record->kind < MAP_ITEM_KIND_COUNT ? record->kind : 0;
        const char* file = record->file_name();
        if (ResLx* props = archives[kind]) {
            const int32_t k = props->get_index(file);
            if (!k) {
                // The record keeps zeros in its kind fields; a site made from it is no site.
                error_report.show("MapItemRes::Map Object file of Map item %s not found in %s\n",
                                  record->model_path, MAP_ITEM_KINDS[kind].archive);
                continue;
            }
            FileTxt kind_text;
            kind_text.file_open_mem(props->read(k), props->get_data_size(k));
            record->read_props(kind_text);
            record->has_props = 1;
        } else if (kind == MAP_ITEM_ROAD || kind == MAP_ITEM_STREET_LIGHT) {
            record->read_name(file);
        }
    }
    // reading_member points into a buffer local to the loop, so it must not be kept past it.
    reading_archive = reading_member = "";
    // Raised only now because the loop numbers its items from the old count: with 40 items
    // present, the first new one is 41.
    count += n;
}
