// The tutorials that teach the staff screen, played on the real screen: each step's pointer
// lands on a rectangle the screen drew, a click there is taken by the screen's own input, and
// the step advances from the state the screen set (hiring, the staff page, attaching an
// apprentice, the mysterious-item choice).
#include "../SampleWorld.h"
#include "StaffBitmaps.h"
#include "game/TutorialPanel.h"
#include "game/TutorialSteps.h"
#include "item/MysItemArray.h"
#include "screens/staff/ChefIn.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"

#include <cstring>
#include <string>

namespace {

class StaffTutorials : public SampleWorld {
protected:
    int32_t chef_applicant = 0, server_applicant = 0;

    void SetUp() override {
        SampleWorld::SetUp();
        load_staff_bitmaps();
        tutorial_panel_res.free();
        tutorial_panel_res.load("TUTORIN");
        ASSERT_EQ(tutorial_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        chef_panel.reset();
        chef_panel.init();
        corner_bistro.cuisine_class = 1;
        chef_applicant = add_applicant("Ada Vale", CHEF);
        server_applicant = add_applicant("Mae Quill", SERVER);
        group_array.get(1)->as_player_group()->known_staff.assign(staff_res.records.size(), 1);
    }
    void TearDown() override {
        chef_panel.reset();
        mysterious_item_array.clear();
        tutorial_panel.reset();
        tutorial_panel.minimized = 0;
        tutorial_panel.destroy();
        tutorial_panel_res.free();
        tutorial_state.clear();
        free_staff_bitmaps();
        SampleWorld::TearDown();
    }

    int32_t add_applicant(const char* name, uint8_t type) {
        StaffInfo rec;
        rec.staff_id = int16_t(staff_res.records.size() + 1);
        rec.unit_id = type;
        rec.cuisine_class = 1;
        rec.sex = 'F';
        rec.salary = 500;
        rec.active = rec.listed = 1;
        std::strncpy(rec.full_name, name, sizeof rec.full_name - 1);
        staff_res.records.push_back(rec);
        return rec.staff_id;
    }
    // Tutorial n at that step with its panel open, the staff screen open as the bottom bar
    // opens it.
    static void start(int8_t tutorial, int step) {
        tutorial_state.clear();
        tutorial_state.tutorial_number = tutorial;
        tutorial_state.boxes.resize(20);
        tutorial_state.box_count = 20;
        for (TutorialBox& box : tutorial_state.boxes)
            std::strcpy(box.text, "Box text");
        tutorial_state.step = int8_t(step);
        tutorial_panel.open();
        tutorial_panel.set_rect(600, 500, 300, 160);
        chef_panel.load_textures();
        chef_panel.open();
    }
    // One frame: the screen drawn, then the tutorial panel with its pointers; the rectangles
    // pointed at.
    std::vector<ScreenRect> frame() {
        render([](uint8_t layer) { chef_panel.disp(layer); });
        view_2d.clear();
        tutorial_panel.pointed_count = 0;
        tutorial_panel.disp_if_visible(7);
        view_2d.clear();
        std::vector<ScreenRect> out;
        for (int32_t i = 0; i < tutorial_panel.pointed_count; ++i) {
            const TutorialPanel::PointedRect& r = tutorial_panel.pointed[i];
            out.push_back({r.x1, r.y1, r.x2, r.y2});
        }
        return out;
    }
    // The step's rule run once; the step after it.
    static int32_t tick() {
        input_device.flush();
        TutorialSteps::process();
        return tutorial_state.get_cur_step();
    }
    // A click on the middle of the rectangle the tutorial points at, taken by the screen.
    static void click_pointed(const ScreenRect& r) {
        const int32_t x = (r.x1 + r.x2) / 2, y = (r.y1 + r.y2) / 2;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        chef_panel.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        chef_panel.detect(0);
        scripted::move(0, 0);
    }
    static bool same(const ScreenRect& a, const ScreenRect* b) {
        return b && a.x1 == b->x1 && a.y1 == b->y1 && a.x2 == b->x2 && a.y2 == b->y2;
    }
    // Follows the one pointer of this frame: it must point at the screen's rectangle of that key.
    void follow(const char* key) {
        SCOPED_TRACE(key);
        const std::vector<ScreenRect> pointed = frame();
        ASSERT_EQ(pointed.size(), 1u);
        const ScreenRect* drawn = chef_panel.buttons.find(key);
        ASSERT_TRUE(same(pointed[0], drawn)) << "the pointer is where the screen drew " << key;
        click_pointed(pointed[0]);
    }
};

} // namespace

// Tutorial 3: the hire button, then a staff applicant of the list, which shows the staff page;
// the step that follows the placing of the staff reads the staff again.
TEST_F(StaffTutorials, Tutorial3HiresOnTheRealScreen) {
    start(3, 1);
    follow("HIRE_U");
    EXPECT_EQ(chef_panel.action, ChefIn::HIRE_ACTION);
    ASSERT_EQ(tick(), 2);

    const std::vector<ScreenRect> pointed = frame();
    ASSERT_EQ(pointed.size(), 1u);
    EXPECT_TRUE(same(pointed[0], chef_panel.buttons.find("ApplList"))) << "the applicant list";
    // The server's row in the list the screen drew: the chefs' header and row, the servers'
    // header, then the server.
    ASSERT_EQ(chef_panel.applicant_lists[SERVER - 2].count(), 1);
    const Button& row = chef_panel.applicant_lists[SERVER - 2].rows[0].button;
    ASSERT_TRUE(row.drawn);
    click_pointed({row.x1, row.y1, row.x2, row.y2});
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_PAGE);
    EXPECT_EQ(chef_panel.staff_applicant, server_applicant);
    EXPECT_EQ(tick(), 3);
    // Then the pointer is on the hiring's cancel button as the screen drew it.
    const std::vector<ScreenRect> cancel = frame();
    ASSERT_EQ(cancel.size(), 1u);
    const Button& nay = chef_panel.hire_cancel_button;
    EXPECT_TRUE(same(cancel[0], chef_panel.buttons.find("NAYU")));
    EXPECT_EQ(cancel[0].x1, nay.x1);
    EXPECT_EQ(cancel[0].y1, nay.y1);

