/*
 * Loads the item tables and answers lookups on classes, types, items and dishes. Numbers given to
 * callers count from 1 and are positions in the lists, with 0 meaning none. The dish items, three
 * for each recipe, are appended behind the table's rows, and several lookups rely on that order.
 * ItemInfo loads its own model when first asked, while a dish item borrows the model of its recipe
 * and must not delete it.
 */
#include "item/ItemRes.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "core/TableBin.h"
#include "food/RecipeRes.h"
#include "mesh/ActorDef.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/FirmRes.h"
#include "tables/RoomRes.h"
#include "tables/ShadowRes.h"
#include "tables/TableRes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
// Each width is the end of the last field read from the row: a type row of 241 bytes ends with the
// flag at offset 240.
constexpr int32_t CLASS_ROW = 40;
constexpr int32_t TYPE_ROW = 241;
constexpr int32_t ITEM_ROW = 411;
// The two window columns start at 411, right behind the basic row, and take 3 bytes each.
constexpr int32_t WINDOW_COLUMNS_END = 417;
constexpr int32_t THEME_ROW = 28;
constexpr int32_t GROW_STEP = 16;

// "N" 0 clockwise to "NW" 7; -1 for any other text, blank included.
int32_t spot_direction(const char* code) {
    static const char* const names[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    for (int32_t d = 0; d < 8; ++d)
        if (!strcasecmp(code, names[d])) return d;
    return -1;
}

// The three reserved words are tested before the room table. A code found in neither gives 0.
int16_t room_of_code(const char* code) {
    if (!strcasecmp(code, "ANY")) return ItemType::ROOM_ANY;
    if (!strcasecmp(code, "FLOOR")) return ItemType::ROOM_FLOOR;
    if (!strcasecmp(code, "GROUND")) return ItemType::ROOM_GROUND;
    return int16_t(std::max(room_res.find_room_kind(code), 0));
}

// Fatal when no model of the item exists: the loose file, the model directory's entry, then
// the bare file name.
void check_model_file(const ItemInfo& item) {
    const std::string stem = std::string(ItemInfo::MODEL_FOLDER) + item.name;
    const std::string path = stem + (item.anim_name[0] ? ".AM1" : ".SMO");
    if (misc.is_file_exist(path.c_str()) || model_dir.find(path.c_str())) return;
    const std::string bare = item.name;
    if (model_dir.find(bare.c_str())) return;
    error_report.fatal("Cannot find Item : %s", item.name);
}
} // namespace

// ---- records ----

bool ItemType::allows_room(int32_t room) const {
    if (room == ROOM_ANY) return true;
    for (int32_t i = 0; i < ROOM_SLOTS; ++i) {
        const int16_t r = rooms[i];
        if (r == ROOM_ANY || r == room) return true;
    }
    return false;
}

// Takes over the other record's lists and model. A field added to ItemInfo has to be added here as
// well, or it is lost when records are moved.
ItemInfo& ItemInfo::operator=(ItemInfo&& other) noexcept {
    if (this == &other) return *this;
    // Must come before recno is overwritten: release_model looks the old number up to decide
    // whether the old model is this record's to delete.
    deinit();
    // Every field up to the lists is plain data.
    item_class = other.item_class;
    item_type = other.item_type;
    recno = other.recno;
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(description, other.description, sizeof description);
    std::memcpy(anim_name, other.anim_name, sizeof anim_name);
    comfort = other.comfort;
    decoration = other.decoration;
    entertainment = other.entertainment;
    value4 = other.value4;
    price = other.price;
    width = other.width;
    height = other.height;
    surface_height = other.surface_height;
    mount_height = other.mount_height;
    user_slot_count = other.user_slot_count;
    use_spot_count = other.use_spot_count;
    std::memcpy(use_spot_x, other.use_spot_x, sizeof use_spot_x);
    std::memcpy(use_spot_y, other.use_spot_y, sizeof use_spot_y);
    mirror_y = other.mirror_y;
    mirror_x = other.mirror_x;
    std::memcpy(use_spot_dir, other.use_spot_dir, sizeof use_spot_dir);
    maintenance_percent = other.maintenance_percent;
    shadow = other.shadow;
    shadow_kind = other.shadow_kind;
    shadow_margin_x = other.shadow_margin_x;
    shadow_margin_y = other.shadow_margin_y;
    window_bottom = other.window_bottom;
    window_height = other.window_height;
    particle_script = other.particle_script;
    std::memcpy(emitter_offset, other.emitter_offset, sizeof emitter_offset);
    std::memcpy(particle_file, other.particle_file, sizeof particle_file);
    themes = std::move(other.themes);
    suppliers = std::move(other.suppliers);
    model = other.model;
    // Leaves a single owner; otherwise both records would delete the same model.
    other.model = nullptr;
    model_load_time = other.model_load_time;
    model_use_time = other.model_use_time;
    bounds_done = other.bounds_done;
    model_min_z = other.model_min_z;
    model_max_z = other.model_max_z;
    layout = std::move(other.layout);
    layout_loaded = other.layout_loaded;
    return *this;
}

