// Serving, drawn on the offscreen device through the views' own refresh of unit and item
// actors and a 3D view over a dining chair: a server carrying a dish holds the tray at its
// right hand with the dish on it, and the served dish stands at the chair's place setting.
// The sample item tables, tableware and recipes are the built game folder's.
#include "unit/SampleRoomDraw.h"

#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "food/RecipeArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "people/UnitServer.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "scene/ActorArray.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitAction.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace {
// Where the pixels that changed between two pictures lie.
struct ServedSpot {
    int64_t sum_x = 0, sum_y = 0;
    int32_t count = 0, top = -1, bottom = -1;
    int32_t x() const { return count ? int32_t(sum_x / count) : -1; }
    int32_t y() const { return count ? int32_t(sum_y / count) : -1; }
};

class ServedDishDraw : public SampleRoomDraw {
protected:
    static constexpr int16_t CHAIR_X = 4, CHAIR_Y = 4;

    Floor* floor = nullptr;
    Firm firm;
    ItemDiningChair* chair = nullptr;
    UnitServer server;
    FoodOrder order{};

    void SetUp() override {
        SampleRoomDraw::SetUp();

        // An American restaurant's storey: its tableware group lays the place setting.
        firm.occupier_type = OCCUPIER_FIRM;
        firm.cuisine_class = 1;
        occupier_array.append(&firm);
        floor = add_storey(14, 14, "served");
        ASSERT_NE(floor, nullptr);
        floor->occupier_recno = int16_t(occupier_array.size());
        const int32_t placed = floor->add_item(item_res.find_item("CHAIR"), 0, CHAIR_X, CHAIR_Y, 0, 1);
        ASSERT_NE(placed, 0) << "the sample chair";
        chair = item_array.get(placed)->as_dining_chair();
        ASSERT_NE(chair, nullptr);

        // A ready dish of the sample recipe for that chair.
        order.in_use = 1;
        order.chair = chair->recno;
        order.recipe = int16_t(recipe_array.add_recipe(recipe_res.find_recipe("TOMSOUP"), true, 0));
        ASSERT_GE(order.recipe, 1);

        server.recno = 1;
        server.unit_type = UnitStaff::TYPE_SERVER;
        ASSERT_TRUE(dress_as_person(server, *floor));
        // Beside the chair, facing the camera.
        server.x = float((CHAIR_X + 4) * 16 + 8), server.y = float(CHAIR_Y * 16 - 8);
        server.dir = ByteAngle(0);
        sys.game_speed = 1, sys.game_step_ms = 20;
        sys.game_time_ms = sys.frame_time_ms = 1000;
    }
    void TearDown() override {
        server.release_all_held_items(-10, true);
        recipe_array.deinit();
        SampleRoomDraw::TearDown();
        occupier_array.slots.clear();
    }

    // The camera in front of the chair and the server, a little above them.
    void look_at_service() {
        look_from(eye, {float(CHAIR_X * 16 + 40), float(CHAIR_Y * 16 + 8), 30.0f}, 1.5707964f + 0.3f, 0.35f,
                  240.0f);
    }
    void pose(int32_t action) {
        server.set_action(UnitAction(action, 0, 0, 0), 0);
        server.anim_action = -1;
    }
    // The actor of every item the server holds in its right hand.
    std::vector<Actor*> right_hand_actors() {
        std::vector<Actor*> out;
        for (int32_t i = Unit::HELD_LIST_SIZE; i < Unit::HAND_SLOTS; ++i)
            if (Item* it = item_array.get(server.hand_items[i]))
                if (Actor* a = BaseView::get_actor(it->actor_id)) out.push_back(a);
        return out;
    }
    // One frame of the views' refresh and draw; `hidden` are left out of the picture.
    void draw_frame(bool with_server, const std::vector<int32_t>& items, const std::vector<Actor*>& hidden) {
        // The blob shadows are laid again each frame, as the views' tick does.
        if (scene.shadow_plane) scene.shadow_plane->reset();
        for (int32_t n : items)
            if (Item* it = item_array.get(n)) view.update_item_actor(it);
        if (with_server) view.update_unit_actors(&server);
        render_hiding(hidden);
    }
    // The same, read back whole (0xAARRGGBB, row by row).
    std::vector<uint32_t> frame(bool with_server, const std::vector<int32_t>& items,
                                const std::vector<Actor*>& hidden = {}) {
        draw_frame(with_server, items, hidden);
        return read_back_picture();
    }
    static ServedSpot changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        const int W = cur_display_mode.width;
        ServedSpot s;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            const int32_t x = int32_t(i) % W, y = int32_t(i) / W;
            s.sum_x += x, s.sum_y += y, ++s.count;
            if (s.top < 0) s.top = y;
            s.bottom = y;
        }
        return s;
    }
    // The picture position of an actor's origin.
    bool on_picture(const Actor* a, int32_t& x, int32_t& y) {
        D3DMATRIX world;
        const_cast<Actor*>(a)->get_world_matrix(&world);
        return eye.project(D3DVECTOR{world._41, world._42, world._43}, &x, &y, nullptr);
    }
};
} // namespace

