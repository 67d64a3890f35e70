// The body of a saved game: 43 sections in a fixed order, each behind a marker chunk, and a
// final marker. Each row names the object and its reader and writer.
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/DecorArray.h"
#include "core/File.h"
#include "firm/CompanySave.h"
#include "firm/FranchiseArray.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/IngredientArray.h"
#include "food/PopRank.h"
#include "food/RecipeArray.h"
#include "food/RandCust.h"
#include "food/RecipeResearch.h"
#include "game/CampaignVarArray.h"
#include "game/AwardArray.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/MessageArray.h"
#include "game/MessageQueue.h"
#include "game/TipsArray.h"
#include "item/FirmUpgradeArray.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/RoomArraySave.h"
#include "item/PerformGroupArray.h"
#include "item/PlacedItemSet.h"
#include "people/UnitCustomer.h"
#include "people/UnitStaff.h"
#include "tables/StaffRes.h"
#include "unit/UnitArraySave.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/MysItemArray.h"
#include "save/GameFile.h"
#include "screens/front/LoadingProgress.h"
#include "shell/Sys.h"
#include "traffic/CarArray.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"
#include "traffic/WalkerArray.h"

namespace {
// One row holds both directions, so loading and saving cannot disagree on the order. A row's
// position is part of the file format: the markers all have the same value and no section number
// is stored, so swapping or inserting rows would hand existing saves to the wrong readers.
// SECTION_COUNT sizes the table; raising it without adding a row would leave null function
// pointers that the loops would call.
struct Section {
    // Not written to the file, so a label can be changed without affecting existing saves.
    const char* object;
    // Nonzero when the section was read; 0 ends the load. The rows use lambdas without captures,
    // which convert to a plain function pointer only if the return type matches exactly, hence the
    // int32_t casts in some rows.
    int32_t (*read)(File* file);
    // Has to write just what the reader of the same row takes in, because the next marker is
    // expected right behind it.
    int32_t (*write)(File* file);
};

// clang-format off
const Section SECTIONS[GameFile::SECTION_COUNT] = {
    {"game_time", [](File* f) { return game_time.read_save(f); }, [](File* f) { return game_time.write_save(f); }},
    {"sys", [](File* f) { return sys.read_save(f); }, [](File* f) { return sys.write_save(f); }},
    {"economy", [](File* f) { return economy_index.read_save(f); }, [](File* f) { return economy_index.write_save(f); }},
    {"message queue", [](File* f) { return message_queue.read_save(f); }, [](File* f) { return message_queue.write_save(f); }},
    {"game_event_sys", [](File* f) { return int32_t(game_event_sys.read_file(f)); },
     [](File* f) { return int32_t(game_event_sys.write_file(f)); }},
    {"IngredientArray", [](File* f) { return ingredient_array.read(f); }, [](File* f) { return ingredient_array.write(f); }},
    {"RecipeArray", [](File* f) { return recipe_array.read(f); }, [](File* f) { return recipe_array.write(f); }},
    {"RecipeResearch", [](File* f) { return recipe_research.read_save(f); },
     [](File* f) { return recipe_research.write_save(f); }},
    {"InventoryArray", [](File* f) { return inventory_array.read_file(f); },
     [](File* f) { return inventory_array.write_file(f); }},
    {"VisitorArray", [](File* f) { return visitor_array.read_save(f); }, [](File* f) { return visitor_array.write_save(f); }},
    {"FoodMenuArray", [](File* f) { return food_menu_array.read(f); }, [](File* f) { return food_menu_array.write(f); }},
    {"FoodOrderArray", [](File* f) { return food_order_array.read(f); }, [](File* f) { return food_order_array.write(f); }},
    {"ItemArray", [](File* f) { return item_array.read_save(f); }, [](File* f) { return item_array.write_save(f); }},
    {"CityArray", [](File* f) { return city_array.read_save(f); }, [](File* f) { return city_array.write_save(f); }},
    {"WalkerArray", [](File* f) { return walker_array.read_save(f); }, [](File* f) { return walker_array.write_save(f); }},
    {"CarArray", [](File* f) { return car_array.read_save(f); }, [](File* f) { return car_array.write_save(f); }},
    {"FloorArray", [](File* f) { return floor_array.read_save(f); }, [](File* f) { return floor_array.write_save(f); }},
    {"FranchiseArray", [](File* f) { return franchise_array.read_save(f); }, [](File* f) { return franchise_array.write_save(f); }},
    {"FirmArray", [](File* f) { return read_firm_array_save(f); }, [](File* f) { return write_firm_array_save(f); }},
    {"GroupArray", [](File* f) { return read_group_array_save(f); }, [](File* f) { return write_group_array_save(f); }},
    {"OccupierArray", [](File* f) { return occupier_array.read_save(f); }, [](File* f) { return occupier_array.write_save(f); }},
    {"UnitArray", [](File* f) { return read_unit_array_save(f); }, [](File* f) { return write_unit_array_save(f); }},
    {"RoomArray", [](File* f) { return read_room_array_save(f); }, [](File* f) { return write_room_array_save(f); }},
    {"ItemSetArray", [](File* f) { return placed_item_set_array.read_save(f); },
     [](File* f) { return placed_item_set_array.write_save(f); }},
    {"StreetLightArray", [](File* f) { return street_light_array.read_save(f); }, [](File* f) { return street_light_array.write_save(f); }},
    {"TrafficLightArray", [](File* f) { return traffic_light_array.read_save(f); }, [](File* f) { return traffic_light_array.write_save(f); }},
    {"DecorArray", [](File* f) { return decor_array.read_save(f); }, [](File* f) { return decor_array.write_save(f); }},
    {"city_view", [](File* f) { return city_view.read_save(f); }, [](File* f) { return city_view.write_save(f); }},
    {"city-box array", [](File* f) { return city_box_array.read_save(f); }, [](File* f) { return city_box_array.write_save(f); }},
    {"OpinionArray", [](File* f) { return opinion_array.read_save(f); }, [](File* f) { return opinion_array.write_save(f); }},
    {"WalkerEmitterArray", [](File* f) { return walker_emitter_array.read_save(f); }, [](File* f) { return walker_emitter_array.write_save(f); }},
    {"food-lift array", [](File* f) { return food_lift_array.read_save(f); },
     [](File* f) { return food_lift_array.write_save(f); }},
    {"message array", [](File* f) { return message_array.read_save(f); }, [](File* f) { return message_array.write_save(f); }},
    {"FirmUpgradeArray", [](File* f) { return upgrade_item_array.read_file(f); },
     [](File* f) { return upgrade_item_array.write_file(f); }},
    {"cur_game", [](File* f) { return cur_game.read_save(f); }, [](File* f) { return cur_game.write_save(f); }},
    {"award_array", [](File* f) { return award_array.read_save(f); }, [](File* f) { return award_array.write_save(f); }},
    {"staff_res", [](File* f) { return int32_t(staff_res.read(f)); }, [](File* f) { return int32_t(staff_res.write(f)); }},
    {"PopRank", [](File* f) { return pop_rank.read_save(f); }, [](File* f) { return pop_rank.write_save(f); }},
    {"special-customer array", [](File* f) { return rand_cust.read_save(f); },
     [](File* f) { return rand_cust.write_save(f); }},
    {"tips array", [](File* f) { return tips_array.read_save(f); }, [](File* f) { return tips_array.write_save(f); }},
    {"performance-group array", [](File* f) { return perform_group_array.read_save(f); },
     [](File* f) { return perform_group_array.write_save(f); }},
    {"campaign_var_array", [](File* f) { return int32_t(campaign_var_array.read_file(f)); },
     [](File* f) { return int32_t(campaign_var_array.write_file(f)); }},
    {"mysterious-item array", [](File* f) { return mysterious_item_array.read_save(f); },
     [](File* f) { return mysterious_item_array.write_save(f); }},
};
// clang-format on

constexpr int32_t PART1_LAST = 18;
// Shown for each step alike. A complete load makes 44 steps: one for each of the 43 sections and
// one before the final marker.
constexpr char LOAD_STEP_TEXT[] = "Load Game";

int32_t write_marker(File* file) {
    const uint32_t marker = GameFile::MARKER;
    return file->file_write(&marker, 4);
}

// Fails both when the chunk cannot be read and when it holds another value. The second case means
// that the file is damaged or that the preceding reader took more or less than was written, so the
// section before the failing marker is the first place to look.
int32_t read_marker(File* file) {
    uint32_t marker = 0;
    return file->file_read(&marker, 4) && marker == GameFile::MARKER;
}

// Both bounds are inclusive and count from 1, while the table counts from 0: section 19 is
// SECTIONS[18]. The readers fill the game's global objects directly, so a failure at section 20
// leaves the 19 before it already replaced; nothing here restores the former game.
int32_t read_sections(File* file, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        loading_progress.step(LOAD_STEP_TEXT);
        // The marker is tested first, so a reader does not start at a position where no section
        // begins.
        if (!read_marker(file) || !SECTIONS[i - 1].read(file)) return 0;
        // Asked after the reader has run, so an injected fault leaves this section's object
        // loaded, as a late failure would.
        if (GameFile::section_fault && GameFile::section_fault(i)) return 0;
    }
    return 1;
}

