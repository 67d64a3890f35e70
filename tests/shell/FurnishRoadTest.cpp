// Furnishing the player's restaurant on the whole program over the sample data, as the
// player does it: the restaurant opened at its ground storey, the bottom bar's interior
// button opens the catalogue bar, and its tools, driven by mouse events heard through the
// frame loop, sell a chair and a table set, move the other set with its chairs and their
// place settings (then leave the tool with it carried) in the first chapter's Corner Bistro,
// and draw a room, move it and remove it again in a free game's restaurant.
#include "CataloguePick.h"
#include "ScreenPixel.h"
#include "WholeGame.h"
#include "shell/DisplayMode.h"
#include "city/City.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemStage.h"
#include "item/ItemTableware.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "platform/math/MathLib.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "script/DialogSystem.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/BotBar.h"
#include "shell/InputDevice.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "ui/PopUpWin.h"
#include "view/CityView.h"
#include "view/CityViewMove.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
class FurnishRoad : public WholeGame {
protected:
    uint32_t input_time = 100000;
    Firm* restaurant = nullptr;
    Floor* ground = nullptr;

    // The first chapter started from the title (its first lesson keeps rooms and furniture
    // sets out of the catalogue), or a free game begun from the sandbox set-up; the player's
    // two-storey restaurant shown at its ground storey.
    void open_restaurant(bool chapter) {
        start_program();
        main_menu.close();
        if (chapter) {
            select_campaign_panel.start(1);
        } else {
            sand_box_panel.open();
            sand_box_panel.cuisine = 1;
            sand_box_panel.set_player_name("Ana");
            sand_box_panel.set_company_name("Harbour Kitchens");
            sand_box_panel.go_to_page_2();
            sand_box_panel.start_game();
        }
        frame();
        ASSERT_TRUE(cur_game.in_game);
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP &&
                                                !restaurant && firm->get_floor(1) &&
                                                firm->get_floor(1)->width == 40)
                restaurant = firm;
        ASSERT_NE(restaurant, nullptr);
        city_view.select_occupier(restaurant->recno, 1);
        city_view.focus_on_occupier(restaurant->recno, true, false);
        frame();
        ground = city_view.get_open_floor();
        ASSERT_EQ(ground, restaurant->get_floor(1));
        // The greeting read (a click turns its page), the first lesson skipped from the
        // options menu, and the clock stopped with the bar's play button.
        for (int32_t i = 0; i < 20 && dialog_system.get_dialog_count() >= 1; ++i)
            click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
        ASSERT_EQ(dialog_system.get_dialog_count(), 0);
        wait_out_harbour_scene([] { frame(); });
        if (tutorial_state.tutorial_number) {
            click(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
            OpMenu::Row shown[OpMenu::MAX_ROWS];
            const int32_t n = option_menu.rows(shown);
            for (int32_t k = 0; k < n; ++k)
                if (shown[k] == OpMenu::ROW_SAVE) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
            click(option_menu.skip_window.ok_button);
            ASSERT_EQ(tutorial_state.tutorial_number, 0);
        }
        if (sys.running) click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
        ASSERT_EQ(sys.running, 0);
        // Looking down on the storey, the whole of it between the top bar and the catalogue bar.
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        D3DVECTOR middle{20 * 16.0f, 16 * 16.0f, 0};
        point_transform(camera.target, middle, ground->matrix);
        camera.heading = -1.5707963f, camera.tilt = 1.45f, camera.distance = 1000;
        camera.pan(0, 120);
        city_view.view3d->set_camera(&camera);
        frame();
    }
    // The screen point over the middle of a cell of the ground storey.
    void cell_point(int32_t cx, int32_t cy, int32_t& sx, int32_t& sy) const {
        D3DVECTOR p{(cx + 0.5f) * 16, (cy + 0.5f) * 16, 0}, w;
        point_transform(w, p, ground->matrix);
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(w, &sx, &sy, &depth));
    }
    void mouse(EventKind kind, int32_t x, int32_t y, uint32_t at) {
        InputEvent e = {};
        e.kind = kind, e.time = at, e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.push_event(e);
        frame();
    }
    void hover(int32_t x, int32_t y) {
        input_device.mouse_x = x, input_device.mouse_y = y;
        frame();
    }
    // A press and a release, each heard by a frame; far in time from the last click.
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        mouse(EVENT_LEFT_PRESS, x, y, input_time);
        mouse(EVENT_LEFT_RELEASE, x, y, input_time + 60);
    }
    void double_click_at(int32_t x, int32_t y) {
        click_at(x, y);
        mouse(EVENT_LEFT_PRESS, x, y, input_time + 150);
        mouse(EVENT_LEFT_RELEASE, x, y, input_time + 200);
    }
    void click_cell(int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        cell_point(cx, cy, sx, sy);
        hover(sx, sy);
        click_at(sx, sy);
    }
    // The screen point near the middle of the item's cells where the item itself is under the
    // cursor (its model need not cover it, and a table's place settings cover the middles of its
    // cells), as the player finds it by moving the mouse.
    void point_at_item(const Item& item, int32_t& sx, int32_t& sy) {
        int32_t cx = 0, cy = 0;
        D3DVECTOR p{(item.x1 + item.x2 + 1) * 8.0f, (item.y1 + item.y2 + 1) * 8.0f, 0}, w;
        point_transform(w, p, ground->matrix);
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(w, &cx, &cy, &depth));
        for (int32_t r = 0; r <= 24; r += 4)
            for (int32_t dy = -r; dy <= r; dy += 4)
                for (int32_t dx = -r; dx <= r; dx += 4) {
                    hover(cx + dx, cy + dy);
                    if (item_tools::item_under_cursor(city_view) == &item) {
                        sx = cx + dx, sy = cy + dy;
                        return;
                    }
                }
        FAIL() << "the item is under no point near its cell";
    }
    // A frame a second after the last, so that what fades in or out has done so, then one more.
    static void settle() {
        prev_frame_end = Misc::get_time() - 1000;
        sys.frame_step();
        frame();
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // A pixel of the last frame's picture as 0xAARRGGBB.
    static uint32_t screen_pixel(int32_t x, int32_t y) { return read_screen_pixel(x, y); }
    void click_item(const Item& item) {
        int32_t sx = 0, sy = 0;
        point_at_item(item, sx, sy);
        click_at(sx, sy);
    }
    // The ground storey's pieces of the chairs' place settings, not on their way out.
    std::vector<Item*> tableware() const {
        std::vector<Item*> found;
        for (const ItemRef& ref : ground->items)
            if (Item* it = item_array.get(ref.recno);
                it && it->as_tableware() && it->as_tableware()->chair && !(it->state_flags & Item::REMOVING))
                found.push_back(it);
        return found;
    }
    // The ground storey's table at a cell, null none.
    Item* table_at(int32_t x, int32_t y) const {
        for (Item* t : items_named("TABLE"))
            if (t->x1 == x && t->y1 == y) return t;
        return nullptr;
    }
    // The largest difference of one colour channel between two pixels.
    static int32_t pixel_gap(uint32_t a, uint32_t b) {
        int32_t gap = 0;
        for (int32_t k = 0; k < 24; k += 8)
            gap = std::max(gap, std::abs(int32_t(a >> k & 0xFF) - int32_t(b >> k & 0xFF)));
        return gap;
    }
    // What the frame shows over the middles of the 2 x 2 cells from (x, y) at a table top's
    // height: the place settings laid on a table, or the floor far below.
    std::vector<uint32_t> pixels_over(int32_t x, int32_t y) const {
        const float top = float(item_res.get_item(item_res.find_item("TABLE"))->surface_height);
        std::vector<uint32_t> out;
        for (int32_t k = 0; k < 4; ++k) {
            D3DVECTOR p{(x + k % 2 + 0.5f) * 16, (y + k / 2 + 0.5f) * 16, top}, w;
            point_transform(w, p, ground->matrix);
            int32_t px = 0, py = 0;
            float depth = 0;
            city_view.view3d->project(w, &px, &py, &depth);
            out.push_back(screen_pixel(px, py));
        }
        return out;
    }
    static int32_t largest_gap(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int32_t gap = 0;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k)
            gap = std::max(gap, pixel_gap(a[k], b[k]));
        return gap;
    }
    float cash() const { return restaurant->account.assets[ASSET_CASH]; }
    // The ground storey's items of a record, not on their way out.
    std::vector<Item*> items_named(const char* name) const {
        const int32_t id = item_res.find_item(name);
        std::vector<Item*> found;
        for (const ItemRef& ref : ground->items)
            if (Item* it = item_array.get(ref.recno);
                it && it->item_id == id && !(it->state_flags & Item::REMOVING))
                found.push_back(it);
        return found;
    }
};
} // namespace

