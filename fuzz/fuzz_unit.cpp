// A unit's saved record (world object, block, path, morphs, counters, inventory, then the
// role's block, for a server or a kitchen porter with its carried orders) read from a file of
// the input's bytes, as a server, a kitchen porter, a captain, a chef, a customer and an avatar
// (its shown name), and, when accepted, written again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/InventoryArray.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPlayer.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"

#include <cstdlib>
#include <cstring>

namespace {
template <class Role> void round_trip() {
    Role unit;
    File file;
    if (!file.file_open("UNIT.SAV", 0)) return;
    const bool read = unit.read(&file);
    file.file_close();
    // Nothing of a read unit is live: no floor, no items to give back.
    unit.init_state = 0;
    if (!read) return;
    File out;
    out.file_create("UNIT.OUT", 0);
    unit.write(&out);
    out.file_close();
    Role again;
    File in;
    const bool back = in.file_open("UNIT.OUT", 0) && again.read(&in);
    again.init_state = 0;
    if (!back || again.path_points != unit.path_points || again.morphs != unit.morphs ||
        again.inventory.size() != unit.inventory.size() || again.unit_type != unit.unit_type)
        std::abort();
    if constexpr (std::is_same_v<Role, UnitCustomer>) {
        if (again.order_count != unit.order_count || again.opinions.count != unit.opinions.count ||
            std::memcmp(again.order_items, unit.order_items, sizeof unit.order_items) != 0)
            std::abort();
    }
    if constexpr (std::is_base_of_v<UnitStaff, Role>) {
        const UnitStaffData& a = again;
        const UnitStaffData& b = unit;
        if (std::memcmp(&a, &b, sizeof a) != 0 || again.skill_progress != unit.skill_progress ||
            again.staff_id != unit.staff_id)
            std::abort();
    }
    if constexpr (std::is_same_v<Role, UnitPlayer>) {
        if (std::strlen(unit.get_display_name()) >= UnitPlayer::DISPLAY_NAME_SIZE ||
            std::strcmp(again.get_display_name(), unit.get_display_name()) != 0 || again.cont_act != unit.cont_act ||
            again.player_view != unit.player_view || again.staff_link != unit.staff_link)
            std::abort();
    }
    if constexpr (std::is_same_v<Role, UnitCaptain>) {
        if (again.assigned_floor != unit.assigned_floor) std::abort();
    }
    if constexpr (std::is_same_v<Role, UnitServer>) {
        if (again.carry_count != unit.carry_count || again.carry_capacity != unit.carry_capacity ||
            again.assigned_storey != unit.assigned_storey ||
            (again.carry_list == nullptr) != (unit.carry_list == nullptr) ||
            again.carry_count > again.carry_capacity ||
            (unit.carry_count && std::memcmp(again.carry_list, unit.carry_list,
                                             sizeof(CarryEntry) * size_t(unit.carry_count)) != 0))
            std::abort();
        // The carried orders name nothing live here: the list goes without touching them.
        unit.carry_count = again.carry_count = 0;
    }
    if constexpr (std::is_same_v<Role, UnitPorter>) {
        if (again.carry_count != unit.carry_count || again.carry_capacity != unit.carry_capacity ||
            again.washing_count != unit.washing_count || again.preferred_wash_item != unit.preferred_wash_item ||
            again.last_counter_item != unit.last_counter_item || again.last_lift_item != unit.last_lift_item ||
            again.job_mode != unit.job_mode || again.job_mode_time != unit.job_mode_time ||
            (again.carry_list == nullptr) != (unit.carry_list == nullptr) ||
            again.carry_count > again.carry_capacity ||
            (unit.carry_count && std::memcmp(again.carry_list, unit.carry_list,
                                             sizeof(CarryEntry) * size_t(unit.carry_count)) != 0))
            std::abort();
        unit.carry_count = again.carry_count = 0;
    }
    if constexpr (std::is_same_v<Role, UnitChef>) {
        if (again.award_count != unit.award_count || again.fame != unit.fame ||
            again.apprentice_count != unit.apprentice_count ||
            again.get_recipe_skill_count() != unit.get_recipe_skill_count())
            std::abort();
        for (int32_t n = 1; n <= unit.award_count; ++n)
            if (std::strcmp(again.get_award(n), unit.get_award(n)) != 0) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("UNIT.SAV", data, size);
    // The stock the saved inventories name: a unit's list holds entry numbers of the inventory
    // array, whose own section is read before the units.
    for (int16_t n = 1; n <= 4; ++n)
        inventory_array.add_entry(0, n, 1.0f, 1, 1.0f, 0);
    fuzz_guard([&] {
        round_trip<UnitServer>();
        round_trip<UnitPorter>();
        round_trip<UnitCaptain>();
        round_trip<UnitChef>();
        round_trip<UnitCustomer>();
        round_trip<UnitPlayer>();
    });
    inventory_array.free_all();
    return 0;
}
