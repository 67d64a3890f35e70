// The naming step: the names it offers and the one it proposes, the list and the arrows, the
// refusals and their order, the confirm sequence, and what the player sees.
#include "FoundingWorld.h"
#include "core/CallLog.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
class NamingStep : public FoundingWorld {
public:
    // The independent step's choice of firm kind 1 on the 4 x 4 building for sale, confirmed.
    void open_from_independent(float price = 5000.0f) {
        choose_site(sale_2);
        ip.restaurant_type = 1;
        ip.cuisine = 1;
        ip.floor_choice = 0;
        ip.choose_size(BuilIpIn::SIZE_3X3);
        ip.build_cost = price;
        ip.confirm();
    }
    // The reopen flow on the lone restaurant, firm kind 1, confirmed to the naming step.
    void open_for_rebuild() {
        ip.reopen_firm = rr.reopen_firm = uint16_t(lone);
        bd.site_kind = BuilBdIn::SITE_BUILDING;
        ip.reopening = 1;
        ip.restaurant_type = 1;
        ip.build_cost = 5000;
        ip.confirm();
    }
    std::string refusal() const {
        if (rr.confirm_box.state & PopUpWin::OPEN) return std::string("confirm: ") + rr.confirm_box.text;
        if (rr.message_box.state & PopUpWin::OPEN) return rr.message_box.text;
        return "";
    }
    void close_boxes() { rr.message_box.state = rr.confirm_box.state = 0; }
};
} // namespace

// Of firm kind 1's names "Green Fork", "Corner Bistro", "green fork" and "Maison", the first two
// are taken in the city shown; "green fork" differs in case, and a name taken in another city
// does not count.
TEST_F(NamingStep, TheProposedNameIsTheFirstNotUsedExactlyInTheCityShown) {
    std::strcpy(firm(lone)->name, "Corner Bistro");
    occupier_array.add_firm(city_b, 2 * 256, 2 * 256, 0, 0, 2, 1, 1, 1, 1, 0, 1, "green fork", 0, 0, 10);
    open_from_independent();
    EXPECT_EQ(rr.visible, 1);
    EXPECT_EQ(rr.source_step, BuilRrIn::FROM_INDEPENDENT);
    EXPECT_EQ(rr.name_count, 4);
    EXPECT_STREQ(rr.name, "green fork");
    EXPECT_STREQ(rr.name_box.text, "green fork");
    EXPECT_EQ(rr.selected_name, 3);

    // The arrows walk the rows round; the typed text gives way to the picked row.
    rr.name_box.set_text("Typed");
    std::strcpy(rr.name, "Typed");
    rr.pick_row(rr.selected_name + 1 > rr.name_count ? 1 : rr.selected_name + 1);
    EXPECT_STREQ(rr.name, "Maison");
    draw({&rr});
    click(rr.next_button, rr);
    EXPECT_STREQ(rr.name, "Green Fork") << "past the last row comes the first";
    click(rr.previous_button, rr);
    EXPECT_STREQ(rr.name_box.text, "Maison");
}

TEST_F(NamingStep, AFirmKindWithOneNameOrNoneLeavesTheArrowsInactive) {
    std::strcpy(rr.name, "Kept");
    ip.restaurant_type = 3; // no names
    ip.confirm();
    EXPECT_EQ(rr.name_count, 0);
    EXPECT_STREQ(rr.name, "Kept") << "no proposal: the name stays";
    draw({&rr});
    EXPECT_EQ(rr.previous_button.head.enabled, 0);
    EXPECT_EQ(rr.next_button.head.enabled, 0);
    rr.close();
    ip.restaurant_type = 0; // one name
    ip.confirm();
    EXPECT_EQ(rr.name_count, 1);
    EXPECT_STREQ(rr.name, "Blue Door");
    draw({&rr});
    EXPECT_EQ(click(rr.next_button, rr), 1) << "a click on the panel is taken";
    EXPECT_STREQ(rr.name, "Blue Door");
}

// The franchise step's row gives the firm kind: the chain's first restaurant's (kind 4, no
// names) or the lone restaurant's (kind 1).
TEST_F(NamingStep, OpenedFromTheFranchiseStepTheRowGivesTheFirmKind) {
    choose_site(sale_2);
    fc.rebuild_rows();
    fc.select_row(1);
    fc.confirm();
    EXPECT_EQ(rr.source_step, BuilRrIn::FROM_FRANCHISE);
    EXPECT_EQ(rr.name_count, 4);
    rr.close();
    fc.select_row(0);
    fc.confirm();
    EXPECT_EQ(rr.name_count, 0);
    // Back forgets the row and returns to the franchise step.
    rr.back();
    EXPECT_EQ(fc.visible, 1);
    EXPECT_EQ(fc.selected_franchise_row, -1);
}

TEST_F(NamingStep, RefusalsComeInTheirOrder) {
    struct Case {
        const char* what;
        const char* name;
        float cash;
        bool reopen;
        std::string shown;
    };
    const std::string empty = t_basic.buildin_22(), used = t_basic.buildin_23(), poor = t_basic.extup_9();
    const std::string sure = std::string("confirm: ") + t_botbar.botbar_8();
    const Case cases[] = {
        {"empty before used and poor", "", 1, false, empty},
        {"used before poor", "Green Fork", 1, false, used},
        {"used, case counts", "green fork", 5000, true, sure},
        {"poor", "Fresh", 4999, false, poor},
        {"cash equal to the price passes", "Fresh", 5000, false, ""},
        {"a rebuild asks first", "Fresh", 5000, true, sure},
        {"a rebuild may keep its own name", "Alone", 5000, true, sure},
        {"a new restaurant may not take it", "Alone", 5000, false, used},
        {"a rebuild is refused for cash too", "Alone", 10, true, poor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.reopen) {
            open_for_rebuild();
        } else {
            open_from_independent();
        }
        player->cash = c.cash;
        std::strcpy(rr.name, c.name);
        rr.confirm_checks();
        EXPECT_EQ(refusal(), c.shown);
        EXPECT_EQ(rr.visible, c.shown.empty() ? 0 : 1) << "a refusal keeps the step open";
    }
}

