// The exterior upgrade screen on the whole program over the sample data: a free game begun from
// the title's sandbox row; with the player's restaurant chosen, the bottom bar's upgrade button
// shows its pieces and the turning building; a chosen piece is bought with the confirm button,
// the money shown is the money taken, and the piece stands on the building in the city.
#include "PlayerInput.h"
#include "city/Building.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "platform/ScanCodes.h"
#include "screens/hud/BotBar.h"
#include "shell/KeyChar.h"
#include "screens/hud/UgExtIn.h"
#include "view/CityView.h"

namespace {
class UpgradeRoad : public PlayerInput {};
} // namespace

TEST_F(UpgradeRoad, TheUpgradeButtonBuysAPieceThatThenStandsOnTheBuilding) {
    play_sandbox_from_title();
    Firm* own = nullptr;
    for (int32_t i = 0; i < 6 && !own; ++i) {
        key(KEY_SPACE);
        Firm* f = city_view.get_selected_firm();
        if (f && f->group_recno == BotBar::PLAYER_GROUP) own = f;
    }
    ASSERT_NE(own, nullptr) << "Space chooses the player's restaurant";
    input_frame();
    ASSERT_TRUE(bot_menu_bar.drawn_now[BotBar::UPGRADE]);
    click(bot_menu_bar.bar_buttons[BotBar::UPGRADE]);
    UgExtIn& ui = upgrade_exterior_panel;
    ASSERT_EQ(ui.visible, 1);
    input_frame();
    ASSERT_FALSE(ui.upgrade_rows.empty()) << "the restaurant is offered pieces";
    // A new restaurant has no stars yet: the developer's key waives the rows' star levels.
    if (own->get_star_rating(0) < 1.0f) {
        key(0x16, KEY_MOD_CTRL | KEY_MOD_ALT | KEY_MOD_SCROLL_LOCK); // U
        ASSERT_EQ(ui.ignore_rating_requirement, 1);
    }
    EXPECT_GT(ui.piece_count + (ui.door_actor ? 1 : 0), 0) << "the building preview holds its pieces";

    // The first row that may be chosen, chosen as the player clicks it.
    int32_t pick = -1;
    for (size_t k = 0; k < ui.upgrade_rows.size() && k < size_t(UgExtIn::UPGRADE_PAGE) && pick < 0; ++k)
        if (ui.upgrade_rows[k].enabled && ui.upgrade_rows[k].state == UgExtIn::ROW_OFFERED) pick = int32_t(k);
    ASSERT_GE(pick, 0) << "a row the restaurant's stars allow";
    const int16_t id = ui.upgrade_rows[size_t(pick)].upgrade_id;
    click(ui.upgrade_rows[size_t(pick)].button);
    ASSERT_EQ(ui.upgrade_rows[size_t(pick)].state, UgExtIn::ROW_CHOSEN);
    ASSERT_NE(ui.item_actor, nullptr) << "the piece turns in the detail box";
    const int32_t shown = ui.total_cost;
    EXPECT_GT(shown, 0);

    Group* group = group_array.get(BotBar::PLAYER_GROUP);
    const double before = group->cash;
    click(ui.confirm_button);
    EXPECT_EQ(ui.visible, 0);
    EXPECT_NEAR(before - group->cash, double(shown), 1.0) << "the cash drops by the total shown";
    int32_t at = 0;
    for (int32_t n = 1; n <= own->upgrade_ids.count && !at; ++n)
        if (const FirmUpgrade* u = own->get_upgrade_item(n); u && u->upgrade_id == id) at = n;
    ASSERT_GT(at, 0) << "the piece is installed";
    for (int32_t i = 0; i < 3; ++i)
        input_frame();
    ASSERT_NE(own->upgrade_actor_ids, nullptr);
    const Actor* actor = city_view.get_actor(own->upgrade_actor_ids[at - 1]);
    ASSERT_NE(actor, nullptr) << "the piece stands on the building in the city";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
