/*
 * Gives one way into several tables: a kind chooses item sets, items, wall or floor textures or
 * rooms, and an entry is a record number in the chosen table, from 1. `is_entry_of_kind`,
 * `is_entry_for_cuisine`, `is_entry_usable` and `is_entry_supplied` are separate tests that do not
 * call one another, so a caller must combine those it needs. The entries stay in their own tables,
 * which must be loaded before they are asked about. Two further functions match stages to
 * performing groups.
 */
#include "item/FurniRes.h"

#include "firm/Group.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/PerfGRes.h"
#include "tables/FirmRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/TextureRes.h"

namespace {
constexpr int32_t FURNITYP_ROW = 40;
constexpr int32_t FURNI_FOOD_LIFT_CLASS = 9;
// Cuisine classes of the two shops that serve no meals.
constexpr int32_t COFFEE_SHOP = 5, DESSERT_SHOP = 6;

const ItemInfo* item_of(int32_t entry) {
    return item_res.find_record(entry);
}

// Accepts null, so the result of `item_of` can be passed on untested; a type number outside 1 to
// `type_count` also gives null.
const ItemType* type_of(const ItemInfo* info) {
    return info && info->item_type >= 1 && info->item_type <= item_res.type_count
               ? item_res.get_item_type(info->item_type)
               : nullptr;
}

const ItemSet* set_of(int32_t entry) {
    return entry >= 1 && entry <= item_set_res.rec_count ? item_set_res[entry] : nullptr;
}

const TextureInfo* texture_of(const TextureRes& res, int32_t entry) {
    return entry >= 1 && entry <= res.rec_count ? res.get(entry) : nullptr;
}
} // namespace

void FurniRes::init() {
    load_rows("FURNITYP", FURNITYP_ROW, [](FurniKind& kind, const uint8_t* row, int32_t n) {
        kind.recno = int16_t(n);
        read_code(kind.code, row, 0, FurniKind::CODE_LEN);
        read_name(kind.name, row, 8, FurniKind::NAME_LEN);
    });
    loaded = 1;
}

// Rooms are not searched by name: ROOMS gets 0, the same answer as an unknown kind.
int32_t FurniRes::find_entry(int32_t kind, const char* name) const {
    if (kind == SETS_1 || kind == SETS_2) return item_set_res.find_set(name);
    if (is_item_kind(kind)) return item_res.find_item(name);
    if (kind == WALL_TEXTURES) return wall_texture_res.find(name);
    if (kind == FLOOR_TEXTURES) return floor_texture_res.find(name);
    return 0;
}

// Const because it changes the other tables' entries and nothing in this one; the casts undo the
// const of the shared lookups. An entry with no supplier counts as sold by all, so adding the
// first one narrows it to that supplier. Rooms and entries out of range are ignored.
void FurniRes::add_supplier_to_entry(int32_t kind, int32_t entry, int32_t supplier) const {
    if (kind == SETS_1 || kind == SETS_2) {
        if (ItemSet* set = const_cast<ItemSet*>(set_of(entry))) set->add_supplier(supplier);
    } else if (is_item_kind(kind)) {
        if (entry >= 1 && entry <= item_res.item_count) item_res.get_item(entry)->add_supplier(supplier);
    } else if (kind == WALL_TEXTURES || kind == FLOOR_TEXTURES) {
        const TextureRes& res = kind == WALL_TEXTURES ? wall_texture_res : floor_texture_res;
        if (TextureInfo* t = const_cast<TextureInfo*>(texture_of(res, entry))) t->add_supplier(supplier);
    }
}

// The size of the whole table behind the kind, not the number of entries that belong to it: every
// item kind gets the full item count. Walk 1 to this number and filter with `is_entry_of_kind`.
int32_t FurniRes::get_entry_count(int32_t kind) const {
    if (kind == SETS_1 || kind == SETS_2) return item_set_res.rec_count;
    if (is_item_kind(kind)) return item_res.item_count;
    if (kind == WALL_TEXTURES) return wall_texture_res.rec_count;
    if (kind == FLOOR_TEXTURES) return floor_texture_res.rec_count;
    if (kind == ROOMS) return room_res.rec_count;
    return 0;
}

