/*
 * Holds the state of one placed item: its cells, the units in its user slots, its fade and its
 * saved form. init derives class, type, rectangle and slot count from the item's record, copy_from
 * carries over a template's data, and deinit gives up the view handles and empties the slots. The
 * slot methods share one list of unit numbers in which 0 means free. write and read share a packed
 * block that fixes the file layout, followed by as many slot numbers as the block counts.
 */
#include "item/Item.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "interior/Occupier.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>

// Derived parts are already destroyed here, so only Item's own deinit can run, as the qualified
// call makes plain.
Item::~Item() {
    Item::deinit();
}

// An id without a record gives class and type 0, a single cell and no user slots.
void Item::init(int32_t id, int32_t dir, int32_t cell_x, int32_t cell_y) {
    item_id = int16_t(id);
    const ItemInfo* info = item_res.find_record(id);
    item_class = info ? info->item_class : 0;
    item_type = info ? info->item_type : 0;
    direction = uint8_t(dir);
    x1 = int16_t(cell_x);
    y1 = int16_t(cell_y);
    // The rectangle includes its last cell: a width of 2 at cell 10 gives x1 = 10 and x2 = 11. The
    // size is asked for by facing, so init must run again if the direction changes.
    x2 = int16_t(cell_x + (info ? info->get_width(dir) : 1) - 1);
    y2 = int16_t(cell_y + (info ? info->get_height(dir) : 1) - 1);
    link = -1;
    user_slot_count = info ? info->user_slot_count : 0;
    // Every slot starts free, and units held before are dropped. A negative count in the record
    // gives an empty list instead of a huge size.
    user_slots.assign(size_t(std::max<int16_t>(user_slot_count, 0)), 0);
}

// The handles are zeroed once given up, so a second call, such as the destructor's after an
// explicit one, does not release them twice.
void Item::deinit() {
    if (actor_id) {
        city_view.delete_actor(actor_id);
        actor_id = 0;
    }
    // The effect may be gone from the manager already, so it is looked up before it is removed.
    if (emitter_id && particle_emitter_manager.get(emitter_id)) particle_emitter_manager.remove(emitter_id);
    emitter_id = 0;
    user_slots.clear();
    user_slot_count = 0;
    user_unit_id = 0;
}

void Item::copy_from(const Item& from) {
    type = from.type;
    x = from.x, y = from.y, z = from.z;
    h_dir = from.h_dir, v_dir = from.v_dir, r_dir = from.r_dir;
    scale = from.scale;
    // Only the effect's type and position are taken; the rest of that object stays the new item's
    // own.
    effect.type = from.effect.type;
    effect.x = from.effect.x, effect.y = from.effect.y, effect.z = from.effect.z;
    effect_owner = from.effect_owner;
    item_set = from.item_set;
    // The template's number comes along too, so whoever places the copy under another number must
    // set it afterwards.
    recno = from.recno;
    floor = from.floor;
    room_id = from.room_id;
    item_class = from.item_class;
    item_type = from.item_type;
    item_id = from.item_id;
    direction = from.direction;
    x1 = from.x1, y1 = from.y1, x2 = from.x2, y2 = from.y2;
    spare_1 = from.spare_1;
    ground_z = from.ground_z;
    spare_2 = from.spare_2;
    link = from.link;
    alpha = from.alpha;
    user_unit_id = from.user_unit_id;
    state_flags = from.state_flags;
    std::memcpy(label, from.label, sizeof label);
    std::memcpy(anim_name, from.anim_name, sizeof anim_name);
}

// A slot whose unit number no longer finds a unit becomes 0; units that still exist keep their
// slots.
void Item::reset() {
    for (int16_t& unit : user_slots) {
        const Unit* u = unit ? unit_array.get_unit(unit) : nullptr;
        if (!u) unit = 0;
    }
}

void Item::get_ref(ItemRef& ref) {
    ref.item = this;
    ref.recno = recno;
    ref.item_class = item_class;
    ref.item_type = item_type;
    ref.item_id = item_id;
    ref.direction = direction;
    ref.x1 = x1, ref.y1 = y1, ref.x2 = x2, ref.y2 = y2;
}