TEST_F(FurnishRoad, TheToolsSellAChairAndMoveATableSetWithTheMouse) {
    open_restaurant(true);
    // The open restaurant's people walk by the one generator, seeded from the clock at the
    // game's start: a fixed seed makes every run the same (the move's pictures below failed
    // twice in one loaded run and never since; no cause was proven).
    misc.set_random_seed(1);
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    const int32_t set_id = item_set_res.find_set("TABLE4WOOD");
    ASSERT_GT(set_id, 0);
    const float set_price = item_set_res[set_id]->get_price();
    // The tables laid as closing time leaves them: a place setting before each chair.
    for (Item* t : items_named("TABLE"))
        for (int32_t n = 1; n <= ItemDiningTable::MAX_CHAIRS; ++n)
            if (ItemDiningChair* chair = t->as_dining_table()->get_chair(n)) chair->reset_place_setting(0);
    const auto laid_in = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        size_t n = 0;
        for (const Item* piece : tableware())
            n += piece->x1 >= x1 && piece->x1 <= x2 && piece->y1 >= y1 && piece->y1 <= y2;
        return n;
    };
    const size_t plates = tableware().size(), settings = laid_in(16, 14, 21, 19);
    ASSERT_EQ(settings, 4u) << "a place setting before each chair of the table to move";
    ASSERT_EQ(laid_in(22, 14, 27, 19), 4u) << "and of the other table";

    // The delete tool: a double click on the lone chair sells it at its price...
    click(interior_panel.delete_item_button);
    ASSERT_EQ(city_view.mode, CV_MODE_ITEM_DELETE);
    const size_t tables = items_named("TABLE").size();
    ASSERT_EQ(items_named("CHAIR").size(), 4 * tables + 1) << "four at each table and one alone";
    const float before_sale = cash();
    Item* lone = nullptr;
    for (Item* chair : items_named("CHAIR"))
        if (!chair->item_set) lone = chair;
    ASSERT_NE(lone, nullptr);
    int32_t sx = 0, sy = 0;
    point_at_item(*lone, sx, sy);
    double_click_at(sx, sy);
    EXPECT_FLOAT_EQ(cash() - before_sale, item_res.get_price(item_res.find_item("CHAIR")));
    EXPECT_EQ(items_named("CHAIR").size(), 4 * tables);

    // ... and one on a table sells its set, its chairs and their place settings with it.
    frame();
    const std::vector<uint32_t> laid = pixels_over(24, 16);
    const float before_set_sale = cash();
    ASSERT_NE(table_at(24, 16), nullptr);
    point_at_item(*table_at(24, 16), sx, sy);
    double_click_at(sx, sy);
    EXPECT_FLOAT_EQ(cash() - before_set_sale, set_price) << "one refund, for the set";
    EXPECT_EQ(items_named("TABLE").size(), tables - 1);
    EXPECT_EQ(items_named("CHAIR").size(), 4 * (tables - 1));
    EXPECT_EQ(tableware().size(), plates - 4);
    EXPECT_EQ(laid_in(22, 14, 27, 19), 0u) << "no place setting left where the set stood";
    settle();
    EXPECT_EQ(ground->cell(24, 16).type, OPEN) << "its cells free once it has faded out";
    EXPECT_GT(largest_gap(pixels_over(24, 16), laid), 30) << "the table is gone from the picture";

    // The move tool: a click on the other table lifts its whole set, sold with it, and the
    // place settings laid before its chairs go with them...
    click(interior_panel.move_item_button);
    ASSERT_EQ(city_view.mode, CV_MODE_ITEM_MOVE);
    const float before_move = cash();
    const size_t remaining = tableware().size();
    // Where the table stands and where it will go, as the player sees them before the move.
    frame();
    const std::vector<uint32_t> old_before = pixels_over(18, 16), new_before = pixels_over(10, 19);
    ASSERT_NE(table_at(18, 16), nullptr);
    point_at_item(*table_at(18, 16), sx, sy);
    click_at(sx, sy);
    ASSERT_EQ(city_view.move_group, 1) << city_view.edit_message;
    EXPECT_FLOAT_EQ(cash() - before_move, set_price);
    ASSERT_EQ(items_named("TABLE").size(), tables - 2);
    EXPECT_EQ(items_named("CHAIR").size(), 4 * (tables - 2));
    EXPECT_EQ(tableware().size(), remaining - settings) << "its place settings went with its chairs";
    EXPECT_EQ(ground->cell(18, 16).type, OPEN) << "its cells are free at once";

    // ... and a click on free floor puts it down there, its corner at the cell, with its four
    // chairs and a place setting before each of them.
    click_cell(8, 17);
    ASSERT_EQ(city_view.move_group, 0) << city_view.edit_message;
    EXPECT_FLOAT_EQ(cash(), before_move) << "sold at its price and bought again at its price";
    ASSERT_EQ(items_named("TABLE").size(), tables - 1);
    Item* moved = table_at(10, 19);
    ASSERT_NE(moved, nullptr) << "the table at its place in the set";
    ASSERT_NE(moved->item_set, 0);
    const PlacedItemSet* set = placed_item_set_array.get(moved->item_set);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(int16_t(set->x1), 8);
    EXPECT_EQ(int16_t(set->y1), 17);
    EXPECT_EQ(items_named("CHAIR").size(), 4 * (tables - 1)) << "its four chairs with it";
    EXPECT_EQ(tableware().size(), remaining);
    EXPECT_EQ(laid_in(8, 17, 13, 22), settings) << "laid again before its chairs";
    EXPECT_EQ(laid_in(16, 14, 21, 19), 0u) << "none left at the old place";
    const ItemDiningTable* dining = moved->as_dining_table();
    ASSERT_NE(dining, nullptr);
    ASSERT_EQ(dining->count_chairs(), 4);
    for (int32_t n = 1; n <= 4; ++n) {
        const ItemDiningChair* chair = dining->get_chair(n);
        ASSERT_NE(chair, nullptr) << n;
        EXPECT_EQ(chair->item_set, moved->item_set) << n;
        // The piece stands where its chair's setting puts it, turned with the chair.
        const Item* plate = item_array.get(chair->plate);
        ASSERT_NE(plate, nullptr) << "chair " << n << "'s plate";
        int32_t px = 0, py = 0, pdir = 0;
        chair->get_tableware_place(plate->item_type, px, py, pdir);
        EXPECT_EQ(int16_t(plate->x1), px) << n;
        EXPECT_EQ(plate->y1, py) << n;
        EXPECT_EQ(plate->direction, pdir) << n;
    }
    EXPECT_EQ(ground->cell(18, 16).type, OPEN);
    // What the player sees: the table where it went, the floor where it stood (a placed item
    // fades in over about a second of frame time).
    settle();
    EXPECT_GT(largest_gap(pixels_over(10, 19), new_before), 30) << "the table shows at its new place";
    EXPECT_GT(largest_gap(pixels_over(18, 16), old_before), 30) << "and no longer at the old one";

    // Lifted again, a right click puts it back where it stood, bought again and laid again.
    click_item(*moved);
    ASSERT_EQ(city_view.move_group, 1);
    EXPECT_EQ(laid_in(8, 17, 13, 22), 0u);
    input_time += 2000;
    mouse(EVENT_RIGHT_PRESS, sx, sy, input_time);
    mouse(EVENT_RIGHT_RELEASE, sx, sy, input_time + 60);
    ASSERT_EQ(city_view.move_group, 0) << city_view.edit_message;
    EXPECT_FLOAT_EQ(cash(), before_move);
    EXPECT_EQ(items_named("CHAIR").size(), 4 * (tables - 1));
    EXPECT_EQ(laid_in(8, 17, 13, 22), settings);
    moved = table_at(10, 19);
    ASSERT_NE(moved, nullptr) << "back at its place";

    // Lifted once more and the bar closed with it carried: the set stays sold, and its
    // write-off (the tuning's quarter of the refund) is booked once, on leaving the tool.
    const float write_offs = restaurant->account.this_month[10];
    click_item(*moved);
    ASSERT_EQ(city_view.move_group, 1);
    EXPECT_FLOAT_EQ(restaurant->account.this_month[10], write_offs) << "nothing written off while moving";
    click(interior_panel.close_button);
    EXPECT_FALSE(interior_panel.visible);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
    EXPECT_EQ(city_view.move_group, 0);
    EXPECT_EQ(items_named("TABLE").size(), tables - 2);
    EXPECT_EQ(tableware().size(), remaining - settings);
    EXPECT_FLOAT_EQ(cash() - before_move, set_price);
    EXPECT_FLOAT_EQ(restaurant->account.this_month[10] - write_offs, 0.25f * set_price);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

