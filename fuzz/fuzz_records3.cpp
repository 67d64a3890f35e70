// The saved sections of the chains, the firm list, the companies, the units, the rooms, the
// placed item sets, the food lifts, the staff table, the special customers and the performance
// groups, each read from bytes into an empty game. The selector names the section (18, 19, 20,
// 22, 23, 24, 32, 37, 39 or 41; any other value picks one in turn). What is taken is written
// again, checked to give the same bytes once more, and released as the end of a game does.
#include "FuzzSupport.h"
#include "core/File.h"
#include "firm/CompanySave.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/GroupArray.h"
#include "food/FoodLiftArray.h"
#include "food/RandCust.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "interior/RoomArraySave.h"
#include "item/InventoryArray.h"
#include "item/ModelRes.h"
#include "item/PerformGroupArray.h"
#include "item/PlacedItemSet.h"
#include "save/SaveFileIo.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {
constexpr int SECTIONS[] = {18, 19, 20, 22, 23, 24, 32, 37, 39, 41};

void set_up() {
    fuzz_enter_game_folder();
    // Three heads and bodies of model classes 3, 2, 2, and a staff table of 120 rows.
    for (int n = 1; n <= 3; ++n) {
        UnitBody& b = model_res.bodies.emplace_back();
        b.recno = int16_t(n), b.model_class = int16_t(n == 1 ? 3 : 2);
        UnitHead& h = model_res.heads.emplace_back();
        h.recno = int16_t(n), h.model_class = int16_t(n == 1 ? 3 : 2);
    }
    staff_res.row_count = 120;
}

int32_t section_io(int section, File* f, bool write) {
    switch (section) {
    case 18:
        return write ? franchise_array.write_save(f) : franchise_array.read_save(f);
    case 19:
        return write ? write_firm_array_save(f) : read_firm_array_save(f);
    case 20:
        return write ? write_group_array_save(f) : read_group_array_save(f);
    case 22:
        return write ? write_unit_array_save(f) : read_unit_array_save(f);
    case 23:
        return write ? write_room_array_save(f) : read_room_array_save(f);
    case 24:
        return write ? placed_item_set_array.write_save(f) : placed_item_set_array.read_save(f);
    case 32:
        return write ? food_lift_array.write_save(f) : food_lift_array.read_save(f);
    case 37:
        return write ? int32_t(staff_res.write(f)) : int32_t(staff_res.read(f));
    case 39:
        return write ? rand_cust.write_save(f) : rand_cust.read_save(f);
    default:
        return write ? perform_group_array.write_save(f) : perform_group_array.read_save(f);
    }
}

std::vector<uint8_t> written(int section, const char* name) {
    File out;
    if (!save_io::open(out, name, true, name)) return {};
    const bool ok = section_io(section, &out, true) && save_io::finish(out);
    std::vector<uint8_t> bytes;
    if (!ok || !save_io::read_whole(name, bytes)) std::abort(); // what was read must save
    return bytes;
}

// The end of a game: nothing of the loaded game stays.
void end_game() {
    for (Unit* u : unit_array.units)
        if (u) u->init_state = 0; // on no floor
    unit_array.free_all();
    for (Room* r : room_array.rooms)
        if (r) r->items.clear(), r->item_sets.clear();
    room_array.free_all();
    placed_item_set_array.clear();
    group_array.free_all();
    franchise_array.clear();
    firm_array.deinit();
    perform_group_array.clear();
    rand_cust.deinit();
    food_lift_array.deinit();
    inventory_array.free_all();
    staff_res.records.assign(120, StaffInfo{});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), end_game(), true);
    (void)ready;
    const FuzzInput in = fuzz_split(data, size);
    int section = SECTIONS[in.selector % std::size(SECTIONS)];
    for (int s : SECTIONS)
        if (s == in.selector) section = s;
    fuzz_write("SECTION.SAV", in.data, in.size);
    int32_t ok = 0;
    {
        File f;
        if (!save_io::open(f, "SECTION.SAV", false, "SECTION.SAV")) return 0;
        fuzz_guard([&] { ok = section_io(section, &f, false); });
    }
    if (ok) {
        const std::vector<uint8_t> once = written(section, "SECTION.OUT");
        end_game();
        File again;
        if (!save_io::open(again, "SECTION.OUT", false, "SECTION.OUT") || !section_io(section, &again, false))
            std::abort(); // what a save writes must load
        again.file_close();
        if (written(section, "SECTION.TWO") != once) std::abort(); // and save the same again
    }
    end_game();
    return 0;
}