// The removal test comes first, so nobody is sent to an item that is fading out, even if its slots
// are free. A slot number past the end reads as not occupied, though take_user_slot refuses it.
bool Item::is_occupied(int32_t slot) {
    if (state_flags & REMOVING) return true;
    if (slot >= 0) return slot < int32_t(user_slots.size()) && user_slots[size_t(slot)] != 0;
    return std::any_of(user_slots.begin(), user_slots.end(), [](int16_t u) { return u != 0; });
}

int32_t Item::take_user_slot(int32_t unit, int32_t slot) {
    if (user_slots.empty()) return -1;
    if (slot >= 0) {
        // A slot outside the item's own would write past them.
        if (slot >= int32_t(user_slots.size())) return -1;
        // A named slot is written without a look at who holds it, so the caller must make sure it
        // is free first.
        user_slots[size_t(slot)] = int16_t(unit);
        return slot;
    }
    if (slot != -1) return -1;
    const int32_t free_count = int32_t(std::count(user_slots.begin(), user_slots.end(), int16_t(0)));
    if (free_count == 0) return -1;
    // The draw counts free slots only. With slots 0, 7, 0 there are two free ones; a pick of 1
    // passes slot 0, skips the taken slot 1 without counting it, and lands on slot 2.
    int32_t pick = misc.random(free_count);
    for (size_t n = 0; n < user_slots.size(); ++n)
        if (user_slots[n] == 0 && pick-- == 0) {
            user_slots[n] = int16_t(unit);
            return int32_t(n);
        }
    return -1;
}

// Only the first slot holding the unit is freed; a unit that holds none changes nothing.
void Item::free_user_slot(int32_t unit) {
    const int32_t n = find_user_slot(unit);
    if (n >= 0) user_slots[size_t(n)] = 0;
}

// Asked for unit 0, this gives the first free slot, as 0 marks a free one.
int32_t Item::find_user_slot(int32_t unit) const {
    for (size_t n = 0; n < user_slots.size(); ++n)
        if (user_slots[n] == unit) return int32_t(n);
    return -1;
}

Unit* Item::get_user_unit() const {
    return unit_array.get_unit(user_unit_id);
}

// Longer text is cut to 19 characters and the terminating zero; null clears the label.
void Item::set_label(const char* text) {
    std::snprintf(label, sizeof label, "%s", text ? text : "");
}

void Item::update_alpha() {
    // A fade in stops at 254 and is made fully shown on the next call. This test comes before the
    // removal flag is read, so a fade out runs only from an alpha below 254.
    if (alpha >= 254) {
        alpha = 255;
        return;
    }
    const bool removing = state_flags & REMOVING;
    // While time is being skipped there is no fade to watch, so the alpha jumps straight to its
    // end.
    if (sys.skip_count > 0) {
        alpha = removing ? 0 : 255;
        return;
    }
    const int32_t speed = std::max<int32_t>(sys.game_speed, 1);
    // At speed 1 a full fade takes about a second: 16 ms gives 4.08, so a step of 4, and speed 3
    // gives 12. The minimum of 1 keeps very short frames from stalling the fade.
    const int32_t step = std::max(1, int32_t(float(sys.elapsed_ms) * 0.255f * float(speed)));
    const int32_t next = removing ? alpha - step : alpha + step;
    // The sum is done in 32 bits and clamped before it is narrowed: 3 - 12 becomes 0 instead of
    // wrapping round to 247.
    alpha = uint8_t(std::clamp(next, 0, 254));
}

uint8_t Item::shown_alpha() const {
    return item_type == 112 || item_type == 115 || item_type == 122 ? 0 : alpha;
}