TEST_F(NamingStep, TheConfirmBoxsYesRunsTheSequenceItsNoChangesNothing) {
    open_for_rebuild();
    std::strcpy(rr.name, "Alone Again");
    rr.confirm_checks();
    ASSERT_TRUE(rr.confirm_box.state & PopUpWin::OPEN);
    draw({&rr});
    click(rr.confirm_box.cancel_button, rr);
    EXPECT_FALSE(rr.confirm_box.state & PopUpWin::OPEN);
    EXPECT_STREQ(firm(lone)->name, "Alone");
    rr.confirm_checks();
    draw({&rr});
    click(rr.confirm_box.ok_button, rr);
    EXPECT_EQ(rr.visible, 0);
    EXPECT_STREQ(firm(lone)->name, "Alone Again");
    EXPECT_FLOAT_EQ(player->cash, CASH - 5000);
}

TEST_F(NamingStep, TheConfirmSequenceNamesTheRestaurantAndTheCompanyThenClearsTheChoices) {
    open_from_independent();
    fc.rebuild_rows();
    fc.select_row(0);
    std::strcpy(rr.name, "Harbour Light");
    call_log.start();
    rr.confirm_checks();
    EXPECT_EQ(rr.visible, 0);
    Firm* made = firm(rr.founded_firm);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "Harbour Light");
    EXPECT_STREQ(player->display_name, "Harbour Light");
    // (The minimap redraws its overlay from the new choice itself: tests/screens/hud/MiniMapTest.cpp.)
    EXPECT_EQ(fc.selected_franchise_row, -1);
    EXPECT_EQ(bd.selected_building_row, -1);
    EXPECT_EQ(bd.selected_lot_row, -1);

    // A second founding that makes nothing renames nobody.
    open_from_independent();
    bd.site_kind = BuilBdIn::SITE_NONE;
    std::strcpy(rr.name, "Nothing Made");
    rr.confirm_sequence();
    EXPECT_EQ(rr.founded_firm, 0);
    EXPECT_STREQ(made->name, "Harbour Light");
    EXPECT_STREQ(player->display_name, "Harbour Light");
}

// The box takes 175 characters; the restaurant keeps 63 bytes and its terminator, the
// company's display name its own size.
TEST_F(NamingStep, ALongNameIsCutToWhatTheRestaurantKeeps) {
    open_from_independent();
    const std::string long_name(100, 'x');
    std::strcpy(rr.name, long_name.c_str());
    rr.confirm_checks();
    Firm* made = firm(rr.founded_firm);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::strlen(made->name), 63u);
    EXPECT_EQ(std::string(made->name), long_name.substr(0, 63));
    EXPECT_EQ(std::strlen(player->display_name), size_t(Group::DISPLAY_NAME_LEN));
    char small[5];
    BuilRrIn::copy_name(small, sizeof small, "abcdefgh");
    EXPECT_STREQ(small, "abcd");
}

TEST_F(NamingStep, TheListOpensPicksARowAndClosesAndARightClickClosesIt) {
    open_from_independent();
    draw({&rr});
    press(100, 136);
    EXPECT_EQ(rr.detect(0), 1);
    release(100, 136);
    rr.detect(0);
    EXPECT_EQ(rr.list_open, 1);
    draw({&rr});
    ASSERT_EQ(rr.name_rows[3].button.head.enabled, 1);
    click(rr.name_rows[3].button, rr);
    EXPECT_EQ(rr.list_open, 0);
    EXPECT_STREQ(rr.name, "Maison");
    EXPECT_EQ(rr.selected_name, 4);
    rr.list_open = 1;
    scripted::mouse(EVENT_RIGHT_PRESS, 500, 500);
    EXPECT_EQ(rr.detect(0), 1);
    scripted::mouse(EVENT_RIGHT_RELEASE, 500, 500);
    EXPECT_EQ(rr.list_open, 0);
}

// The naming step with its list open, drawn over black, against the picture made from the
// builder's sample data (MORVANTA_WRITE_REFERENCE=1 writes it anew). The picture was approved by
// comparing it with what the naming step shows: "Choose a name for your 4th restaurant." in
// black (the company has three), the name box with the proposed name, the label "Restaurant
// name:", and the open list under the name field with the picked name between the two arrows
// and the firm kind's four names on alternate stripes; the confirm and back buttons stay hidden
// while the list is open.
TEST_F(NamingStep, TheScreenWithItsListOpenMatchesItsReferencePicture) {
    open_from_independent();
    rr.list_open = 1;
    rr.name_box.unfocus();
    scripted::move(700, 700);
    draw({&rr});
    const Capture all = capture(0, 0, 1023, 767);
    // The four rows stand in the list, each with its name in black.
    for (int32_t i = 1; i <= 4; ++i) {
        const Button& row = rr.name_rows[size_t(i - 1)].button;
        EXPECT_EQ(row.y1, 136 + 16 * i);
        int32_t dark = 0;
        for (int32_t y = row.y1 + 2; y < row.y2; ++y)
            for (int32_t x = row.x1 + 2; x < row.x2 - 2; ++x) {
                const uint32_t p = all.at(x, y);
                dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
            }
        EXPECT_GT(dark, 5) << "row " << i;
    }
    EXPECT_EQ(all.at(600, 600), 0u) << "nothing drawn outside the panel";
    expect_frame_matches_reference(all, "naming-step-1024x768.png");
}
