// The saved records of the item kinds: each kind writes the item's own record and then the
// chunks of its kind, a kind built on another writes that one's first. Lists are stored in
// the DynArray chunk form; links to units, actors, videos and timers are not taken from a file.
#include "core/DynArray.h"
#include "core/File.h"
#include "item/ItemBench.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemDish.h"
#include "item/ItemDoor.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemFoodLift.h"
#include "item/ItemLight.h"
#include "item/ItemMainTableware.h"
#include "item/ItemScreen.h"
#include "item/ItemSeat.h"
#include "item/ItemStage.h"
#include "item/ItemStageProp.h"
#include "item/ItemStair.h"
#include "item/ItemTableware.h"
#include "item/ItemTimedItem.h"
#include "item/ItemTintedItem.h"
#include "save/SaveIdTable.h"

#include <cstring>
#include <vector>

namespace {
constexpr int32_t LIST_GROW_STEP = 10;
// No item keeps more in one list.
constexpr int32_t MAX_LIST = 1000;

// One chunk of `n` bytes; false when the file cannot hold it.
bool get_chunk(File* file, void* out, uint32_t n) {
    return save_io::holds(file, n) && file->file_read(out, n);
}

// A kind with no data of its own still writes a chunk of zero bytes. get_empty must read it back,
// or the next read would start at the wrong chunk.
bool put_empty(File* file) {
    const uint8_t none = 0;
    return file->file_write(&none, 0) != 0;
}

bool get_empty(File* file) {
    uint8_t none = 0;
    return get_chunk(file, &none, 0);
}

// Elements are copied as raw bytes, so T must be plain data, and its size is part of the stored
// form: a list of int16_t cannot be read back as int32_t.
template <class T> bool put_list(File* file, const std::vector<T>& list) {
    DynArray a(int32_t(sizeof(T)), LIST_GROW_STEP, 0);
    for (const T& v : list)
        a.add(&v);
    return a.write_file(file) != 0;
}

template <class T> bool get_list(File* file, std::vector<T>& list) {
    DynArray a(int32_t(sizeof(T)), LIST_GROW_STEP, 0);
    // The caller's list is untouched until the whole array has been read and its count accepted:
    // 1000 entries pass, 1001 fail the read.
    if (!a.read_file(file) || a.count > MAX_LIST) return false;
    list.clear();
    // DynArray counts its elements from 1.
    for (int32_t k = 1; k <= a.count; ++k) {
        T v{};
        std::memcpy(&v, a.get(k), sizeof v);
        list.push_back(v);
    }
    return true;
}

#pragma pack(push, 1)
// These blocks are written to the file byte for byte, so the order and width of their fields are
// the format. A changed field makes existing records unreadable.
struct ChairBlock {
    int32_t table;
    int16_t seat_state[3];
    int32_t plate, tray, cutlery, bowl, glass, dish, main_piece, side_piece;
    int16_t pending_dish;
    int16_t reserved;
};
struct ScreenBlock {
    uint8_t picture;
    int32_t cleared;
    int32_t has_video; // the video slot: 1 or 0
    uint8_t spare[24];
};
struct DoorBlock {
    uint8_t door_state;
    uint32_t state_time;
};
struct TimedBlock {
    int32_t timer;
    uint8_t timer_flag;
    uint8_t colour[4];
    float times[4];
    uint8_t phase;
    float changed_at;
};
#pragma pack(pop)
// The sizes hold only under the packing above. DoorBlock is 1 + 4 = 5 bytes, where ordinary
// alignment would usually pad it to 8.
static_assert(sizeof(ChairBlock) == 46 && sizeof(ScreenBlock) == 33 && sizeof(DoorBlock) == 5 &&
              sizeof(TimedBlock) == 30);
} // namespace

// The chain stops at the first failed write and yields 1 or 0, as do the other write methods here.
// A failure can leave part of the record in the file.
int32_t ItemTableware::write(File* file) {
    return Item::write(file) && file->file_write(&chair, 4);
}

// The pattern of the read methods here: chunks go into locals and reach the fields only when all
// of them were read and accepted. The base part is already loaded by then, so after a 0 the item
// may be half filled.
int32_t ItemTableware::read(File* file) {
    int32_t c = 0;
    if (!Item::read(file) || !get_chunk(file, &c, 4)) return 0;
    chair = c;
    return 1;
}

int32_t ItemMainTableware::write(File* file) {
    return ItemTableware::write(file) && put_empty(file);
}

