// Item kinds that dress their models on the device: a big screen's face takes the picture of
// the moment, and the blank picture again when its restaurant closes; a food lift's shaft
// takes the wall covering of its storey.
#include "SampleItemsOnDevice.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemFoodLift.h"
#include "item/ItemScreen.h"
#include "render/TextureManager.h"
#include "tables/TextureRes.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

namespace {
class ScreenOnDevice : public SampleItemsOnDevice {
protected:
    void TearDown() override {
        ItemScreen::pictures_counted = 0;
        ItemScreen::picture_count = 0;
        ItemScreen::period = 0;
        SampleItemsOnDevice::TearDown();
    }
};
} // namespace

TEST_F(ScreenOnDevice, TheFaceShowsThePictureOfTheMoment) {
    ItemScreen::init_pictures();
    EXPECT_EQ(ItemScreen::picture_count, 2) << "BIG_SCREEN_A01 and A02 of the sample";
    EXPECT_FLOAT_EQ(ItemScreen::period, 30);
    ItemInfo& info = *item_res.get_item(item_res.find_item("SCREEN01"));
    ActorDef* model = info.get_model();
    ASSERT_NE(model, nullptr);
    Plane* mesh = model->get_mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->material_count, 0);
    const auto face = [&] {
        const Texture* t = mesh->materials[0].textures[0];
        const std::string name = t ? t->name : "";
        return name.substr(0, name.find('.')); // a model names its textures with the extension
    };
    EXPECT_EQ(face(), "BIG_SCREEN_A");
    ItemScreen screen;
    screen.recno = 1;
    screen.show_picture(mesh, screen.pick_picture(0, true));
    EXPECT_EQ(face(), "BIG_SCREEN_A01");
    screen.show_picture(mesh, screen.pick_picture(30, true));
    EXPECT_EQ(face(), "BIG_SCREEN_A02");
    screen.show_picture(mesh, screen.pick_picture(30, false));
    EXPECT_EQ(face(), "BIG_SCREEN_A") << "closed: the blank picture";
}

TEST_F(ScreenOnDevice, AFoodLiftShaftTakesTheStoreysWallCovering) {
    wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    // Any sample model serves: its first material is made the shaft's placeholder wall.
    ActorDef* model = item_res.get_item(item_res.find_item("SCREEN01"))->get_model();
    ASSERT_NE(model, nullptr);
    Plane* mesh = model->get_mesh();
    ASSERT_NE(mesh, nullptr);
    Texture* dumb = texture_manager.get("DUMBWALL");
    ASSERT_NE(dumb, nullptr);
    mesh->materials[0].set_texture(0, dumb);
    texture_manager.release(dumb);
    Floor* f = new Floor;
    f->wall_texture = int16_t(wall_texture_res.find("WALLBRICK"));
    ItemFoodLift part;
    part.floor = int16_t(floor_array.add(f));
    EXPECT_EQ(part.apply_wall_texture(mesh), 1);
    ASSERT_NE(mesh->materials[0].textures[0], nullptr);
    EXPECT_EQ(std::string(mesh->materials[0].textures[0]->name).substr(0, 9), "WALLBRICK");
    EXPECT_EQ(part.apply_wall_texture(mesh), 0) << "dressed already";
    floor_array.free_all();
    wall_texture_res.deinit();
}