namespace {
#pragma pack(push, 1)
// The item's block exactly as it lies in the file, 77 bytes without padding. Changing a field's
// order or width would make existing saves unreadable.
struct ItemBlock {
    int32_t item_set, recno;
    int16_t floor, room, item_class, item_type, item_id;
    uint8_t direction;
    int16_t x1, y1, x2, y2, spare_1;
    float ground_z;
    int32_t actor, link, spare_2;
    uint8_t alpha;
    int32_t user_unit;
    uint8_t state_flags;
    uint32_t has_user_slots; // the slot list's pointer: 1 present, 0 none
    int16_t user_slot_count;
    char label[20];
};
#pragma pack(pop)
static_assert(sizeof(ItemBlock) == Item::BLOCK_SIZE);

// What a record read from a file must hold, or why it is refused.
const char* check_block(const ItemBlock& b) {
    if (b.direction > 6 || b.direction % 2) return "a facing that is not 0, 2, 4 or 6";
    // Both corners are included, so a single cell has x1 equal to x2 and passes.
    if (b.x2 < b.x1 || b.y2 < b.y1) return "an empty rectangle";
    if (b.user_slot_count < 0 || b.user_slot_count > Item::MAX_USER_SLOTS)
        return "a user slot count out of range";
    // The flag and the count must agree, as the count alone decides how many slot numbers are read
    // after the block.
    if (b.has_user_slots > 1 || (b.has_user_slots == 1) != (b.user_slot_count > 0))
        return "a slot list that does not match its count";
    if (b.item_id < 0 || b.recno < 0 || b.floor < 0) return "a negative number";
    return nullptr;
}
} // namespace

int32_t Item::write(File* file) {
    if (!WorldObject::write(file)) return 0;
    ItemBlock b{};
    b.item_set = item_set, b.recno = recno;
    b.floor = floor, b.room = room_id, b.item_class = item_class, b.item_type = item_type,
    b.item_id = item_id;
    b.direction = direction;
    b.x1 = x1, b.y1 = y1, b.x2 = x2, b.y2 = y2, b.spare_1 = spare_1;
    b.ground_z = ground_z;
    // The view's actor belongs to this run: a load clears it, so the file holds it cleared.
    b.actor = 0, b.link = link, b.spare_2 = spare_2;
    b.alpha = alpha;
    b.user_unit = user_unit_id;
    b.state_flags = state_flags;
    // The count comes from the list itself, so it matches the numbers written after the block.
    b.user_slot_count = int16_t(user_slots.size());
    b.has_user_slots = b.user_slot_count > 0;
    std::memcpy(b.label, label, sizeof b.label);
    if (!file->file_write(&b, sizeof b)) return 0;
    return user_slots.empty() || file->file_write(user_slots.data(), uint32_t(user_slots.size() * 2));
}

int32_t Item::read(File* file) {
    // Everything is read into locals first, and the item is changed only after the last check, so
    // a refused record leaves it untouched.
    WorldObject base;
    ItemBlock b;
    const char* why = nullptr;
    if (!base.read(file) || !file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b))
        why = "cut short";
    else
        why = check_block(b);
    // The block may be unfilled after a failed read, so its count is used only when nothing has
    // gone wrong. A count of 3 means 6 more bytes.
    std::vector<int16_t> slots(why ? 0 : size_t(b.user_slot_count));
    if (!why && !slots.empty() &&
        (!file_holds_record(file, int64_t(slots.size()) * 2) ||
         !file->file_read(slots.data(), uint32_t(slots.size() * 2))))
        why = "user slots cut short";
    if (why) {
        error_report.show("%s: an item's record is damaged (%s).", file->file_name, why);
        return 0;
    }
    type = base.type;
    x = base.x, y = base.y, z = base.z;
    h_dir = base.h_dir, v_dir = base.v_dir, r_dir = base.r_dir, scale = base.scale;
    item_set = b.item_set, recno = b.recno;
    floor = b.floor, room_id = b.room, item_class = b.item_class, item_type = b.item_type,
    item_id = b.item_id;
    direction = b.direction;
    x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, spare_1 = b.spare_1;
    ground_z = b.ground_z;
    actor_id = 0; // a number in the views of the game that saved it
    emitter_id = 0;
    link = b.link, spare_2 = b.spare_2;
    alpha = b.alpha;
    user_unit_id = b.user_unit;
    state_flags = b.state_flags;
    user_slots = std::move(slots);
    user_slot_count = b.user_slot_count;
    std::memcpy(label, b.label, sizeof label);
    // The file's 20 bytes need not end in a zero, so one is forced here.
    label[sizeof label - 1] = 0;
    return 1;
}