void ItemInfo::deinit() {
    release_model();
    themes.clear();
    suppliers.clear();
    layout.clear();
    layout_loaded = 0;
}

// A record without themes suits every firm, and a theme of -1 matches every record.
bool ItemInfo::has_theme(int32_t theme) const {
    if (themes.empty() || theme == -1) return true;
    return std::find(themes.begin(), themes.end(), int16_t(theme)) != themes.end();
}

// Needs an item_type that names a loaded type, as the type record is used directly.
bool ItemInfo::is_usable(int32_t room, int32_t theme) const {
    return item_res.get_item_type(item_type)->allows_room(room) && has_theme(theme);
}

bool ItemInfo::has_supplier(int32_t supplier) const {
    return std::find(suppliers.begin(), suppliers.end(), int16_t(supplier)) != suppliers.end();
}

// ---- models ----

ActorDef* ItemInfo::get_model() {
    // Asking for the model counts as using it, whether or not it has to be loaded.
    model_use_time = sys.frame_time_ms;
    if (const DishItemEntry* dish = item_res.find_dish_entry(recno)) {
        RecipeInfo* recipe = recipe_res.get_recipe(dish->recipe);
        // Fetched again on each call, so the pointer follows whatever the recipe holds now. The
        // result is null when the recipe is not found.
        model = recipe ? recipe->get_dish_model(dish->level) : nullptr;
        return model;
    }
    // Loaded on the first call and kept until release_model; a later call after that loads it
    // again.
    if (!model) {
        model = new ActorDef;
        AnimDef* anim = nullptr;
        if (anim_name[0]) anim = animation_res.find_anim(anim_name, nullptr, nullptr, true);
        // An animated item is skinned as the units are: the software path draws none of it.
        model->load(MODEL_FOLDER, name, anim_name[0] ? 1 : 0, anim_name[0] ? anim_name : nullptr, anim, 0);
        model_load_time = sys.frame_time_ms;
    }
    return model;
}

void ItemInfo::mark_model_used() {
    // The recipe owns a dish's model, so the use is noted there and not in this record.
    if (const DishItemEntry* dish = item_res.find_dish_entry(recno)) {
        if (RecipeInfo* recipe = recipe_res.get_recipe(dish->recipe)) recipe->touch_dish_model(dish->level);
        return;
    }
    model_use_time = sys.frame_time_ms;
}

void ItemInfo::release_model() {
    // A dish item's model belongs to its recipe.
    if (model && !item_res.find_dish_entry(recno)) delete model;
    model = nullptr;
}

// Gives the lowest and highest z of the model's vertices. The first call may load the model; later
// calls return the stored pair.
void ItemInfo::calc_model_bounds(float& min_z, float& max_z) {
    if (!bounds_done) {
        // Set before the work, so an item without a mesh keeps the bounds 0 and 0 and is not tried
        // again.
        bounds_done = 1;
        model_min_z = model_max_z = 0;
        ActorDef* def = get_model();
        const Plane* mesh = def ? def->get_mesh() : nullptr;
        int32_t stride = 0;
        const uint8_t* v = mesh && mesh->vertex_count > 0
                               ? static_cast<const uint8_t*>(mesh->get_vertices(&stride))
                               : nullptr;
        if (v && stride > 0) {
            // Heights are z: the models stand on z like the storeys they are drawn on.
            constexpr size_t Z = 2 * sizeof(float);
            float z;
            // Copied byte by byte because the vertex data is raw bytes with its own stride. With a
            // stride of 32, the height of vertex 2 is read at 2 * 32 + 8 = 72.
            std::memcpy(&z, v + Z, sizeof z);
            model_min_z = model_max_z = z;
            // Starts at 1 because vertex 0 has already set both bounds. Starting from 0 and 0
            // instead would give a wrong minimum for a mesh wholly above z = 0.
            for (int32_t i = 1; i < mesh->vertex_count; ++i) {
                std::memcpy(&z, v + size_t(i) * size_t(stride) + Z, sizeof z);
                model_min_z = std::min(model_min_z, z);
                model_max_z = std::max(model_max_z, z);
            }
        }
    }
    min_z = model_min_z;
    max_z = model_max_z;
}

