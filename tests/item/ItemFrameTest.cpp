// What an item gives the views each frame: whether it is drawn, the alpha its actor shows, the
// heights it takes, and a seat's lean and turn.
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/ItemSeat.h"
#include "item/ItemTintedItem.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

// Sets up items by hand and checks what they give a frame: a yes or no from is_drawn_in, an alpha
// written into an Actor, a height range, a changed matrix, and colours laid on a plane's
// materials. The drawing test works through the global views, the height test through the global
// item_res and floor_array. No fixture cleans up, so those two tests put the globals back in their
// last lines, and an early return above them would leak state into later tests.
TEST(ItemFrame, RestrictedDrawingShowsOnlyFullyShownItems) {
    Firm firm;
    // Unrestricted, even alpha 10 is drawn. Restricted, class 3 passes at 255 and fails at 254,
    // while classes 6, 17 and 22 fail at 255 with a firm selected.
    struct Case {
        uint8_t restricted;
        int16_t item_class;
        bool selected;
        uint8_t alpha;
        bool drawn;
    } cases[] = {
        {0, 6, true, 10, true},    {1, 3, false, 255, true},  {1, 3, false, 254, false},
        {1, 6, true, 255, false},  {1, 17, true, 255, false}, {1, 22, true, 255, false},
        {1, 11, false, 255, true},
    };
    for (const Case& c : cases) {
        place_view.restricted_drawing = c.restricted;
        // The firm is a local of this test, so the global pointer must be null again before the
        // test returns.
        city_view.selected_firm = c.selected ? &firm : nullptr;
        Item item;
        item.item_class = c.item_class;
        item.alpha = c.alpha;
        EXPECT_EQ(item.is_drawn_in(&place_view), c.drawn) << int(c.restricted) << " class " << c.item_class;
    }
    place_view.restricted_drawing = 0;
    city_view.selected_firm = nullptr;
}

TEST(ItemFrame, TheActorShowsTheItemsAlphaButNeverAHiddenType) {
    Actor actor;
    Item vase;
    vase.alpha = 90;
    vase.apply_alpha(&actor);
    EXPECT_EQ(actor.alpha_a, 90);
    // Type 115 wins over the alpha: 255 on the item still gives 0 on the actor.
    vase.item_type = 115;
    vase.alpha = 255;
    vase.apply_alpha(&actor);
    EXPECT_EQ(actor.alpha_a, 0);
}

TEST(ItemFrame, HeightsComeFromTheMountOrTheSurfaceBelow) {
    item_res.types.assign(30, ItemType{});
    item_res.type_count = 30;
    item_res.types[0].type_letter = 'G';
    item_res.types[1].type_letter = 'O';
    item_res.types[2].type_letter = 'F';
    // Adds a record numbered from 1 by its place and keeps item_count in step. Setting bounds_done
    // makes the z range given here count as already measured.
    auto record = [](int16_t type, int16_t mount, int16_t surface, float high) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        info.item_type = type, info.mount_height = mount, info.surface_height = surface;
        info.bounds_done = 1, info.model_min_z = 0, info.model_max_z = high;
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    };
    const int32_t shelf = record(1, 30, 0, 50), cup = record(2, 0, 0, 8), table = record(3, 0, 70, 70),
                  rug = record(25, 0, 5, 1);
    Floor* f = new Floor;
    const int32_t floor_no = floor_array.add(f);
    Item items[4];
    // Rug and table cover the same cells as the cup, 2 to 3, so surfaces of 5 and 70 both lie
    // under it.
    const int32_t ids[4] = {rug, table, cup, shelf};
    for (int i = 0; i < 4; ++i) {
        items[i].item_id = int16_t(ids[i]);
        items[i].floor = int16_t(floor_no);
        items[i].x1 = items[i].y1 = 2, items[i].x2 = items[i].y2 = 3;
        ItemRef ref;
        items[i].get_ref(ref);
        f->items.push_back(ref);
    }
    float low = 0, high = 0;
    items[3].get_height_range(low, high);
    EXPECT_FLOAT_EQ(low, 30);
    EXPECT_FLOAT_EQ(high, 80) << "a raised item by its mount height";
    items[2].get_height_range(low, high);
    EXPECT_FLOAT_EQ(low, 70) << "on the table's surface, not the rug's";
    EXPECT_FLOAT_EQ(high, 78);
    items[2].x1 = items[2].x2 = 9;
    items[2].get_height_range(low, high);
    EXPECT_FLOAT_EQ(low, 0) << "nothing under it";
    // The table shares the rug's cells too, yet its top stays at 70 rather than 75.
    items[1].get_height_range(low, high);
    EXPECT_FLOAT_EQ(high, 70);
    floor_array.free_all();
    item_res.items.clear();
    item_res.item_count = 0;
    item_res.types.clear();
    item_res.type_count = 0;
}

