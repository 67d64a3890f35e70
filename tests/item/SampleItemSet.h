#pragma once
// The sample item tables of the built game folder, opened as the game's load order opens them.
// The benchmarks name the game folder themselves.
#ifndef MV_GAME_DIR
#include "support/TestPaths.h"
#endif
#include "core/GameSet.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "item/ItemRes.h"
#include "mesh/ModelDir.h"
#include "../mesh/SampleModels.h"
#include "platform/PathResolve.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/ShadowRes.h"
#include "tables/TablewareRes.h"

#include <filesystem>

inline void open_sample_items() {
    std::filesystem::current_path(MV_GAME_DIR);
    find_sample_models();
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    cur_game.load_tuning();
    particle_emitter_res.init();
    firm_res.init_code();
    ingred_res.init();
    recipe_res.init();
    beverage_res.init();
    room_res.init();
    shadow_res.init();
    item_res.init();
    item_set_res.init();
    firm_res.init_info();
    tableware_res.init();
}

inline void close_sample_items() {
    tableware_res.deinit();
    item_set_res.deinit();
    item_res.deinit();
    shadow_res.deinit();
    room_res.deinit();
    beverage_res.deinit();
    recipe_res.deinit();
    ingred_res.deinit();
    particle_emitter_res.free();
    game_set.deinit();
}

// The model folders as the start-up scans them.
inline void open_item_model_dir() {
    resolve_game_path_flush();
    model_dir.init();
    for (const char* folder : {"MODEL", "ANIM"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
}