// ---- the resource ----

void ItemRes::init() {
    // Drops everything from an earlier load, so init may be called again.
    deinit();
    TableBin::init_table(
        BIN_FILE,
        [this](const uint8_t* data, int32_t size) { return is_bin_current() && read_bin(data, size); },
        [this] {
            // The order matters: types look up their class, items look up class and type, dish
            // items must follow the table's rows, themes find items by name, and the decor count
            // needs the themes.
            load_classes();
            load_types();
            load_items();
            add_dish_items();
            load_themes();
            count_decor();
        },
        [this] { return write_bin(); });
    // These steps run after the table step, whichever way it obtained the records.
    fill_layout_values();
    open_layout_archive();
    loaded = 1;
}

void ItemRes::deinit() {
    // The records go first, while dish_items and the counts still tell which models belong to
    // recipes.
    for (ItemInfo& item : items)
        item.deinit();
    items.clear();
    types.clear();
    classes.clear();
    dish_items.clear();
    layout_values.clear();
    delete layout_archive;
    layout_archive = nullptr;
    unthemed_decor_count = 0;
    std::fill(std::begin(theme_decor_count), std::end(theme_decor_count), int16_t(0));
    process_cursor = 0;
    loaded = 0;
    sync_counts();
}

// Lookups test their numbers against these counts rather than the lists, so this must follow each
// change to a list.
void ItemRes::sync_counts() {
    item_count = int32_t(items.size());
    type_count = int32_t(types.size());
    class_count = int32_t(classes.size());
    dish_count = int32_t(dish_items.size());
}

void ItemRes::open_layout_archive() {
    delete layout_archive;
    layout_archive = new ResLx;
    layout_archive->init(LAYOUT_FILE, true, false);
}

void ItemRes::load_classes() {
    // A table that cannot be opened leaves the list empty, and later lookups by code then give 0.
    Database* db = open_table_rows("ITEMCLAS", CLASS_ROW);
    if (!db) return;
    const int32_t count = std::max(db->rec_count(), 0);
    classes.assign(size_t(count), ItemClass{});
    for (int32_t i = 1; i <= count; ++i) {
        // Table rows count from 1 and the list from 0, hence the i - 1 for the same record.
        const uint8_t* row = db->read(i);
        ItemClass& c = classes[size_t(i - 1)];
        c.id = int16_t(i);
        misc.copy_field(c.code, row, 8);
        misc.copy_field(c.name, row + 8, 32);
        convert_dos_chars(c.name, 32);
    }
    db->close();
    sync_counts();
}

void ItemRes::load_types() {
    Database* db = open_table_rows("ITEMTYPE", TYPE_ROW);
    if (!db) return;
    const int32_t count = std::max(db->rec_count(), 0);
    types.assign(size_t(count), ItemType{});
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        ItemType& t = types[size_t(i - 1)];
        char code[33];
        misc.copy_field(code, row, 8);
        // A code without a match stores class 0, which load_items then rejects for items of this
        // type, since their own class must be found and equal.
        t.item_class = int16_t(find_class(code));
        t.id = int16_t(i);
        misc.copy_field(t.code, row + 8, 32);
        misc.copy_field(t.name, row + 40, 48);
        convert_dos_chars(t.name, 48);
        t.type_letter = row[184];
        uint8_t flags = 0;
        // Packs seven Y columns into bits 0 to 6: a Y at offsets 185 and 187 gives 1 + 4 = 5.
        for (int32_t b = 0; b < 7; ++b)
            if (row[185 + b] == 'Y') flags = uint8_t(flags | (1 << b));
        t.flags = flags;
    }
    // The room codes in a second pass, as the room kinds may name types.
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        ItemType& t = types[size_t(i - 1)];
        for (int32_t k = 0; k < ItemType::ROOM_SLOTS; ++k) {
            char code[9];
            // The codes lie side by side, 8 bytes each, so slot 2 is read at 192 + 16 = 208. A
            // blank code is stored as 0.
            misc.copy_field(code, row + 192 + 8 * k, 8);
            t.rooms[k] = code[0] ? room_of_code(code) : 0;
        }
        t.placement_flag = row[240] == '1';
    }
    db->close();
    sync_counts();
}