TEST(ItemFrame, ASeatLeansAndTurnsItsModel) {
    ItemSeat seat;
    D3DMATRIX m = identity_matrix();
    m._41 = 100;
    seat.apply_pose(m);
    EXPECT_FLOAT_EQ(m._41, 100) << "an empty seat stands straight";
    seat.lean_back = 5;
    seat.lean_side = 2;
    // The leans come off the translation: _42 goes from 0 to -5 and _41 from 100 to 98.
    seat.apply_pose(m);
    EXPECT_FLOAT_EQ(m._42, -5);
    EXPECT_FLOAT_EQ(m._41, 98);
    // The leans are cleared because the matrix is carried on; a second lean would move _41 away
    // from 98.
    seat.lean_back = seat.lean_side = 0;
    seat.turn = 90;
    seat.apply_pose(m);
    EXPECT_NEAR(m._11, 0, 1e-6);
    EXPECT_NEAR(std::fabs(m._12), 1, 1e-6) << "its own x axis turned a quarter";
    EXPECT_FLOAT_EQ(m._41, 98) << "turning keeps it in place";
}

TEST(ItemFrame, ATintedItemLaysItsColourOnceAndAgainWhenItChanges) {
    Material mats[2] = {};
    Plane plane;
    plane.material_count = 2;
    plane.materials = mats;
    Actor actor;
    actor.plane = &plane;
    ItemTintedItem lamp;
    lamp.alpha = 90;
    lamp.apply_alpha(&actor);
    EXPECT_EQ(mats[1].diffuse, 0xFF00FF00u) << "green until a script says otherwise";
    EXPECT_EQ(mats[0].ambient, 0xFF00FF00u);
    EXPECT_EQ(mats[0].blend_mode, 10);
    EXPECT_NE(actor.alpha_a, 90) << "the colour's frame";
    lamp.apply_alpha(&actor);
    EXPECT_EQ(actor.alpha_a, 90) << "laid once: the alpha again";

    // The bytes run blue, green, red, alpha, so {0, 0, 255, 255} is laid as 0xFFFF0000.
    const uint8_t same[4] = {0, 255, 0, 255}, red[4] = {0, 0, 255, 255};
    lamp.set_colour(same);
    lamp.apply_alpha(&actor);
    EXPECT_EQ(mats[0].diffuse, 0xFF00FF00u);
    // Zeroing the diffuse by hand makes a repeated laying visible, since it would bring the green
    // back.
    mats[0].diffuse = 0;
    lamp.apply_alpha(&actor);
    EXPECT_EQ(mats[0].diffuse, 0u) << "the same colour is not laid again";
    lamp.set_colour(red);
    lamp.apply_alpha(&actor);
    EXPECT_EQ(mats[0].diffuse, 0xFFFF0000u);
    // Plane and materials are locals, so the pointers to them are cleared before the destructors
    // run.
    actor.plane = nullptr;
    plane.materials = nullptr; // the test's own
    plane.material_count = 0;
}