    // A member placed since the list was built is listed once the tutorial asks the screen to
    // read the staff again.
    chef_panel.page = ChefIn::STAFF_LIST_PAGE;
    chef_panel.action = ChefIn::NO_ACTION;
    frame();
    const int32_t before = chef_panel.staff_list_row_count();
    add_member({"Lou Marsh", SERVER, 50, 50});
    chef_panel.refresh();
    EXPECT_EQ(chef_panel.staff_list_row_count(), before + 1);
}

// Tutorial 11: from the staff list to the tutorial's chef on the chefs page, the attach
// command and its ok; the step is done once the welcome pop-up is closed.
TEST_F(StaffTutorials, Tutorial11AttachesAnApprenticeOnTheRealScreen) {
    units[1]->as_chef()->is_master = 1; // Norah, the main character
    tutorial_panel.tutorial11_chef_unit = 1;
    start(11, 0);
    ASSERT_EQ(tick(), 1);

    // The staff list: the pointer is on the row the screen drew for the tutorial's chef.
    std::vector<ScreenRect> pointed = frame();
    ASSERT_EQ(pointed.size(), 1u);
    EXPECT_TRUE(same(pointed[0], chef_panel.list_rows.find("1")));
    click_pointed(pointed[0]);
    ASSERT_EQ(chef_panel.page, ChefIn::CHEFS_PAGE);
    ASSERT_EQ(chef_panel.selected_chef, 1);

    follow("OAppBut");
    EXPECT_EQ(chef_panel.action, ChefIn::ATTACH_ACTION);
    EXPECT_EQ(tick(), 1);
    follow("okD");
    EXPECT_TRUE(units[0]->as_chef()->is_apprentice);
    frame();
    EXPECT_EQ(chef_panel.popup_open, 1) << "the welcome pop-up the screen opened";
    EXPECT_EQ(tick(), 1) << "not while the pop-up is open";

    // The pop-up's own ok button closes it.
    Button& ok = chef_panel.popup_3.ok_button;
    ASSERT_TRUE(ok.drawn);
    click_pointed({ok.x1, ok.y1, ok.x2, ok.y2});
    frame();
    EXPECT_EQ(chef_panel.popup_open, 0);
    EXPECT_EQ(tick(), 2);
}

// Tutorial 12: the staff page's tab, then the mysterious-item command.
TEST_F(StaffTutorials, Tutorial12OpensTheMysteriousItemChoiceOnTheRealScreen) {
    mysterious_item_array.add(1, 1);
    start(12, 0);
    follow("WSPane");
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_PAGE);
    EXPECT_EQ(tick(), 0);
    follow("MysBut");
    EXPECT_EQ(chef_panel.action, ChefIn::MYSTERY_ACTION);
    EXPECT_EQ(chef_panel.mystery_row_count, 1) << "the window lists the item held";
    EXPECT_EQ(tick(), 1);
}