void ItemRes::load_items() {
    Database* db = open_table_rows("ITEM", ITEM_ROW);
    if (!db) return;
    const int32_t count = std::max(db->rec_count(), 0);
    items.clear();
    items.reserve(size_t(count));
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        // The record is appended before its checks, and a row that fails them stays in the list.
        // Leaving it out would shift the later records away from their row numbers.
        items.emplace_back();
        ItemInfo& item = items.back();
        misc.copy_field(item.name, row + 40, 20);
        misc.copy_field(item.description, row + 60, 64);
        convert_dos_chars(item.description, 64);
        misc.copy_field(item.anim_name, row + 252, 20);
        // Needs the name and the animation name, which together decide the path and extension to
        // look for.
        check_model_file(item);

        item.recno = int16_t(i);
        char code[33];
        misc.copy_field(code, row, 8);
        item.item_class = int16_t(find_class(code));
        misc.copy_field(code, row + 8, 32);
        item.item_type = int16_t(find_item_type(code));
        if (!item.item_class || !item.item_type) {
            error_report.fatal("Cannot find class and type for item!!");
            continue;
        }
        // The row names both a class and a type, and the type already belongs to a class, so the
        // two must agree.
        if (get_item_type(item.item_type)->item_class != item.item_class) {
            error_report.fatal("Unmatched class and type for item!!");
            continue;
        }

        item.comfort = int16_t(misc.field_atoi(row + 272, 3));
        item.decoration = int16_t(misc.field_atoi(row + 275, 3));
        item.entertainment = int16_t(misc.field_atoi(row + 278, 3));
        item.value4 = int16_t(misc.field_atoi(row + 281, 3));
        item.price = misc.field_atof(row + 284, 10);
        item.width = int16_t(misc.field_atoi(row + 294, 2));
        item.height = int16_t(misc.field_atoi(row + 296, 2));
        item.surface_height = int16_t(misc.field_atoi(row + 298, 3));
        item.mount_height = int16_t(misc.field_atoi(row + 301, 3));
        item.user_slot_count = int16_t(misc.field_atoi(row + 304, 2));

        // Starts at the full number and loses one for each spot without a readable direction: E, W
        // and two blanks leave 2. It tells how many spots have a direction, not which ones.
        item.use_spot_count = ItemInfo::SPOTS;
        for (int32_t s = 0; s < ItemInfo::SPOTS; ++s) {
            // The x and y columns alternate, 3 bytes each, so spot 2 has x at 318 and y at 321.
            item.use_spot_x[s] = int16_t(misc.field_atoi(row + 306 + 6 * s, 3));
            item.use_spot_y[s] = int16_t(misc.field_atoi(row + 309 + 6 * s, 3));
            char dir[3];
            misc.copy_field(dir, row + 330 + 2 * s, 2);
            const int32_t d = spot_direction(dir);
            // An unreadable direction is stored as 0, the same as north; only the count above
            // shows the difference.
            item.use_spot_dir[s] = uint8_t(std::max(d, 0));
            if (d < 0) --item.use_spot_count;
        }
        item.mirror_x = row[338] == 'T' || row[338] == 'Y';
        item.mirror_y = row[339] == 'T' || row[339] == 'Y';

        char script[21];
        misc.copy_field(script, row + 340, 20);
        if (script[0]) {
            // At most 16 characters of the script's name are kept before the extension is added,
            // though the column is 20 wide.
            std::snprintf(item.particle_file, sizeof item.particle_file, "%.16s.TXT", script);
            item.particle_script = particle_emitter_res.find(item.particle_file, 1);
            // The three offsets are 7 bytes wide and start at 367, 374 and 381.
            for (int32_t k = 0; k < 3; ++k)
                item.emitter_offset[k] = misc.field_atof(row + 367 + 7 * k, 7);
        }
        item.maintenance_percent = int8_t(misc.field_atoi(row + 388, 2));

        char shadow_name[17];
        misc.copy_field(shadow_name, row + 390, 16);
        item.shadow = int16_t(shadow_name[0] ? shadow_res.find(shadow_name) : 0);
        const uint8_t kind = row[406];
        // R gives 1, N gives 4 and anything else, blank included, gives 2.
        item.shadow_kind = kind == 'R' || kind == 'r' ? 1 : kind == 'N' || kind == 'n' ? 4 : 2;
        // A shadow is chosen by size only when the row names none that was found, the kind is not
        // 4 and the item has a height.
        if (!item.shadow && item.shadow_kind != 4 && item.height > 0)
            item.shadow =
                int16_t(shadow_res.find_best_fit(float(item.width), float(item.height), item.shadow_kind));
        item.shadow_margin_x = uint8_t(misc.field_atoi(row + 407, 2));
        item.shadow_margin_y = uint8_t(misc.field_atoi(row + 409, 2));
        // A window's opening (bottom edge, height), in tables that carry the two columns.
        if (db->rec_size() >= WINDOW_COLUMNS_END) {
            item.window_bottom = int16_t(misc.field_atoi(row + 411, 3));
            item.window_height = int16_t(misc.field_atoi(row + 414, 3));
        }
    }
    db->close();
    sync_counts();
}

