#pragma once
// The offscreen draws of units and items through the views' own refresh, over the sample tables
// and figures of the built game folder: a storey without rooms seen through one evenly lit 3D
// view, the clocks running at one frame of 20 ms, and everything put back afterwards (the
// tuning the sample tables load, the folder the fixture works in).
#include "item/SampleItemSet.h"
#include "mesh/SampleModelDrawFixture.h"
#include "people/SampleTuningKept.h"
#include "unit/OneRoomScene.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/Unit.h"

#include <filesystem>
#include <vector>

class SampleRoomDraw : public SampleModelDrawFixture {
protected:
    SampleTuningKept kept; // first: put back last
    static constexpr uint32_t BACK = 0xFF203040;
    std::filesystem::path here = std::filesystem::current_path();
    View3D eye;
    Scene scene;
    OneRoomView view;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        open_sample_items();
        open_item_model_dir();
        animation_res.init();
        model_res.init();
        base_view_init();
        set_up_one_room(scene, eye, view);
        sys.game_speed = 1, sys.game_step_ms = 20;
        sys.game_time_ms = sys.frame_time_ms = 1000;
    }
    // A storey without rooms, w x h cells, in the floor list.
    Floor* add_storey(int32_t w, int32_t h, const char* name) {
        auto* storey = new Floor;
        if (!storey->init_place_floor(w, h, nullptr, 0, nullptr, name)) {
            delete storey;
            return nullptr;
        }
        floor_array.add(storey);
        return storey;
    }
    // The sample PERSON figure for a unit on the storey; false when the sample lacks it.
    static bool dress_as_person(Unit& u, const Floor& storey) {
        u.floor_recno = int16_t(storey.recno);
        u.appearance.unique_model = int16_t(model_res.find("PERSON", 0));
        const UniqueModel* person = model_res.get_unique(u.appearance.unique_model);
        if (!person) return false;
        u.anim_set = animation_res(model_res.get_class(person->model_class)->anim_set);
        return u.anim_set != nullptr;
    }
    // The eye's picture drawn with `hidden` left out of it.
    void render_hiding(const std::vector<Actor*>& hidden) {
        for (Actor* a : hidden)
            a->visible = 0;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BACK, 1.0f, 0);
        eye.render(1);
        for (Actor* a : hidden)
            a->visible = 1;
    }
    void TearDown() override {
        if (base_view_actors) base_view_actors->clear();
        item_array.free_all();
        floor_array.free_all();
        base_view_deinit();
        // The scene's planes hold textures: they go while the device is still there.
        scene.deinit();
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        close_sample_items();
        sys.game_speed = 0, sys.game_step_ms = 0, sys.game_time_ms = sys.frame_time_ms = 0;
        std::filesystem::current_path(here);
        SampleModelDrawFixture::TearDown();
    }
};