int32_t ItemMainTableware::read(File* file) {
    return ItemTableware::read(file) && get_empty(file);
}

int32_t ItemDish::write(File* file) {
    return ItemTableware::write(file) && put_empty(file);
}

int32_t ItemDish::read(File* file) {
    return ItemTableware::read(file) && get_empty(file);
}

// Derived seats get the pose written through this method, ahead of their own chunks. The order
// back, side, turn must match read.
int32_t ItemSeat::write(File* file) {
    const float pose[3] = {lean_back, lean_side, turn};
    return Item::write(file) && file->file_write(pose, sizeof pose);
}

int32_t ItemSeat::read(File* file) {
    float pose[3] = {};
    if (!Item::read(file) || !get_chunk(file, pose, sizeof pose)) return 0;
    lean_back = pose[0], lean_side = pose[1], turn = pose[2];
    return 1;
}

// The record is the item's own, the seat's pose, the 46-byte block and last the list of other
// tableware. read takes them in the same order.
int32_t ItemDiningChair::write(File* file) {
    ChairBlock b{};
    b.table = table;
    std::memcpy(b.seat_state, seat_state, sizeof b.seat_state);
    b.plate = plate, b.tray = tray, b.cutlery = cutlery, b.bowl = bowl, b.glass = glass, b.dish = dish;
    b.main_piece = main_piece, b.side_piece = side_piece, b.pending_dish = pending_dish, b.reserved = reserved;
    return ItemSeat::write(file) && file->file_write(&b, sizeof b) && put_list(file, other_tableware);
}

// The drink a seated customer holds belongs to that customer, not to the chair's record.
int32_t ItemDiningChair::read(File* file) {
    ChairBlock b{};
    std::vector<int32_t> others;
    if (!ItemSeat::read(file) || !get_chunk(file, &b, sizeof b) || !get_list(file, others)) return 0;
    table = b.table;
    std::memcpy(seat_state, b.seat_state, sizeof seat_state);
    plate = b.plate, tray = b.tray, cutlery = b.cutlery, bowl = b.bowl, glass = b.glass, dish = b.dish;
    main_piece = b.main_piece, side_piece = b.side_piece, pending_dish = b.pending_dish, reserved = b.reserved;
    other_tableware = std::move(others);
    beverage = held_drink = 0;
    return 1;
}

int32_t ItemDoorLeaf::write(File* file) {
    return Item::write(file) && file->file_write(&passer_count, 2);
}

int32_t ItemDoorLeaf::read(File* file) {
    // A negative count is refused because it would swallow passers: starting from -1, the first
    // person would bring it to 0 and the leaf would not count as occupied by them.
    int16_t n = 0;
    if (!Item::read(file) || !get_chunk(file, &n, 2) || n < 0) return 0;
    passer_count = n;
    return 1;
}

int32_t ItemScreen::write(File* file) {
    // Zeroing the whole block also gives the spare bytes a fixed value in the file.
    ScreenBlock b{};
    b.picture = picture;
    b.cleared = cleared;
    b.has_video = video ? 1 : 0;
    return Item::write(file) && file->file_write(&b, sizeof b);
}

// The screen's video and device link are made again, as for a newly placed screen; the
// picture is laid again by the view.
int32_t ItemScreen::read(File* file) {
    ScreenBlock b{};
    // The block is read in full to move past it, though only has_video is looked at. The unsigned
    // cast lets one comparison refuse negatives as well: -1 becomes 4294967295.
    if (!Item::read(file) || !get_chunk(file, &b, sizeof b) || uint32_t(b.has_video) > 1) return 0;
    // Runs after Item::read so that it finds the item's own fields loaded. The picture is reset
    // afterwards, so whatever on_create does to it, the screen ends without one.
    on_create();
    picture = NO_PICTURE;
    return 1;
}

int32_t ItemFoodLift::write(File* file) {
    return Item::write(file) && file->file_write(&food_lift, 2);
}

int32_t ItemFoodLift::read(File* file) {
    // 0 is accepted and means no lift; only a negative number is refused.
    int16_t n = 0;
    if (!Item::read(file) || !get_chunk(file, &n, 2) || n < 0) return 0;
    food_lift = n;
    return 1;
}

int32_t ItemLight::write(File* file) {
    // The last two floats are always written as 0 and ignored by read. They keep the chunk at 16
    // bytes.
    const float b[4] = {radius, intensity, 0, 0};
    return Item::write(file) && file->file_write(b, sizeof b);
}