// Needs the recipes to be loaded already, as their count decides how many items are made. Entries
// are added recipe by recipe and level by level, the order get_dish_item computes its index from.
void ItemRes::add_dish_items() {
    const int32_t recipes = recipe_res.get_count();
    for (int32_t r = 1; r <= recipes; ++r) {
        const RecipeInfo* recipe = recipe_res.get_recipe(r);
        for (int32_t level = 1; level <= 3; ++level) {
            // Room is made 16 records at a time, so the list is not moved for each new dish.
            if (items.size() == items.capacity()) items.reserve(items.size() + GROW_STEP);
            items.emplace_back();
            ItemInfo& dish = items.back();
            dish.item_class = DISH_CLASS;
            dish.item_type = DISH_TYPE;
            // The three levels share the recipe's code as their name, so a search by name cannot
            // tell them apart; get_dish_item can.
            std::snprintf(dish.name, sizeof dish.name, "%s", recipe->code);
            dish.width = dish.height = 1;
            // The size after the append is the new record's number, counted from 1.
            dish.recno = int16_t(items.size());
            const bool known = std::any_of(dish_items.begin(), dish_items.end(), [&](const DishItemEntry& e) {
                return e.recipe == r && e.level == level;
            });
            if (!known) dish_items.push_back({r, level, int32_t(items.size())});
        }
    }
    sync_counts();
}

// Each row links one item to one theme, so an item with several themes has several rows. The firm
// table must be able to answer find_code by now.
void ItemRes::load_themes() {
    Database* db = open_table_rows("ITEMTHM", THEME_ROW);
    if (!db) return;
    const int32_t count = db->rec_count();
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = db->read(i);
        char name[21], code[9];
        misc.copy_field(name, row, 20);
        misc.copy_field(code, row + 20, 8);
        const int32_t recno = find_item(name);
        if (!recno) {
            skip_table_row("ITEMTHM", i, "item", name);
            continue;
        }
        get_item(recno)->add_theme(firm_res.find_code(code));
    }
    db->close();
}

// Only items with a decoration value count. One with two valid themes adds to both counters, a
// negative theme adds to the unthemed count, and a theme beyond the slots is left out.
void ItemRes::count_decor() {
    unthemed_decor_count = 0;
    std::fill(std::begin(theme_decor_count), std::end(theme_decor_count), int16_t(0));
    for (const ItemInfo& item : items) {
        if (!item.decoration) continue;
        if (item.themes.empty()) ++unthemed_decor_count;
        for (int16_t t : item.themes) {
            if (t >= 0 && t < THEME_SLOTS)
                ++theme_decor_count[t];
            else if (t < 0)
                ++unthemed_decor_count;
        }
    }
}

// ---- lookups ----

int32_t ItemRes::find_item(const char* name) const {
    // Ignores case and returns the first match, so among equal names the lowest number wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (!strcasecmp(items[i].name, name)) return int32_t(i + 1);
    return 0;
}

int32_t ItemRes::find_item_type(const char* code) const {
    for (size_t i = 0; i < types.size(); ++i)
        if (!strcasecmp(types[i].code, code)) return int32_t(i + 1);
    return 0;
}

int32_t ItemRes::find_class(const char* code) const {
    for (size_t i = 0; i < classes.size(); ++i)
        if (!strcasecmp(classes[i].code, code)) return int32_t(i + 1);
    return 0;
}

