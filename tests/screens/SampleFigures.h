#pragma once
// The sample data's figures for the screens' live portraits: the texture and model folders, the
// bone names, the animations and the model tables of the built game folder, loaded for a test
// (from inside that folder) and freed after it. Norah is a whole-body model; BODY_M with
// HEAD_M a body with a head.
#include "../item/SampleItemSet.h"
#include "core/GameSet.h"
#include "item/ModelRes.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "support/TestPaths.h"
#include "tables/AnimationRes.h"
#include "unit/Unit.h"

#include <filesystem>

class SampleFigures {
public:
    std::filesystem::path old_cwd;

    // `fresh_textures`: the texture folders read again from the game folder, the texture cache
    // emptied with them (a screen test keeps its fonts and passes false).
    void load(bool fresh_textures = true) {
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(MV_GAME_DIR);
        if (fresh_textures) {
            texture_manager.deinit();
            texture_dir.deinit();
            texture_dir.init();
            texture_manager.init();
        }
        open_model_tables();
    }
    // The bone names, the data set, the model folder, the animations and the model tables, read
    // from the current folder (the game folder).
    static void open_model_tables() {
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        open_item_model_dir();
        animation_res.init();
        model_res.init();
    }
    static void close_model_tables() {
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        game_set.deinit();
    }
    // Back in the test's own folder once the figures are built, so that the screen's textures
    // (fonts among them) are found where the test started.
    void leave_folder() { std::filesystem::current_path(old_cwd); }
    void free() {
        close_model_tables();
        std::filesystem::current_path(old_cwd);
    }
    // Norah's whole-body model.
    static void whole_body(Unit& u) { u.appearance.unique_model = int16_t(model_res.find("NORAH", 0)); }
    // A man's body with his head.
    static void body_and_head(Unit& u) {
        u.appearance.body = int16_t(model_res.find_body("BODY_M", 0));
        u.appearance.head = int16_t(model_res.find_head("HEAD_M", 0));
    }
};
