#pragma once
// The sample game folder made current with the tables that creating its cities reads: the
// data set, tuning, the city table and files, the lane and lamp models, the building kinds,
// names, recipes' classes and the map-object catalogue (with the firm and place kinds when
// asked). Everything is released again.
// The benchmarks name the game folder themselves.
#ifndef MV_GAME_DIR
#include "support/TestPaths.h"
#endif

#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/MapItemRes.h"
#include "core/GameSet.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "interior/PlaceRes.h"
#include "interior/OccupierArray.h"
#include "item/MapItemArray.h"
#include "platform/MessageBox.h"
#include "scene/WaterArray.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/TrafficLightRes.h"

#include <filesystem>

struct SampleWorld {
    std::filesystem::path old_dir = std::filesystem::current_path();
    // The firm kinds and place kinds are loaded too, at their places in the game's order: the
    // restaurants then have their firm kind (and with it their fittings and upgrades), and the
    // place buildings stand in the city.
    bool with_kinds = false;

    explicit SampleWorld(bool kinds = false) : with_kinds(kinds) {
        std::filesystem::current_path(MV_GAME_DIR);
        // Road caches of earlier runs would stand in for the roads under test.
        for (const char* map : {"BAYTOWN", "NORTHBAY", "Menu1", "Menu2", "Menu3"})
            std::filesystem::remove(std::filesystem::path("MAP") / map / "11.ctr");
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        country_res.init();
        city_res.init();
        city_file_array.init();
        road_res_2.init();
        street_light_res.init();
        traffic_light_res.init();
        if (with_kinds) firm_res.init_code();
        building_res.init();
        if (with_kinds) place_res.init();
        ingred_res.init();
        recipe_res.init();
        road_name_res.init();
        restaurant_name_res.init();
        map_item_res.init();
        platform_message_box_reset_log();
    }
    // Ends every city with what stands in it, as the end of a game does.
    static void end_cities() {
        city_array.deinit();
        occupier_array.free_all();
        road_occupier_array.free_all();
        street_light_array.clear();
        traffic_light_array.clear();
        map_item_array.clear();
        decor_array.deinit();
        water_array.delete_all();
        city_box_array.deinit();
    }
    ~SampleWorld() {
        end_cities();
        map_item_res.deinit();
        restaurant_name_res.deinit();
        road_name_res.deinit();
        recipe_res.deinit();
        ingred_res.deinit();
        if (with_kinds) place_res.deinit();
        building_res.deinit();
        if (with_kinds) firm_res.deinit();
        traffic_light_res.deinit();
        street_light_res.deinit();
        road_res_2.deinit();
        city_file_array.deinit();
        city_res.deinit();
        country_res.deinit();
        game_play_res.free();
        game_set.deinit();
        std::filesystem::current_path(old_dir);
    }
};