// Draws one item of the type whose name contains one text and lacks the other; a null or empty
// text sets no condition. Both tests respect case, unlike find_item.
int32_t ItemRes::pick_random_item(int32_t type, const char* contains, const char* excludes) const {
    int32_t found[RANDOM_CANDIDATES];
    int32_t n = 0;
    // Dish items sit at the end and are passed over for other types: with 130 items of which 30
    // are dishes, the search starts at 100.
    const int32_t last = type == DISH_TYPE ? item_count : item_count - dish_count;
    // Runs from the highest number down and stops when the buffer is full, so with more matches
    // than that the lowest numbers are not in the draw.
    for (int32_t recno = last; recno >= 1 && n < RANDOM_CANDIDATES; --recno) {
        const ItemInfo& item = items[size_t(recno - 1)];
        if (item.item_type != type) continue;
        if (contains && contains[0] && !std::strstr(item.name, contains)) continue;
        if (excludes && excludes[0] && std::strstr(item.name, excludes)) continue;
        found[n++] = recno;
    }
    return n ? found[misc.random(n)] : 0;
}

int32_t ItemRes::find_item_variant(int32_t type, const char* name, const char* new_suffix,
                                   const char* old_suffix) const {
    std::string wanted = name;
    // The old suffix's length is cut from the end, which suits names that end in it: LAMP-A with
    // old suffix -A and new suffix -B becomes LAMP-B.
    if (old_suffix && old_suffix[0] && wanted.find(old_suffix) != std::string::npos)
        wanted.resize(wanted.size() >= std::strlen(old_suffix) ? wanted.size() - std::strlen(old_suffix) : 0);
    if (new_suffix) wanted += new_suffix;
    // Searching from the end returns the highest number among equal names. The comparison respects
    // case.
    for (int32_t recno = item_count; recno >= 1; --recno) {
        const ItemInfo& item = items[size_t(recno - 1)];
        if (item.item_type == type && wanted == item.name) return recno;
    }
    return 0;
}

// Finds the type 4 item for another level. A type 4 name loses everything from its first -L, and a
// type 5 name is used whole: WALL-L1 of type 4 and WALL of type 5 both lead to WALL-L3 for level
// 3. Level 255 is taken as 1.
int32_t ItemRes::find_level_variant(int32_t recno, int32_t level) const {
    if (level == 255) level = 1;
    if (level < 1 || level > 3 || recno < 1 || recno > item_count) return 0;
    const ItemInfo& item = items[size_t(recno - 1)];
    if (item.item_type != 4 && item.item_type != 5) return 0;
    std::string stem = item.name;
    if (item.item_type == 4) {
        const size_t cut = stem.find("-L");
        if (cut != std::string::npos) stem.resize(cut);
    }
    const std::string wanted = stem + "-L" + char('0' + level);
    for (int32_t r = item_count; r >= 1; --r) {
        const ItemInfo& other = items[size_t(r - 1)];
        if (other.item_type == 4 && wanted == other.name) return r;
    }
    return 0;
}

int32_t ItemRes::get_dish_item(int32_t recipe, int32_t level) const {
    if (dish_items.empty()) return 0;
    if (level == -1) level = 1;
    // Recipe 4 at level 2 gives 3 * 3 + 1 = 10, the eleventh entry. The level must be 1 to 3, or
    // -1 for 1, because the test below checks the index against the whole list and not against the
    // recipe.
    const int64_t index = int64_t(recipe - 1) * 3 + (level - 1);
    return index >= 0 && index < int64_t(dish_items.size()) ? dish_items[size_t(index)].item : 0;
}

const DishItemEntry* ItemRes::find_dish_entry(int32_t recno) const {
    // A quick way out for ordinary items, as the dishes hold the last numbers: with 130 items and
    // 30 dishes, 100 and below are not searched.
    if (recno <= item_count - dish_count) return nullptr;
    for (const DishItemEntry& e : dish_items)
        if (e.item == recno) return &e;
    return nullptr;
}

// Gives 0 for an item that is not a dish.
int32_t ItemRes::get_dish_recipe(int32_t recno) const {
    const DishItemEntry* e = find_dish_entry(recno);
    return e ? e->recipe : 0;
}

// A number outside the list costs 0, so 0 for no item may be passed in.
float ItemRes::get_price(int32_t recno) const {
    return recno >= 1 && recno <= item_count ? items[size_t(recno - 1)].price : 0.0f;
}

char ItemRes::get_type_letter(int32_t type) const {
    return type >= 1 && type <= type_count ? char(types[size_t(type - 1)].type_letter) : 0;
}

void ItemRes::process() {
    if (sys.view_mode != VIEW_MODE_CITY || item_count <= 0) return;
    for (int32_t k = 0; k < std::min(PROCESS_BATCH, item_count); ++k)
        if (++process_cursor > item_count) process_cursor = 1;
}