bool FurniRes::is_entry_of_kind(int32_t kind, int32_t entry) const {
    if (kind == SETS_1 || kind == SETS_2) {
        const ItemSet* set = set_of(entry);
        // A set of another class belongs to neither kind. Within class 1, type 1 goes to SETS_1
        // and types 2 and 3 to SETS_2, so no set is in both.
        if (!set || set->set_class != 1) return false;
        return kind == SETS_1 ? set->set_type == 1 : set->set_type == 2 || set->set_type == 3;
    }
    if (kind == WALL_TEXTURES) return entry >= 1 && entry <= wall_texture_res.rec_count;
    if (kind == FLOOR_TEXTURES) return entry >= 1 && entry <= floor_texture_res.rec_count;
    if (kind == ROOMS) return entry >= 1 && entry <= room_res.rec_count;
    if (!is_item_kind(kind)) return false;
    const ItemInfo* info = item_of(entry);
    const ItemType* type = type_of(info);
    if (!info || !type) return false;
    const int32_t cls = info->item_class;
    const char letter = char(type->type_letter);
    // Class 5 is split by letter over kinds 3 to 5 and class 10 over kinds 9 to 11: W, G and O in
    // that order. Kind 4 also takes all of class 7, and type 124 of class 18, whatever the letter.
    switch (kind) {
    case 3:
        return cls == 5 && letter == 'W';
    case 4:
        return (cls == 5 && letter == 'G') || (cls == 18 && info->item_type == 124) || cls == 7;
    case 5:
        return cls == 5 && letter == 'O';
    case 9:
        return cls == 10 && letter == 'W';
    case 10:
        return cls == 10 && letter == 'G';
    case 11:
        return cls == 10 && letter == 'O';
    case 12:
        return cls == 15;
    case 13:
        return cls == 16;
    case 14:
    case 15:
    case 16:
        // Kinds 14, 15 and 16 ask about rooms 1, 2 and 3, so one item may belong to several of
        // them.
        return type->allows_room(kind - 13);
    case 17:
        // Class 10 is kept out here because kinds 9 to 11 list it by letter.
        return cls != 10 && type->allows_room(4);
    default:
        return false;
    }
}

// Can only refuse something in kinds 14 and 17. An unknown entry passes, so this test does not
// prove that the entry exists.
bool FurniRes::is_entry_for_cuisine(int32_t kind, int32_t entry, int32_t cuisine) const {
    if (kind != 14 && kind != 17) return true;
    const ItemInfo* info = item_of(entry);
    if (!info) return true;
    const bool shop = cuisine == COFFEE_SHOP || cuisine == DESSERT_SHOP;
    // Type 16 is refused in both shops, types 149, 151, 155 and 180 are refused everywhere else,
    // and types 15 and 143 are left to the dessert shop alone.
    switch (info->item_type) {
    case 15:
    case 143:
        return cuisine == DESSERT_SHOP;
    case 16:
        return !shop;
    case 149:
    case 151:
    case 155:
    case 180:
        return shop;
    default:
        return true;
    }
}

// `unrestricted` lifts the tests of room, firm kind and catalogue flag. For items the PLAYER_OWNED
// flag and the storey rules still hold.
bool FurniRes::is_entry_usable(int32_t kind, int32_t entry, int32_t room_kind, int32_t firm_kind,
                               int32_t storey, int32_t storey_count, bool unrestricted) const {
    if (kind == SETS_1 || kind == SETS_2) {
        const ItemSet* set = set_of(entry);
        return set && (unrestricted || set->is_usable(room_kind, firm_kind));
    }
    if (is_item_kind(kind)) {
        const ItemInfo* info = item_of(entry);
        const ItemType* type = type_of(info);
        // A type is found only through an existing record, so `info` needs no null test of its own
        // from here on.
        if (!type || !(type->flags & ItemType::PLAYER_OWNED)) return false;
        if (!unrestricted &&
            (!(type->flags & ItemType::IN_CATALOGUE) || !info->is_usable(room_kind, firm_kind)))
            return false;
        // A food lift joins storeys: one storey has nowhere to send it, its top part stands
        // above the ground storey and its bottom part on it.
        if (info->item_class == FURNI_FOOD_LIFT_CLASS && storey_count < 2) return false;
        // Storeys count from 1, the ground storey: type 66 is refused on storey 2 and type 67 on
        // storey 1.
        if (info->item_type == 66 && storey > 1) return false;
        if (info->item_type == 67 && storey == 1) return false;
        return true;
    }
    if (kind == WALL_TEXTURES || kind == FLOOR_TEXTURES) {
        const TextureInfo* t =
            texture_of(kind == WALL_TEXTURES ? wall_texture_res : floor_texture_res, entry);
        return t && (unrestricted || t->is_usable(room_kind, firm_kind));
    }
    if (kind == ROOMS) {
        // Only room 4 depends on the firm. Other numbers pass without a range check, which
        // `is_entry_of_kind` makes.
        if (entry != 4 || unrestricted) return true;
        // Firm kinds count from 0, unlike entries, so 0 is valid and `rec_count` is already
        // outside.
        const FirmInfo* firm =
            firm_kind >= 0 && firm_kind < firm_res.rec_count ? firm_res.get_firm_info(firm_kind) : nullptr;
        return firm && firm->find_item(5) != 0;
    }
    return false;
}

