// The world's saved sections read from bytes into an ended game of the sample town's tables.
// Selector 0: the sequence items, cities (with their roads), floors, occupiers, street lights,
// traffic lights, decor, city view, city boxes and walker emitters; 1 items alone (into a
// table of four item records), 2 floors, 3 occupiers. What is taken is written again; then
// everything is released as the end of a game does.
#include "FuzzSupport.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "city/DecorArray.h"
#include "city/MapItemRes.h"
#include "core/File.h"
#include "core/GameSet.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/MapItemArray.h"
#include "save/SaveFileIo.h"
#include "scene/WaterArray.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/TrafficLightRes.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"

#include <cstdlib>

namespace {
// Runs once per process, from the static initialiser in the entry point, so the tables loaded here
// are shared by every input. The item table is not loaded here: selector 1 fills it by hand, and
// the end of a run empties it.
void set_up() {
    fuzz_enter_game_folder();
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    country_res.init();
    city_res.init();
    city_file_array.init();
    road_res_2.init();
    street_light_res.init();
    traffic_light_res.init();
    building_res.init();
    ingred_res.init();
    recipe_res.init();
    road_name_res.init();
    restaurant_name_res.init();
    map_item_res.init();
    Place::max_area = 8;
}

// Runs after a refused read as well as an accepted one, because a read that fails halfway may have
// filled some of the arrays. The view's mode and selection are reset first, so that the view does
// not keep the number of a record that is then released.
void end_world() {
    city_view.set_mode(0);
    city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
    city_array.deinit();
    occupier_array.free_all();
    road_occupier_array.free_all();
    street_light_array.clear();
    traffic_light_array.clear();
    map_item_array.clear();
    decor_array.deinit();
    water_array.delete_all();
    city_box_array.deinit();
    floor_array.free_all();
    item_array.free_all();
    walker_emitter_array.free_all();
}

// The sections follow one another in the file, so the order of the calls is the file's layout. The
// first reader that fails ends the chain, and the sections after it are not touched.
int32_t read_world(File* f) {
    return item_array.read_save(f) && city_array.read_save(f) && floor_array.read_save(f) &&
           occupier_array.read_save(f) && street_light_array.read_save(f) && traffic_light_array.read_save(f) &&
           decor_array.read_save(f) && city_view.read_save(f) && city_box_array.read_save(f) &&
           walker_emitter_array.read_save(f);
}

// Must keep the same order as `read_world`: a section added to one has to be added at the same
// place in the other.
int32_t write_world(File* f) {
    return item_array.write_save(f) && city_array.write_save(f) && floor_array.write_save(f) &&
           occupier_array.write_save(f) && street_light_array.write_save(f) && traffic_light_array.write_save(f) &&
           decor_array.write_save(f) && city_view.write_save(f) && city_box_array.write_save(f) &&
           walker_emitter_array.write_save(f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs `set_up` on the first call and gives `true`; later calls skip it.
    static bool ready = (set_up(), true);
    (void)ready;
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("SECTION.SAV", in.data, in.size);
    // The top bit does not disturb the choice, since 128 is a multiple of 4: selector 0x82 is 130,
    // and 130 % 4 = 2 picks the floors with that bit still set.
    const int selector = in.selector % 4;
    if (selector == 1) {
        item_res.items.clear();
        item_res.items.resize(4);
        item_res.item_count = 4;
        // Each row gives a record's class, type and number of user slots. Every record is one cell
        // wide and high.
        const int16_t rows[4][3] = {{21, 135, 0}, {3, 8, 1}, {3, 40, 3}, {21, 131, 0}};
        for (size_t i = 0; i < 4; ++i) {
            item_res.items[i].item_class = rows[i][0];
            item_res.items[i].item_type = rows[i][1];
            item_res.items[i].user_slot_count = rows[i][2];
            item_res.items[i].width = item_res.items[i].height = 1;
        }
    }
    {
        // The braces end the lifetime of both files before `end_world` releases what was read.
        File f;
        // The selector's top bit opens the file as a whole load does.
        const bool opened = in.selector & 0x80 ? save_io::open_whole(f, "SECTION.SAV", "SECTION.SAV")
                                               : save_io::open(f, "SECTION.SAV", false, "SECTION.SAV");
        if (!opened) return 0;
        // Set only once a reader has returned, so a read cut short inside the guard leaves 0 and
        // skips the checks and the writing.
        int32_t ok = 0;
        fuzz_guard([&] {
            switch (selector) {
            case 0:
                ok = read_world(&f);
                break;
            case 1:
                ok = item_array.read_save(&f);
                break;
            case 2:
                ok = floor_array.read_save(&f);
                break;
            default:
                ok = occupier_array.read_save(&f);
                break;
            }
        });
        if (ok) {
            // Records are numbered from 1 and a slot may be empty. One that is filled must carry
            // its own index: the entry at 3 has `recno` 3.
            for (int32_t i = 1; i <= item_array.size(); ++i)
                if (item_array.get(i) && item_array.get(i)->recno != i) std::abort();
            for (int32_t i = 1; i <= occupier_array.size(); ++i)
                if (occupier_array.get(i) && occupier_array.get(i)->recno != i) std::abort();
            File out;
            if (save_io::open(out, "SECTION.OUT", true, "SECTION.OUT")) {
                // Calls the writer that matches the reader chosen above. The result is dropped and
                // the output is not read back, so this step only exercises the writing code.
                selector == 0 ? write_world(&out)
                : selector == 1 ? item_array.write_save(&out)
                : selector == 2 ? floor_array.write_save(&out)
                                : occupier_array.write_save(&out);
                save_io::finish(out);
            }
        }
    }
    end_world();
    // Takes away the four records of selector 1, so that the next input does not find them in the
    // table.
    item_res.items.clear();
    item_res.item_count = 0;
    return 0;
}