int32_t ItemLight::read(File* file) {
    float b[4] = {};
    if (!Item::read(file) || !get_chunk(file, b, sizeof b)) return 0;
    radius = b[0], intensity = b[1];
    return 1;
}

int32_t ItemDoor::write(File* file) {
    const DoorBlock b{door_state, state_time};
    return Item::write(file) && file->file_write(&b, sizeof b) && put_list(file, passers);
}

int32_t ItemDoor::read(File* file) {
    DoorBlock b{};
    std::vector<int32_t> list;
    // The state is unsigned, so one upper bound limits it to the four known states. It is tested
    // before the list is read, and a refused record leaves state, time and passers as they were.
    if (!Item::read(file) || !get_chunk(file, &b, sizeof b) || b.door_state > CLOSING || !get_list(file, list))
        return 0;
    door_state = b.door_state;
    // This is a raw reading of the game clock, and is_state_anim_done subtracts it from the
    // current one. It measures correctly only if the clock continues from the saved game.
    state_time = b.state_time;
    passers = std::move(list);
    return 1;
}

int32_t ItemStageProp::write(File* file) {
    const int32_t b[2] = {stage, prop};
    return Item::write(file) && file->file_write(b, sizeof b);
}

int32_t ItemStageProp::read(File* file) {
    int32_t b[2] = {};
    if (!Item::read(file) || !get_chunk(file, b, sizeof b)) return 0;
    stage = b[0], prop = b[1];
    return 1;
}

int32_t ItemTintedItem::write(File* file) {
    return Item::write(file) && file->file_write(colour, sizeof colour);
}

int32_t ItemTintedItem::read(File* file) {
    uint8_t c[4] = {};
    if (!Item::read(file) || !get_chunk(file, c, sizeof c)) return 0;
    std::memcpy(colour, c, sizeof colour);
    // lay_colour skips an actor it remembers as coloured. Forgetting it makes the loaded colour
    // reach the actor, even if that actor was already tinted.
    coloured_actor = nullptr;
    return 1;
}

int32_t ItemBench::write(File* file) {
    return Item::write(file) && put_empty(file);
}

int32_t ItemBench::read(File* file) {
    return Item::read(file) && get_empty(file);
}

int32_t ItemStair::write(File* file) {
    return Item::write(file) && put_empty(file);
}

int32_t ItemStair::read(File* file) {
    return Item::read(file) && get_empty(file);
}

int32_t ItemStage::write(File* file) {
    // The group is a 4-byte chunk of its own, ahead of the list of 2-byte prop numbers.
    return Item::write(file) && file->file_write(&perform_group, 4) && put_list(file, props);
}

int32_t ItemStage::read(File* file) {
    int32_t group = 0;
    std::vector<int16_t> list;
    if (!Item::read(file) || !get_chunk(file, &group, 4) || group < 0 || !get_list(file, list)) return 0;
    perform_group = group;
    props = std::move(list);
    return 1;
}

int32_t ItemDiningTable::write(File* file) {
    // All four seats are stored, empty ones as 0, so a chair keeps its seat number. Changing
    // MAX_CHAIRS would change the size of the record.
    return Item::write(file) && file->file_write(chairs, sizeof chairs);
}

int32_t ItemDiningTable::read(File* file) {
    int32_t c[MAX_CHAIRS] = {};
    if (!Item::read(file) || !get_chunk(file, c, sizeof c)) return 0;
    std::memcpy(chairs, c, sizeof chairs);
    return 1;
}

int32_t ItemTimedItem::write(File* file) {
    TimedBlock b{};
    b.timer = timer, b.timer_flag = timer_flag, b.phase = phase, b.changed_at = changed_at;
    // This copies by the block's array sizes while read copies by the item's, so colour and times
    // must have the same size in both.
    std::memcpy(b.colour, colour, sizeof b.colour);
    std::memcpy(b.times, times, sizeof b.times);
    return Item::write(file) && file->file_write(&b, sizeof b);
}

// The timer belongs to the game that saved it.
int32_t ItemTimedItem::read(File* file) {
    TimedBlock b{};
    if (!Item::read(file) || !get_chunk(file, &b, sizeof b)) return 0;
    // The saved number is read with the block but dropped, while the phase and times around it are
    // kept.
    timer = 0;
    timer_flag = b.timer_flag, phase = b.phase, changed_at = b.changed_at;
    std::memcpy(colour, b.colour, sizeof colour);
    std::memcpy(times, b.times, sizeof times);
    return 1;
}