bool FurniRes::is_entry_supplied(int32_t kind, int32_t entry, const Group* group) const {
    if (!group || kind < 1 || kind > KIND_COUNT) return false;
    // Rooms have no suppliers to ask about, so any group passes, whatever the entry number.
    if (kind == ROOMS) return true;
    // The entry's suppliers: empty means every supplier sells it.
    auto sold_by = [&](auto has_supplier, int32_t count) {
        // Tested before the group's own list, so such an entry is sold even to a group that knows
        // no supplier. With suppliers 2 and 5 known, an entry listing only 5 passes and one
        // listing only 3 fails.
        if (count == 0) return true;
        for (int32_t n = int32_t(group->known_furni_suppliers.size()); n >= 1; --n)
            if (has_supplier(group->get_known_furni_supplier(n))) return true;
        return false;
    };
    if (kind == SETS_1 || kind == SETS_2) {
        const ItemSet* set = set_of(entry);
        return set && sold_by([set](int32_t s) { return set->has_supplier(s); }, set->suppliers.count);
    }
    if (kind == WALL_TEXTURES || kind == FLOOR_TEXTURES) {
        const TextureInfo* t =
            texture_of(kind == WALL_TEXTURES ? wall_texture_res : floor_texture_res, entry);
        return t && sold_by([t](int32_t s) { return t->has_supplier(s); }, t->suppliers.count);
    }
    // Whatever kind is left here is looked up among the items.
    const ItemInfo* info = item_of(entry);
    return info && sold_by([info](int32_t s) { return info->has_supplier(s); }, info->supplier_count());
}

void FurniRes::get_entry_texts(int32_t kind, int32_t entry, const char*& name,
                               const char*& description) const {
    // Set first, so an unknown kind or entry gives two empty texts and never null. Texts that are
    // found belong to the tables, not to the caller, and last only as long as the records do.
    name = description = "";
    if (kind == SETS_1 || kind == SETS_2) {
        if (const ItemSet* set = set_of(entry)) name = set->name; // sets carry no description
    } else if (is_item_kind(kind)) {
        if (const ItemInfo* info = item_of(entry)) name = info->name, description = info->description;
    } else if (kind == WALL_TEXTURES || kind == FLOOR_TEXTURES) {
        if (const TextureInfo* t =
                texture_of(kind == WALL_TEXTURES ? wall_texture_res : floor_texture_res, entry))
            name = t->name, description = t->display_name;
    } else if (kind == ROOMS) {
        // A room hands out its code as the name and its name as the description.
        if (entry >= 1 && entry <= room_res.rec_count)
            name = room_res[entry]->code, description = room_res[entry]->name;
    }
}

// Hosting runs one way: 118 takes 118 to 120, 119 takes 119 and 120, but 120 takes only itself.
// Any other type hosts just its own.
bool FurniRes::stage_hosts(int32_t stage_type, int32_t wanted_type) {
    switch (stage_type) {
    case 118:
        return wanted_type >= 118 && wanted_type <= 120;
    case 119:
        return wanted_type == 119 || wanted_type == 120;
    default:
        return wanted_type == stage_type;
    }
}

// An unknown group type fits no stage.
bool FurniRes::is_stage_for_perform_group(const Item& stage, int32_t perform_group_type) const {
    const PerformGroupType* group = perform_group_res.get(perform_group_type);
    return group && stage_hosts(stage.item_type, group->stage_item_type);
}
