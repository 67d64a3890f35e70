#pragma once
// The player running a restaurant on the whole program: hiring through the staff screen,
// dishes put on the menu through the recipe book, the doors opened, and visitors' dialogs
// answered as they come while the clock runs.
#include "GuestTally.h"
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/hud/EndMonth.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/IncomeStatement.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefIn.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "shell/InputHold.h"
#include "ui/PopUpWin.h"
#include "unit/Unit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

class ServeInput : public PlayerInput {
protected:
    const bool trace = std::getenv("MORVANTA_TRACE_VISIT") != nullptr;
    Firm* restaurant = nullptr;
    // The restaurant's guests, visit by visit, over the frames played.
    GuestTally guests;

    // The staff screen's hire of the first applicant of a kind: the list scrolled by its bar's
    // lower end until the kind's first row shows, the row, OK, and the notice's OK.
    void hire(int32_t type) {
        auto& applicants = chef_panel.applicant_lists[type - 2];
        ASSERT_FALSE(applicants.rows.empty()) << "applicants of kind " << type;
        const int32_t before = staff_of(type);
        input_frame();
        const ScrollBar& bar = chef_panel.applicant_scroll;
        for (int32_t i = 0; i < 30 && !applicants.rows[0].button.drawn; ++i)
            click_at((bar.x1 + bar.x2) / 2, bar.y2 - 2);
        ASSERT_TRUE(applicants.rows[0].button.drawn) << "kind " << type << " scrolled into view";
        click(applicants.rows[0].button);
        click(chef_panel.hire_ok_button);
        ASSERT_EQ(staff_of(type), before + 1) << "hired a unit of kind " << type;
        if (chef_panel.popup_1.state & PopUpWin::OPEN) click(chef_panel.popup_1.ok_button);
    }
    int32_t staff_of(int32_t type) const {
        int32_t n = 0;
        for (int32_t k = 1; k <= restaurant->get_unit_count(); ++k)
            if (const Unit* u = restaurant->get_unit(k)) n += u->unit_type == type;
        return n;
    }
    // The recipe book: every known recipe of every course turned to and added to the menu.
    void put_every_recipe_on_the_menu() {
        click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
        ASSERT_TRUE(recipe_menu_interface.is_open);
        for (const CategorySlot& course : recipe_menu_interface.category_slots) {
            if (course.count() < 1 || !course.button.drawn) continue;
            click(course.button);
            for (int32_t n = 0; n < course.count(); ++n) {
                click(recipe_menu_interface.add_to_menu_button);
                // The confirmation names the dish; its OK closes it.
                if (recipe_menu_interface.message_popup.state & PopUpWin::OPEN)
                    click(recipe_menu_interface.message_popup.ok_button);
                click(recipe_menu_interface.next_recipe_button);
            }
        }
        click(recipe_menu_interface.close_button);
    }
    // The first dialog a visitor's script shows, null when none shows.
    static const DialogEntry* shown_dialog() {
        for (int32_t k = 1; k <= dialog_system.get_dialog_count(); ++k)
            if (const DialogEntry* d = dialog_system.get_dialog(k); d && d->visible) return d;
        return nullptr;
    }
    // A visitor's dialog answered as the player answers it: a click types a line out and ends
    // it; an offer is answered by one click on its last choice (no) once its choices show,
    // after which the play goes on without clicks until the visitor's script, on its own next
    // turn, reads the answer and takes the box down.
    void answer_dialogs() {
        const DialogEntry* answered = nullptr;
        std::string text;
        for (int32_t n = 0; n < 600; ++n) {
            const DialogEntry* d = shown_dialog();
            if (!d) {
                if (trace) std::fprintf(stderr, "dialog answered in %d frames: %s\n", n, text.c_str());
                return;
            }
            text = d->text.text;
            const DialogEntry* choice = nullptr;
            for (int32_t c = 1; c <= d->choice_count(); ++c)
                if (d->get_choice(c)->visible) choice = d->get_choice(c);
            if (d == answered || (choice && !d->finished)) {
                step(); // an offer's question shows whole, its choices come with the next frame
            } else if (!choice) {
                click_at(dialog_system.x + dialog_system.width / 2,
                         dialog_system.y + dialog_system.height / 2);
            } else {
                int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                dialog_system.choice_hover_rect(*choice, &x1, &y1, &x2, &y2);
                click_at((x1 + x2) / 2, (y1 + y2) / 2);
                answered = d;
            }
        }
        FAIL() << "a visitor's dialog stays up after the player's answer: " << text;
    }
    // Campaign one's city from the title's campaign book: the intro left with Escape, the
    // greeting read, the harbour's scene waited out, and the first tutorial passed as its boxes
    // allow (for the tests that are not about it) and ended by Done.
    void into_the_first_chapter_past_its_tutorial() {
        into_the_first_chapter();
        for (int32_t i = 0; i < 10 && !dialog_system.get_dialog_count(); ++i)
            input_frame();
        for (int32_t i = 0; i < 200 && (dialog_system.get_dialog_count() || input_hold_frames > 0); ++i) {
            if (input_hold_frames > 0 || !shown_dialog())
                input_frame();
            else
                click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        }
        wait_out_harbour_scene([] { input_frame(); });
        for (int32_t i = 0; i < 10 && !tutorial_state.tutorial_number; ++i)
            input_frame();
        while (tutorial_state.tutorial_number && tutorial_state.get_cur_step() < tutorial_state.box_count - 1)
            tutorial_state.next_step();
        input_frame();
        if (tutorial_state.tutorial_number) click(tutorial_panel.complete_button);
    }
    // One frame of play; a dialog or a dialogue box that comes up is answered.
    void play_frame() {
        step();
        if (restaurant) guests.watch(restaurant);
        if (shown_dialog()) answer_dialogs();
        answer_dialogue_box([this](int32_t x, int32_t y) { click_at(x, y); });
    }
    // The day runs on to its night: the month's summary shows, its revenue is read, and Proceed
    // turns from the restaurant's page to the company's, then closes it. -1 when none shows.
    float revenue_in_the_month_summary() {
        for (int32_t i = 0; i < 4000 && !end_of_month_report.showing(); ++i)
            play_frame();
        EXPECT_TRUE(end_of_month_report.showing()) << "the summary after the night";
        if (!end_of_month_report.showing()) return -1;
        const float revenue = end_of_month_report.figures().revenue;
        for (int32_t i = 0; i < 3 && end_of_month_report.showing(); ++i)
            click(end_of_month_report.proceed_button);
        EXPECT_FALSE(end_of_month_report.showing()) << "Proceed closes the summary";
        return revenue;
    }
    // F2, the report tab's income page turned by its arrow to the first period with sales; the
    // sales it shows, the report left open.
    float sales_on_the_income_page() {
        key(KEY_F1 + 1);
        EXPECT_TRUE(report_panel.visible);
        click(report_panel.tab_buttons[ReportIn::TAB_REPORT]);
        EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_REPORT);
        click(report_report_panel.page_buttons[RepoRepo::PAGE_INCOME]);
        EXPECT_EQ(report_report_panel.page, RepoRepo::PAGE_INCOME);
        float sales = 0;
        for (int32_t i = 0; i < RepoRepo::PERIOD_COUNT && sales <= 0; ++i) {
            sales = income_statement(report_report_panel.player_group, report_panel.select_mode,
                                     report_panel.select_franchise, report_panel.select_firm,
                                     report_report_panel.period, report_report_panel.months_elapsed)
                        .sales;
            if (sales <= 0) click(report_report_panel.next_button);
        }
        return sales;
    }
    // The bottom bar's build button over the city (no restaurant selected), the plot step's
    // first site and its confirm: the wizard's independent step shows.
    void into_the_wizards_second_step() {
        BuilBdIn& bd = building_resturant_building_detail_panel;
        click(bot_menu_bar.bar_buttons[BotBar::BUILD]);
        ASSERT_TRUE(bd.visible);
        input_frame();
        std::vector<LotRow>& rows = bd.building_rows.empty() ? bd.lot_rows : bd.building_rows;
        ASSERT_FALSE(rows.empty());
        click(rows[0].button);
        click(bd.confirm_button);
        ASSERT_TRUE(building_resturant_independent_panel.visible);
    }
    static float company_cash() {
        const Group* g = group_array.get(1);
        return g ? g->cash : 0;
    }
};