// Stops at the first failed write. The file is then incomplete, which write_file() answers by
// removing its temporary file, so the earlier save stays in place.
int32_t write_sections(File* file, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        if (!write_marker(file) || !SECTIONS[i - 1].write(file)) return 0;
    }
    return 1;
}
} // namespace

// Null by default, in which case the load skips the test.
bool (*GameFile::section_fault)(int32_t section) = nullptr;

// Sections 1 to 18, game_time to FranchiseArray. The file must stand right after the header, and
// on success it stands before the marker of section 19.
int32_t GameFile::read_body_part1(File* file) {
    return read_sections(file, 1, PART1_LAST);
}

// Sections 19 to 43 and the end of the body. It relies on part 1 having been read from the same
// open file, since the position simply carries on.
int32_t GameFile::read_body_part2(File* file) {
    if (!read_sections(file, PART1_LAST + 1, SECTION_COUNT)) return 0;
    loading_progress.step(LOAD_STEP_TEXT);
    // No section follows to expose a wrong length in section 43, so this last marker does it.
    if (!read_marker(file)) return 0;
    // Binding waits until the whole body is in and its end is confirmed. UnitArray is section 22,
    // while RoomArray (23) and staff_res (37) come later, so binding from the unit reader would
    // run before those are loaded.
    UnitStaff::bind_loaded_staff(file->file_name);
    UnitCustomer::bind_loaded_table_mates();
    return 1;
}

int32_t GameFile::write_body_part1(File* file) {
    return write_sections(file, 1, PART1_LAST);
}

// The closing marker is written only after section 43 succeeded. This part therefore puts out 26
// markers for its 25 sections, which with the 18 of part 1 makes 44.
int32_t GameFile::write_body_part2(File* file) {
    return write_sections(file, PART1_LAST + 1, SECTION_COUNT) && write_marker(file);
}

// Part 2 runs only if part 1 succeeded. On 0, read_file() offers a general error text, but
// set_error() keeps the first one, so a more exact text already set by a reader is the one that
// remains.
int32_t GameFile::read_body(File* file) {
    return read_body_part1(file) && read_body_part2(file);
}

// Expects the header to be in the file already. A nonzero result means that the sections and
// markers were accepted; write_file() still has to finish the file and rename it before it counts
// as the save.
int32_t GameFile::write_body(File* file) {
    return write_body_part1(file) && write_body_part2(file);
}
