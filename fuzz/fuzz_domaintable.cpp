// The domain tables of the data set: the sample RESOURCE\STD.SET with one member (the input's
// first byte picks it, counted over the set's members) replaced by the rest of the input, then
// every table loader the game runs at start, in the game's order. A damaged member ends the
// run with its table's message, as it ends the game's start.
#include "FuzzSupport.h"
#include "audio/SoundRes.h"
#include "city/CityRes.h"
#include "city/MapItemRes.h"
#include "contest/CCCoNRes.h"
#include "contest/CCNamRes.h"
#include "core/GameSet.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/MessageRes.h"
#include "game/TipsRes.h"
#include "interior/PlaceRes.h"
#include "item/FSuppRes.h"
#include "item/FUpgrRes.h"
#include "item/FurniRes.h"
#include "item/ItemRes.h"
#include "item/LandTexRes.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/MysItRes.h"
#include "item/PerfGRes.h"
#include "item/UnitNameRes.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "tables/AdventUnitRes.h"
#include "tables/AnimationRes.h"
#include "tables/AwardRes.h"
#include "tables/BeverageRes.h"
#include "tables/BuildingNameRes.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/EndCondRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/ItemSetRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/RoomRes.h"
#include "tables/SDateRes.h"
#include "tables/ShadowRes.h"
#include "tables/StaffRes.h"
#include "tables/SupplierRes.h"
#include "tables/TablewareRes.h"
#include "tables/TextureRes.h"
#include "tables/UniformRes.h"
#include "traffic/CarRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightRes.h"
#include "unit/UnitRes.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
using Members = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The sample set's members: a short-name archive (a 16-bit count, then entries of a 9-byte
// name and a 32-bit offset, one more than the members).
const Members& sample_members() {
    static const Members members = [] {
        Members out;
        const std::vector<uint8_t> set = fuzz_sample("RESOURCE\\STD.SET");
        if (set.size() < 2) return out;
        const int32_t n = int16_t(set[0] | set[1] << 8);
        auto offset_of = [&](int32_t i) {
            const size_t at = 2 + size_t(i) * 13 + 9;
            int32_t v = 0;
            if (at + 4 <= set.size()) std::memcpy(&v, set.data() + at, 4);
            return v;
        };
        for (int32_t i = 0; i < n; ++i) {
            const int32_t from = offset_of(i), to = offset_of(i + 1);
            if (from < 0 || to < from || size_t(to) > set.size()) return Members{};
            const char* name = reinterpret_cast<const char*>(set.data() + 2 + size_t(i) * 13);
            out.emplace_back(std::string(name, strnlen(name, 9)),
                             std::vector<uint8_t>(set.begin() + from, set.begin() + to));
        }
        return out;
    }();
    return members;
}

// The table loaders of the game's start, in its order.
void load_tables() {
    street_light_res.init();
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    animation_res.init();
    country_res.init();
    firm_res.init_code();
    building_res.init();
    place_res.init();
    s_date_res.init();
    ingred_res.init();
    recipe_res.init();
    beverage_res.init();
    room_res.init();
    shadow_res.init();
    road_name_res.init();
    building_name_res.init();
    place_name_res.init();
    restaurant_name_res.init();
    firm_name_res.init();
    item_res.init();
    item_set_res.init();
    map_item_res.init();
    unit_res.init();
    model_head_body_res.init();
    model_res.init();
    uniform_res.init();
    unit_name_res.init();
    staff_res.init();
    advent_unit_res.init();
    city_res.init();
    car_res.init();
    message_res.init();
    end_cond_res.init();
    floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
    wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    land_tex_res.init();
    traffic_light_res.init();
    furni_res.init();
    supplier_res.init();
    furni_supplier_res.init();
    firm_res.init_info();
    firm_upgrade_item_res.init();
    award_res.init();
    sound_res.init();
    cook_cont_name_res.init();
    cook_cont_comp_name_res.init();
    tips_res.init();
    perform_group_res.init();
    tableware_res.init();
    food_menu_bg_res.init();
    mysterious_item_res.init();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    // The model folders and the tuning values come before every table, as at the game's start:
    // the item and unit tables check that each model they name exists.
    static const bool tuned = fuzz_guard([] {
        model_dir.init();
        for (const char* folder : {"item", "unit", "anim", "model"})
            model_dir.add_folder(folder, 1, nullptr);
        model_dir.rescan(1);
        cur_game.load_tuning();
    });
    const Members& sample = sample_members();
    if (!tuned || sample.empty()) return 0;
    const FuzzInput in = fuzz_split(data, size);
    Members set = sample;
    set[in.selector % set.size()].second.assign(in.data, in.data + in.size);
    fuzz_write("RESOURCE\\STD.SET", fuzz_short_archive(set));
    fuzz_guard([] {
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        load_tables();
    });
    game_set.deinit();
    fuzz_restore("RESOURCE\\STD.SET");
    return 0;
}
