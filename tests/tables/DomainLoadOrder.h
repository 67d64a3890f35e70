/*
 * Loads the global domain tables in one fixed order and releases them in another that is not
 * simply its reverse. Records refer to each other by number, and those numbers are looked up while
 * a table loads, so a table must come after the ones it names: buildings, for example, need the
 * firm codes.
 */
#pragma once
// The domain tables in the game's order of loading and of release, for the tests and
// benchmarks that load them together.
#include "tables/AdventUnitRes.h"
#include "tables/BeverageRes.h"
#include "tables/BuildingNameRes.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/SupplierRes.h"
#include "tables/TablewareRes.h"
#include "tables/TextureRes.h"
#include "tables/UniformRes.h"

inline void load_domain_tables() {
    country_res.init();
    firm_res.init_code();
    building_res.init();
    beverage_res.init();
    room_res.init();
    building_name_res.init();
    firm_name_res.init();
    item_set_res.init();
    uniform_res.init();
    advent_unit_res.init();
    floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
    wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    supplier_res.init();
    // Second phase of the firm kinds: their details name textures, so it waits until both texture
    // tables are in.
    firm_res.init_info();
    tableware_res.init();
    food_menu_bg_res.init();
}

inline void free_domain_tables() {
    uniform_res.deinit();
    item_set_res.deinit();
    room_res.deinit();
    beverage_res.deinit();
    advent_unit_res.deinit();
    building_res.deinit();
    country_res.deinit();
    floor_texture_res.deinit();
    wall_texture_res.deinit();
    supplier_res.deinit();
    building_name_res.deinit();
    firm_name_res.deinit();
    firm_res.deinit();
    tableware_res.deinit();
    food_menu_bg_res.deinit();
}