TEST_F(FurnishRoad, ARoomIsDrawnWithADragMovedAndRemovedWithADoubleClick) {
    open_restaurant(false);
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    // The floor's walls-and-floors tab, its rooms, and the men's restroom among them.
    const auto tab_of = [](const std::vector<Button*>& tabs, int32_t kind) -> Button* {
        for (Button* b : tabs)
            if (InterIn::kind_of(b) == kind) return b;
        return nullptr;
    };
    Button* walls = tab_of(interior_panel.main_tabs, 4);
    ASSERT_NE(walls, nullptr);
    click(*walls);
    Button* rooms = tab_of(interior_panel.sub_tabs, InterIn::TYPE_ROOMS);
    ASSERT_NE(rooms, nullptr);
    click(*rooms);
    const int32_t restroom = room_res.find("MENROOM");
    Button* entry = tab_of(interior_panel.cells, restroom);
    ASSERT_NE(entry, nullptr);
    click(*entry);
    ASSERT_EQ(city_view.mode, CV_MODE_ROOM_BUILD);

    const int32_t rooms_before = ground->room_count();
    int32_t wx = 0, wy = 0; // a cell of the new room's top wall line
    cell_point(6, 18, wx, wy);
    const uint32_t floor_pixel = screen_pixel(wx, wy);

    // The drag: pressed on one corner cell, held while the mouse goes to the other, released.
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    cell_point(2, 18, ax, ay);
    cell_point(11, 27, bx, by);
    hover(ax, ay);
    input_time += 2000;
    mouse(EVENT_LEFT_PRESS, ax, ay, input_time);
    EXPECT_EQ(city_view.mode7_state, 1) << "dragging";
    hover((ax + bx) / 2, (ay + by) / 2);
    hover(bx, by);
    EXPECT_EQ(city_view.drag_valid, 1) << city_view.edit_message;
    mouse(EVENT_LEFT_RELEASE, bx, by, input_time + 400);
    ASSERT_EQ(ground->room_count(), rooms_before + 1) << city_view.edit_message;
    const Room* room = ground->get_room(ground->room_count());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->kind, restroom);
    EXPECT_EQ(int16_t(room->x1), 2);
    EXPECT_EQ(room->y1, 18);
    EXPECT_EQ(room->x2, 11);
    EXPECT_EQ(room->y2, 27);
    // Its walls in the grid, its kind inside, and the wall drawn where the floor showed.
    EXPECT_EQ(ground->cell(6, 18).type, WALL_CAN_SHARE);
    EXPECT_EQ(ground->cell(11, 22).type, WALL_CAN_SHARE);
    EXPECT_EQ(ground->cell(6, 22).room_kind, restroom);
    frame();
    EXPECT_NE(screen_pixel(wx, wy), floor_pixel);

    // The room edit tool: a click selects the room, a second one grabs it, and a click where
    // the mouse went puts it down with its corner at that cell.
    click(interior_panel.change_rooms_button);
    ASSERT_EQ(city_view.mode, CV_MODE_ROOM_ADJUST);
    click_cell(6, 22);
    EXPECT_EQ(city_view.room_selected, 1);
    EXPECT_EQ(city_view.selected_room, room->recno);
    click_cell(6, 22);
    EXPECT_EQ(city_view.room_grabbed, 1);
    int32_t mx = 0, my = 0;
    cell_point(3, 19, mx, my);
    hover(mx, my);
    EXPECT_EQ(city_view.room_move_state, 1) << city_view.edit_message;
    click_at(mx, my);
    EXPECT_EQ(city_view.room_grabbed, 0) << city_view.edit_message;
    EXPECT_EQ(int16_t(room->x1), 3);
    EXPECT_EQ(room->y1, 19);
    EXPECT_EQ(room->x2, 12);
    EXPECT_EQ(room->y2, 28);
    EXPECT_EQ(ground->cell(2, 22).type, OPEN) << "the old wall line is open floor again";
    EXPECT_EQ(ground->cell(3, 22).type, WALL_CAN_SHARE);

    // The room delete tool: a double click inside the room removes it.
    click(interior_panel.delete_rooms_button);
    ASSERT_EQ(city_view.mode, CV_MODE_ROOM_DELETE);
    int32_t ix = 0, iy = 0;
    cell_point(7, 23, ix, iy);
    hover(ix, iy);
    double_click_at(ix, iy);
    EXPECT_EQ(ground->room_count(), rooms_before) << city_view.edit_message;
    EXPECT_EQ(ground->cell(6, 18).type, OPEN);
    EXPECT_EQ(ground->cell(6, 22).room_kind, 0);
    frame();
    EXPECT_EQ(screen_pixel(wx, wy), floor_pixel) << "the floor shows again";
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// The item detail panel in a free game: a double click on a dining table opens it with the
// turning set; flowers chosen with the ornament arrows and the scope set to every table of the
// restaurant with its arrows go on every table's spots, paid from the cash.
TEST_F(FurnishRoad, TheItemDetailPanelPutsOrnamentsOnEveryTable) {
    open_restaurant(false);
    const std::vector<Item*> tables = items_named("TABLE");
    ASSERT_FALSE(tables.empty());
    int32_t sx = 0, sy = 0;
    point_at_item(*tables[0], sx, sy);
    double_click_at(sx, sy);
    ASSERT_EQ(item_detail_panel.visible, 1);
    EXPECT_EQ(item_detail_panel.mode, IDetaiIn::MODE_TABLE);
    EXPECT_EQ(item_detail_panel.preview.actor_count, 5) << "the table and its four chairs turn";
    // The set's picture lights the preview well; the panel's frame is drawn round it.
    int32_t lit = 0;
    for (uint32_t v : screen_pixels(GfxRect{30, 80, 218, 218}))
        if (v != 0) ++lit;
    EXPECT_GT(lit, 500);

    const int32_t flowers = item_res.find_item("FLOWERS01");
    for (int32_t i = 0; i < 10 && item_detail_panel.chosen_ornament_record() != flowers; ++i)
        click(item_detail_panel.ornament_next_button);
    ASSERT_EQ(item_detail_panel.chosen_ornament_record(), flowers);
    click(item_detail_panel.scope_next_button);
    click(item_detail_panel.scope_next_button);
    ASSERT_EQ(item_detail_panel.scope, 2);
    const float cash = group_array.get(1)->get_cash();
    click(item_detail_panel.confirm_button);
    EXPECT_EQ(item_detail_panel.visible, 0) << city_view.edit_message;
    settle();
    int32_t on_tables = 0;
    for (const Item* t : tables)
        for (const ItemRef& r : ground->items)
            if (const Item* o = item_array.get(r.recno); o && o->item_id == flowers && o->x1 >= t->x1 &&
                                                          o->x1 <= t->x2 && o->y1 >= t->y1 && o->y1 <= t->y2)
                ++on_tables;
    EXPECT_EQ(on_tables, 2 * int32_t(tables.size())) << city_view.edit_message;
    EXPECT_NEAR(group_array.get(1)->get_cash(), cash - float(on_tables) * item_res.get_price(flowers), 0.01f);
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// The performer screens in the first chapter's Corner Bistro, whose stage has the Harbour String
// Duo: a double click on the stage opens its detail with the turning stage and the duo's show;
// the show starts an hour later and lasts an hour longer; the performer button lists the groups
// the stage can host, and the quartet chosen there and confirmed takes the stage with the duo's
// times while the duo is let go.
TEST_F(FurnishRoad, ThePerformerScreensReplaceTheDuoOnTheBistrosStage) {
    open_restaurant(true);
    const std::vector<Item*> stages = items_named("STAGE01");
    ASSERT_EQ(stages.size(), 1u);
    ItemStage* stage = stages[0]->as_stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->get_perform_group(), nullptr) << "the new game hired the duo";
    const int32_t duo = perform_group_res.find("DUO"), quartet = perform_group_res.find("QUARTET");
    ASSERT_EQ(stage->get_perform_group()->type, duo);

    int32_t sx = 0, sy = 0;
    point_at_item(*stage, sx, sy);
    double_click_at(sx, sy);
    ASSERT_EQ(perf_detail_panel.visible, 1);
    EXPECT_EQ(perf_detail_panel.stage_recno, stage->recno);
    EXPECT_EQ(perf_detail_panel.window.y2 - perf_detail_panel.window.y1 + 1, PDetaiIn::HEIGHT_WITH_GROUP);
    // The stage turns in the picture box: it is drawn there, and not the same from frame to frame.
    const GfxRect box = {PDetaiIn::X1 + 20, PDetaiIn::Y1 + 40, PDetaiIn::X1 + 219, PDetaiIn::Y1 + 151};
    const std::vector<uint32_t> first = screen_pixels(box);
    int32_t lit = 0;
    for (uint32_t v : first)
        lit += (v & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 500) << "the stage in its picture";
    settle();
    EXPECT_NE(screen_pixels(box), first) << "turning";

    const float start = perf_detail_panel.booked_start, end = perf_detail_panel.booked_end;
    click(perf_detail_panel.later_button);
    click(perf_detail_panel.longer_button);
    EXPECT_EQ(perf_detail_panel.booked_start, start + 60) << "an hour later";
    EXPECT_EQ(perf_detail_panel.booked_end - perf_detail_panel.booked_start, end - start + 60) << "an hour longer";
    const float new_start = perf_detail_panel.booked_start, new_end = perf_detail_panel.booked_end;

    click(perf_detail_panel.performer_button);
    EXPECT_EQ(perf_detail_panel.visible, 0);
    ASSERT_EQ(performance_panel.visible, 1);
    // No group, then the groups the large stage can host that nobody has hired: not the duo.
    const std::vector<int32_t> listed = performance_panel.row_groups();
    EXPECT_EQ(listed, (std::vector<int32_t>{0, quartet, perform_group_res.find("JUGGLERS"),
                                            perform_group_res.find("SINGER")}));
    const ScreenRect* row = performance_panel.rows.find("Quayside Quartet");
    ASSERT_NE(row, nullptr) << "the quartet's row is drawn";
    // The row shows its texts: light pixels on it.
    int32_t light = 0;
    for (uint32_t v : screen_pixels(GfxRect{row->x1, row->y1, row->x2, row->y2}))
        light += (v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF) > 500;
    EXPECT_GT(light, 20);
    click_at((row->x1 + row->x2) / 2, (row->y1 + row->y2) / 2);
    click(performance_panel.confirm_button);
    EXPECT_EQ(performance_panel.visible, 0);
    const PerformGroup* now = stage->get_perform_group();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->type, quartet);
    EXPECT_EQ(now->show_start, new_start) << "the duo's times kept";
    EXPECT_EQ(now->show_end, new_end);
    for (int32_t n = 1; n <= restaurant->performers.count; ++n)
        EXPECT_NE(restaurant->get_perform_group(n)->type, duo) << "the duo let go";
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// In a free game the stage comes from the catalogue: bought and placed on the ground storey, a
// double click opens its detail without a group (the shorter window), the performer button
// opens the list of what it can host, and confirming with nothing chosen only closes it.
TEST_F(FurnishRoad, AStagePlacedFromTheCatalogueOpensItsDetailAndList) {
    open_restaurant(false);
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    const CataloguePick catalogue{[this](const Button& b) { click(b); },
                                  [this](int32_t x, int32_t y) { click_at(x, y); }};
    const int32_t stage_record = item_res.find_item("STAGE01");
    ASSERT_TRUE(catalogue.pick_anywhere(stage_record)) << "the catalogue sells the stage";
    ASSERT_EQ(city_view.mode, CV_MODE_ITEM_PLACE);
    const float before = cash();
    click_cell(20, 24);
    const std::vector<Item*> stages = items_named("STAGE01");
    ASSERT_EQ(stages.size(), 1u) << city_view.edit_message;
    EXPECT_FLOAT_EQ(before - cash(), item_res.get_price(stage_record));
    click(interior_panel.close_button);
    settle();

    int32_t sx = 0, sy = 0;
    point_at_item(*stages[0], sx, sy);
    double_click_at(sx, sy);
    ASSERT_EQ(perf_detail_panel.visible, 1);
    EXPECT_EQ(perf_detail_panel.window.y2 - perf_detail_panel.window.y1 + 1, PDetaiIn::HEIGHT_ALONE)
        << "no group plays on it";
    int32_t lit = 0;
    for (uint32_t v : screen_pixels(GfxRect{PDetaiIn::X1 + 20, PDetaiIn::Y1 + 40, PDetaiIn::X1 + 219,
                                            PDetaiIn::Y1 + 151}))
        lit += (v & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 300) << "the stage in its picture";
    click(perf_detail_panel.performer_button);
    ASSERT_EQ(performance_panel.visible, 1);
    ASSERT_FALSE(performance_panel.row_groups().empty());
    EXPECT_EQ(performance_panel.row_groups()[0], 0) << "the no-group row first";
    click(performance_panel.confirm_button);
    EXPECT_EQ(performance_panel.visible, 0);
    EXPECT_EQ(stages[0]->as_stage()->get_perform_group(), nullptr);
    EXPECT_EQ(platform_message_box_last_text(), "");
}
