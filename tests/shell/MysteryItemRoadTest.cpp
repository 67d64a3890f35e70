// The mysterious items of a free game on the whole program over the sample data, as the player
// meets them: the free game's company holds one of each item from its start; F6 opens the staff
// screen, its list's row shows the restaurant's chef, whose item command lists the two items in
// the window beside the panel; a click chooses one and the command's ok button gives it to the
// chef, whose morale, progress and cuisine skills take what the item gives. Every input goes
// through the frame loop.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "people/UnitChef.h"
#include "screens/staff/ChefIn.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

namespace {
class MysteryItemRoad : public PlayerInput {};
} // namespace

TEST_F(MysteryItemRoad, TheStaffScreensItemCommandListsTheCompanysTwoItemsAndGivesOne) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    ASSERT_EQ(mysterious_item_array.count(), 2) << "one of each sample item from the start";

    // Space brings the view to the player's restaurant; F6 opens its staff screen on its chef.
    for (int32_t i = 0; i < 6 && !city_view.get_selected_firm(); ++i)
        key(KEY_SPACE);
    const Firm* restaurant = city_view.get_selected_firm();
    ASSERT_NE(restaurant, nullptr);
    ASSERT_EQ(restaurant->group_recno, 1);
    key(KEY_F1 + 5);
    ChefIn& staff = chef_panel;
    ASSERT_TRUE(staff.is_open);
    ASSERT_EQ(staff.page, ChefIn::STAFF_LIST_PAGE);
    input_frame();
    // The chef's row of the staff list shows the chef.
    const Button* chef_row = nullptr;
    UnitChef* chef = nullptr;
    for (const ChefIn::RowGroup& group : staff.type_lists)
        for (const ChefIn::ListRow& row : group.rows)
            if (Unit* u = unit_array.get_unit(row.unit_id); u && u->unit_type == Unit::TYPE_CHEF && !chef_row) {
                chef_row = &row.button;
                chef = u->as_chef();
            }
    ASSERT_NE(chef_row, nullptr);
    ASSERT_NE(chef, nullptr);
    click(*chef_row);
    ASSERT_EQ(staff.page, ChefIn::CHEFS_PAGE);
    ASSERT_NE(staff.selected_chef, 0) << "the chef shown";
    input_frame();
    ASSERT_TRUE(staff.mystery_button.head.enabled) << "the company holds items";

    // The item command: two rows of 60 pixels in the window beside the panel, each with its
    // item's name in white over the row, both open to the chef.
    click(staff.mystery_button);
    ASSERT_EQ(staff.action, ChefIn::MYSTERY_ACTION);
    ASSERT_EQ(staff.mystery_row_count, 2);
    input_frame();
    for (int32_t i = 0; i < 2; ++i) {
        const Button& row = staff.mystery_rows[size_t(i)];
        EXPECT_EQ(row.y2 - row.y1 + 1, 60);
        EXPECT_TRUE(row.head.enabled) << "row " << i + 1;
        const ScreenRect text = screen_rect(row.x1 + 80, row.y1, row.x2 - 5, row.y1 + 19);
        EXPECT_GT(standing_out(text), 10) << "row " << i + 1 << "'s name";
    }

    // The first row chosen and given: the chef takes the item and the stock drops by one.
    const int32_t first_item = mysterious_item_array.get_item_id(1);
    const MysteriousItem* item = mysterious_item_res.get(first_item);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->target_kind, MysteriousItem::TARGET_CHEFS) << "the box of spices, for chefs";
    const float morale = chef->get_morale(true), progress = chef->skill_progress;
    float class_skill[UnitChef::CLASS_COUNT] = {};
    for (int32_t c = 1; c <= UnitChef::CLASS_COUNT; ++c)
        for (int32_t t = 1; t <= UnitChef::TYPE_COUNT; ++t)
            class_skill[c - 1] += chef->cuisine_skill[c - 1][t - 1];
    click(staff.mystery_rows[0]);
    EXPECT_EQ(staff.mystery_choice, 1);
    input_frame();
    ASSERT_TRUE(staff.mystery_ok_button.head.enabled);
    click(staff.mystery_ok_button);
    int32_t left = 0;
    for (int32_t i = 1; i <= mysterious_item_array.count(); ++i)
        if (mysterious_item_array.get_item_id(i) == first_item) left += mysterious_item_array.get(i)->count;
    EXPECT_EQ(left, 0) << "the given item is used up";
    EXPECT_EQ(staff.mystery_row_count, 1);

    // The chef holds the item's gifts: its morale and its progress raised by the item's amounts,
    // and its skill in each cuisine the item teaches, and in no other.
    EXPECT_FLOAT_EQ(chef->get_morale(false), std::min(morale + item->morale_bonus, 100.0f));
    EXPECT_FLOAT_EQ(chef->skill_progress, std::min(progress + item->skill_progress_bonus, 100.0f));
    int32_t taught = 0;
    for (int32_t c = 1; c <= UnitChef::CLASS_COUNT; ++c) {
        float now = 0;
        for (int32_t t = 1; t <= UnitChef::TYPE_COUNT; ++t)
            now += chef->cuisine_skill[c - 1][t - 1];
        if (item->get_cuisine_bonus(c) != 0) {
            ++taught;
            EXPECT_GT(now, class_skill[c - 1]) << "the chef's skill in cuisine " << c;
        } else {
            EXPECT_FLOAT_EQ(now, class_skill[c - 1]) << "cuisine " << c << " is not the item's";
        }
    }
    EXPECT_EQ(taught, 3) << "the spices teach three cuisines";

    key(KEY_F1 + 5);
    EXPECT_FALSE(staff.is_open);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