TEST_F(ServedDishDraw, TheCarriedDishRidesOnTheTrayAtTheServersHand) {
    look_at_service();
    pose(UnitAction::IDLE);
    server.hold_dish(&order);
    const int32_t dish_item = UnitServer::get_order_tableware_type(order);
    ASSERT_NE(dish_item, 0) << "the recipe's dish item";

    // The tray (type 82) and the dish ride in the right hand, 3 units above it.
    int32_t tray = 0, dish = 0;
    for (int32_t i = Unit::HELD_LIST_SIZE; i < Unit::HAND_SLOTS; ++i) {
        const Item* it = item_array.get(server.hand_items[i]);
        if (!it) continue;
        if (it->item_type == UnitServer::TRAY_TYPE) tray = it->recno;
        if (it->item_id == dish_item) dish = it->recno;
        EXPECT_EQ(server.hand_attach[i].offset[2], 3.0f);
        EXPECT_EQ(server.hand_attach[i].fade, 8) << "faded in: the hand was empty";
    }
    ASSERT_NE(tray, 0);
    ASSERT_NE(dish, 0);

    // Let the fade run its course, then compare the server with and without what it carries.
    for (int i = 0; i < 12; ++i) {
        sys.game_time_ms += 20, sys.frame_time_ms += 20;
        draw_frame(true, {chair->recno}, {});
    }
    const std::vector<Actor*> carried = right_hand_actors();
    ASSERT_EQ(carried.size(), 2u) << "the views made the tray's and the dish's actors";
    const std::vector<uint32_t> room = frame(false, {chair->recno}, {});
    const std::vector<uint32_t> carrying = frame(true, {chair->recno});
    const std::vector<uint32_t> empty_handed = frame(true, {chair->recno}, carried);
    const ServedSpot figure = changed(empty_handed, room);
    const ServedSpot load = changed(carrying, empty_handed);
    ASSERT_GT(figure.count, 500) << "the server is drawn";
    ASSERT_GT(load.count, 50) << "the tray and the dish are drawn";

    // At the hand: near where the tray's actor hangs, in the figure's middle band.
    const Actor* tray_actor = BaseView::get_actor(item_array.get(tray)->actor_id);
    ASSERT_NE(tray_actor, nullptr);
    int32_t hx = 0, hy = 0;
    ASSERT_TRUE(on_picture(tray_actor, hx, hy));
    EXPECT_LT(std::abs(load.x() - hx), 60) << "tray at (" << hx << ", " << hy << ")";
    EXPECT_LT(std::abs(load.y() - hy), 60);
    const int32_t height = figure.bottom - figure.top;
    EXPECT_GT(load.y(), figure.top + height / 4) << "below the head";
    EXPECT_LT(load.y(), figure.bottom - height / 4) << "above the feet";

    // The dish alone shows there too, on the tray.
    Actor* dish_actor = BaseView::get_actor(item_array.get(dish)->actor_id);
    ASSERT_NE(dish_actor, nullptr);
    const ServedSpot plate = changed(carrying, frame(true, {chair->recno}, {dish_actor}));
    EXPECT_GT(plate.count, 10) << "the dish's own pixels";
    EXPECT_LT(std::abs(plate.x() - load.x()), 40);
}

TEST_F(ServedDishDraw, TheServedDishStandsAtTheChairsPlaceSetting) {
    look_at_service();
    pose(UnitAction::IDLE);
    server.hold_dish(&order);
    server.serve_dish(order);

    // The dish is the chair's place setting, at the cell its tableware group gives.
    Item* served = chair->get_tableware(UnitServer::SET_DISH);
    ASSERT_NE(served, nullptr) << "the dish is laid at the chair";
    EXPECT_EQ(served->item_id, UnitServer::get_order_tableware_type(order));
    int32_t x = 0, y = 0, dir = 0;
    chair->get_tableware_place(UnitServer::SET_DISH, x, y, dir);
    EXPECT_EQ(served->x1, x);
    EXPECT_EQ(served->y1, y);

    for (int i = 0; i < 12; ++i) {
        sys.game_time_ms += 20, sys.frame_time_ms += 20;
        draw_frame(false, {chair->recno, served->recno}, {});
    }
    Actor* dish_actor = BaseView::get_actor(served->actor_id);
    ASSERT_NE(dish_actor, nullptr) << "the views made the dish's actor";
    const std::vector<uint32_t> with_dish = frame(false, {chair->recno, served->recno});
    const std::vector<uint32_t> without = frame(false, {chair->recno, served->recno}, {dish_actor});
    const ServedSpot plate = changed(with_dish, without);
    ASSERT_GT(plate.count, 30) << "the dish is drawn";

    // Where the place setting's cell is on the picture.
    int32_t px = 0, py = 0;
    ASSERT_TRUE(on_picture(dish_actor, px, py));
    EXPECT_LT(std::abs(plate.x() - px), 40) << "dish at (" << px << ", " << py << ")";
    EXPECT_LT(std::abs(plate.y() - py), 40);
    const D3DVECTOR at = dish_actor->get_position();
    EXPECT_NEAR(at.x, float(x * 16 + 8), 0.5f) << "the centre of its cell";
}
