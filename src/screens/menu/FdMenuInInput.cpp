// The food-menu book's input: the deletion's confirmation, the three style pickers, the strip's
// commands, page turns, the discount editor of the cover, selecting lines, prices by buttons or
// typed, the set-menu prices and the section titles. Every change goes to the menu at once.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "screens/build/BeverIn.h"
#include "screens/menu/FdMenuIn.h"

#include "shell/GameOption.h"
#include "screens/menu/FdMenuLine.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefAss.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/T_RECIPE.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Handles one frame of input for the open book. detect_book tries the controls in a fixed order
// and mostly returns 1 at the first that acts, so one click is not used twice, while 0 lets it
// pass on. Style picks are kept both in the book and in its menu, and line prices go to the menu
// and are then rated for the firm. Page turns, selection and deletion share left_page and the
// lines' pressed flags, so the selection is cleared before a spread is left.
constexpr int32_t BOOK_ESC = 27;
constexpr int32_t BOOK_ENTER = 13;

void hide_picked(Button& b) {
    b.head.visible = 0;
    b.drawn = 0;
}

// A repeating button that answers both mouse buttons: the step it asks for, 0 when none.
float price_step(Button& b) {
    // The sign of the result is ignored and its size picks the step, 1 for the small one and 2 for
    // the large one. The caller decides whether to add or subtract it, and reads 0 as no press.
    const int32_t r = b.detect(0, 0, -1, 1, 0, 1);
    if (r == 1 || r == -1) return FdMenuIn::SMALL_STEP;
    if (r == 2 || r == -2) return FdMenuIn::LARGE_STEP;
    return 0.0f;
}

bool mouse_over(const Button& b) {
    return b.created && input_device.is_mouse_in_area(b.x1, b.y1, b.x2, b.y2);
}

bool right_press_on(const Button& b) {
    // Unlike mouse_over, this also asks for visibility, so a hidden price button does not hold
    // back the right click that drops the selection.
    return b.created && b.head.visible &&
           input_device.is_pressed_in_area(b.x1, b.y1, b.x2, b.y2, BUTTON_RIGHT);
}

int32_t set_menu_of(const FdMenuIn& book) {
    const int32_t l = book.left_page;
    const FdMenuSection& s1 = book.sections[FdMenuIn::SET1_SECTION];
    const FdMenuSection& s2 = book.sections[FdMenuIn::SET2_SECTION];
    // A first page of 0 means the set has no place in the book. With set 1 on pages 7 to 8 and
    // left_page 7 the answer is 1; 0 means the page belongs to neither set.
    if (s1.first_page > 0 && l >= s1.first_page && l <= s1.last_page) return 1;
    if (s2.first_page > 0 && l >= s2.first_page && l <= s2.last_page) return 2;
    return 0;
}

void rate_prices(Firm* firm) {
    // The rating is worked out from prices already stored, so callers change the menu first and
    // call this afterwards.
    if (firm) firm->calc_price_rating();
}
} // namespace

float FdMenuIn::line_price(const FdMenuLine* line) const {
    const FoodMenu* menu = get_menu();
    if (!menu) return 0.0f;
    if (line->kind == FdMenuLine::DISH) {
        const FoodMenuDish* d = menu->get_dish(line->index);
        return d ? d->price : 0.0f;
    }
    // Whatever is not a dish is read as a beverage, so this is meant for dish and beverage lines
    // only; the index of a set line counts entries of its set instead.
    const FoodMenuBeverage* b = menu->get_beverage(line->index);
    return b ? b->price : 0.0f;
}

void FdMenuIn::set_line_price(FdMenuLine* line, float price) {
    FoodMenu* menu = get_menu();
    if (!menu) return;
    if (line->kind == FdMenuLine::DISH) {
        if (FoodMenuDish* d = menu->get_dish(line->index)) d->set_price(price);
    } else if (line->kind == FdMenuLine::BEVERAGE) {
        if (FoodMenuBeverage* b = menu->get_beverage(line->index)) b->set_price(price);
    }
}

void FdMenuIn::step_price(FdMenuLine* line, float step) {
    // The step starts from the price in the menu, not from the discounted one a guest pays, so
    // repeated steps do not build the discount into the price.
    set_line_price(line, line_price(line) + step);
    rate_prices(get_menu_firm());
}

void FdMenuIn::handle_price_box(FdMenuLine* line, bool price_acted, bool& key_taken) {
    TextBox& box = line->price_box;
    if (!line->has_price_box()) return;
    // The focus is noted before detect runs. Comparing it with the state afterwards tells whether
    // the box has just been entered or just been left.
    const bool had_focus = box.focused != 0;
    int32_t key = 0;
    const Button& up = line->price_up_button;
    const Button& down = line->price_down_button;
    // The clickable strip is the gap between the two price buttons, which the drawing moves with
    // the width of the price.
    const bool in_strip =
        input_device.is_pressed_in_area(down.x2 + 1, down.y1, up.x1 - 1, up.y2, BUTTON_LEFT) != 0;
    // Without focus the box sees input only when the press falls on its strip, so keys and clicks
    // meant for other controls do not reach it.
    if (had_focus || in_strip) {
        key = box.detect(0);
        // A key the box has answered ends detect_book for this frame, so that it does not also
        // work as a command of the book.
        if (key) key_taken = true;
    }
    if (key == BOOK_ENTER || price_acted) box.unfocus();
    if (box.focused && !had_focus) {
        char text[32];
        // On entry the shown text is replaced by a plain number with two decimals, a form that
        // atof reads back when the box is left.
        std::snprintf(text, sizeof text, "%.2f", double(line_price(line)));
        box.set_text(text);
        box.caret_to_end();
    } else if (!box.focused && (had_focus || price_acted)) {
        if (had_focus) {
            // Leaving the box stores what was typed: "12.5" and Enter set the price to 12.5. Text
            // that does not start with a number reads as 0.
            set_line_price(line, float(std::atof(box.text)));
            rate_prices(get_menu_firm());
        }
        // The text is read back from the menu after storing, so the box shows the price the line
        // really has, and not just what was typed.
        box.set_text(misc.format_float(line_price(line), 2));
        box.unfocus();
    }
}

void FdMenuIn::open_picker(Button& toggle, Button& prev, Button& next) {
    if (toggle.pressed) {
        close_popups();
        // Set again after close_popups, so that the picker just opened still counts as pressed
        // whatever that call did to the toggles.
        toggle.pressed = 1;
        prev.head.visible = next.head.visible = 1;
    } else if (!mouse_over(prev) && !mouse_over(next)) {
        hide_picked(prev);
        hide_picked(next);
    }
}

void FdMenuIn::pick_background(int32_t direction) {
    const int32_t count = food_menu_bg_res.count;
    const Firm* firm = get_menu_firm();
    if (count < 1) return;
    int32_t n = background_style;
    for (int32_t tries = 0; tries < count; ++tries) {
        // Walks the papers as a ring numbered from 1 and skips those not meant for the firm's
        // kind. With 4 papers, a step up from 4 goes to 1 and a step down from 1 goes to 4.
        n += direction;
        if (n < 1) n = count;
        if (n > count) n = 1;
        // Coming back to the current paper means no other one suits the firm, so nothing changes
        // and no textures are taken.
        if (n == background_style) return;
        if (food_menu_bg_res.get(n)->is_for_firm_kind(firm ? firm->firm_kind : -1)) break;
    }
    if (n == background_style) return;
    background_style = int16_t(n);
    // The book paints its pages from background_style, but the line painters read the menu's
    // value, so both must change together for text and paper to match.
    if (FoodMenu* menu = get_menu()) menu->background = background_style;
    take_textures(background_style);
}

void FdMenuIn::view_detail(FdMenuLine* line) {
    FoodMenu* menu = get_menu();
    if (!menu || !line) return;
    auto open_recipe = [&](int32_t recipe, int32_t target) {
        // The book is closed before the recipe window opens. The recipe and target were passed by
        // value, so they hold whatever closing does to the lines.
        close_popups();
        close_sub_windows();
        close();
        recipe_menu_interface.open_for_current_firm();
        recipe_menu_interface.is_open = 1;
        recipe_menu_interface.show_recipe(recipe);
        // Tells the recipe window which set the recipe was opened from: 1 or 2 for a set menu, 0
        // for an ordinary dish. It is set once the window is open and the recipe shown.
        recipe_menu_interface.set_menu_target = uint8_t(target);
    };
    auto open_beverages = [&](int32_t page) {
        close_popups();
        // The mode goes in before open: 0 for the menu's own beverages, 1 or 2 for those of a set.
        // Unlike the recipe window, this panel opens without closing the book.
        beverage_panel.mode = int8_t(page);
        beverage_panel.open();
    };
    switch (line->kind) {
    case FdMenuLine::DISH:
        if (const FoodMenuDish* d = menu->get_dish(line->index)) open_recipe(d->recipe, 0);
        break;
    case FdMenuLine::BEVERAGE:
        open_beverages(0);
        break;
    default: {
        const int32_t set = line->kind == FdMenuLine::SET1 ? 1 : 2;
        // A set line's index counts entries within its own set, so the page is fetched first. The
        // entry then decides between the beverage panel and the recipe window.
        const FoodMenuPageEntry* e = menu->get_page(set)->get_entry(line->index);
        if (!e) break;
        if (e->is_beverage())
            open_beverages(set);
        else
            open_recipe(e->id, set);
    }
    }
}

void FdMenuIn::delete_selected() {
    FoodMenu* menu = get_menu();
    if (menu) {
        for (int32_t s = 1; s < SECTION_COUNT; ++s)
            for (int32_t n = sections[s].count(); n >= 1; --n) {
                const FdMenuLine* line = sections[s].line(n);
                // Only a line the player can see is deleted, so a selection left on a page that is
                // not shown is passed over.
                if (!is_page_shown(line->page) || !line->is_selected()) continue;
                if (line->kind == FdMenuLine::DISH) {
                    menu->remove_dish(line->index, false);
                } else if (line->kind == FdMenuLine::BEVERAGE) {
                    menu->remove_beverage(line->index, false);
                } else {
                    const int32_t set = line->kind == FdMenuLine::SET1 ? 1 : 2;
                    // Set entries are removed by id and kind, not by index, because a recipe and a
                    // beverage may share the same number.
                    if (const FoodMenuPageEntry* e = menu->get_page(set)->get_entry(line->index))
                        menu->remove_from_page(set, e->id, e->kind, false);
                }
                // At most one line goes from each section. The remaining lines still hold their
                // old indexes until build_lines runs, so going on here could remove the wrong
                // entry.
                break;
            }
    }
    const int16_t saved = left_page;
    // The lines are built anew because indexes and pages have changed. left_page is kept across
    // the call so that the player stays on the same spread.
    build_lines(menu_id);
    left_page = saved;
    confirm_popup.state &= uint8_t(~PopUpWin::OPEN);
    // If the last spread has gone, the book falls back to the new last one, which must start on an
    // odd page: left_page 5 with 4 pages left becomes 4, then 3. With no pages it becomes 0, then
    // -1, and ends at 0, the cover.
    if (page_count < left_page) {
        left_page = page_count;
        if (left_page % 2 == 0) --left_page;
        if (left_page < 0) left_page = 0;
    }
}

int32_t FdMenuIn::detect_book() {
    const uint32_t now = sys.frame_time_ms;
    const int32_t y0 = origin_y(), cx = centre_x();
    // 1. The confirmation takes everything while it shows.
    if (confirm_popup.state & PopUpWin::OPEN) {
        // Enter and Esc fire the window's buttons on the next frame; the window closes itself.
        if (confirm_popup.detect() == 1) delete_selected();
        return 1;
    }
    FoodMenu* menu = get_menu();
    // 2-4. The pickers' arrows.
    if (title_prev_button.detect()) {
        // Title styles run from 1 to 4 and wrap at both ends, so going back from 1 gives 4. Text
        // styles do the same from 1 to 3.
        title_style = int16_t(title_style <= 1 ? 4 : title_style - 1);
        if (menu) menu->title_style = title_style;
        return 1;
    }
    if (title_next_button.detect()) {
        title_style = int16_t(title_style >= 4 ? 1 : title_style + 1);
        if (menu) menu->title_style = title_style;
        return 1;
    }
    if (text_prev_button.detect()) {
        text_style = int16_t(text_style <= 1 ? 3 : text_style - 1);
        if (menu) menu->text_style = text_style;
        return 1;
    }
    if (text_next_button.detect()) {
        text_style = int16_t(text_style >= 3 ? 1 : text_style + 1);
        if (menu) menu->text_style = text_style;
        return 1;
    }
    if (background_prev_button.detect()) {
        pick_background(-1);
        return 1;
    }
    if (background_next_button.detect()) {
        pick_background(1);
        return 1;
    }
    // 5-7. The pickers' toggles.
    if (title_button.detect()) {
        // Only one picker is open at a time, so pressing this toggle releases the other two before
        // its arrows are shown.
        if (title_button.pressed) text_button.pressed = background_button.pressed = 0;
        open_picker(title_button, title_prev_button, title_next_button);
        return 1;
    }
    if (text_button.detect()) {
        if (text_button.pressed) title_button.pressed = background_button.pressed = 0;
        open_picker(text_button, text_prev_button, text_next_button);
        return 1;
    }
    if (background_button.detect()) {
        if (background_button.pressed) title_button.pressed = text_button.pressed = 0;
        open_picker(background_button, background_prev_button, background_next_button);
        return 1;
    }
    // 8-13. The strip's commands.
    if (detail_button.detect()) {
        // With nothing selected view_detail gets a null line and does nothing, but the click is
        // still used up.
        if (menu) view_detail(selected_line());
        return 1;
    }
    bool consumed = false;
    if (beverage_button.detect()) {
        close_popups();
        beverage_panel.mode = int8_t(set_menu_of(*this));
        beverage_panel.open();
        // Does not return here: page buttons and lines are still tried in this frame. The check
        // further down returns 1 before the right-click step could close the pickers and drop the
        // selection.
        consumed = true;
    }
    if (add_button.detect()) {
        close_popups();
        // The target set is worked out from left_page and the sections, so it is taken before the
        // book closes.
        recipe_menu_interface.set_menu_target = uint8_t(set_menu_of(*this));
        close_sub_windows();
        close();
        recipe_menu_interface.open_for_current_firm();
        recipe_menu_interface.is_open = 1;
        return 1;
    }
    if (delete_button.detect()) {
        close_popups();
        // Nothing is removed yet. delete_selected runs in a later frame, when the confirmation
        // answers 1.
        confirm_popup.set_text(t_recipe.fdmenuin_1());
        confirm_popup.open();
        return 1;
    }
    // Esc serves as this button's key, so it closes the book just as a click does.
    if (close_button.detect(BOOK_ESC)) {
        close_popups();
        close_sub_windows();
        close();
        menu_id = 0;
        close_time = now;
        return 1;
    }
    // An Esc that the close button did not answer stops here and does not reach the steps below.
    if (input_device.event_char == BOOK_ESC) return 1;
    // 14. Page turns and the cover.
    // With the game option on the page flips in 3D and the pages change when it has turned.
    const auto turn_to = [&](int32_t kind) {
        if (game_option.page_turn) {
            set_turn(kind);
            start_page_turn();
        } else {
            // Without the animation the spread changes at once. turn_destination gives the page
            // the same kind of turn would lead to, so both ways end on the same spread.
            left_page = turn_destination(kind);
        }
    };
    // While a page is turning, the page buttons and the discount editor are not asked, so a second
    // turn cannot start before the first has ended.
    if (turn_kind == 0) {
        if (left_page > 0) {
            if (next_page_button.detect()) {
                // The selection goes before the turn, as deleting and viewing work on a selected
                // line and it should not stay behind on a page out of sight.
                clear_selection();
                turn_to(2);
                return 1;
            }
            if (prev_page_button.detect()) {
                clear_selection();
                // Page 1 leads back to the cover, so the discount editor is closed first and the
                // cover comes up with its plain discount text.
                if (left_page == 1) {
                    discount_button.pressed = 0;
                    hide_picked(discount_up_button);
                    hide_picked(discount_down_button);
                }
                // Kind 1 goes back one spread, and kind 3 goes from the first spread to the cover;
                // forward turns use 2 between spreads and 4 from the cover.
                turn_to(left_page > 1 ? 1 : 3);
                return 1;
            }
        } else {
            if (next_page_button.detect()) {
                discount_button.pressed = 0;
                hide_picked(discount_up_button);
                hide_picked(discount_down_button);
                turn_to(4);
                return 1;
            }
            if (discount_button.detect()) {
                if (discount_button.pressed) {
                    discount_up_button.head.visible = discount_down_button.head.visible = 1;
                } else {
                    hide_picked(discount_up_button);
                    hide_picked(discount_down_button);
                }
                return 1;
            }
            if (discount_up_button.detect(0, 0, -1, 0, 0, 1)) {
                if (menu) {
                    // The sum is cut to DISCOUNT_MAX, so the last step up may be shorter than the
                    // others. Guests pay the discounted price, so the firm's price rating is
                    // worked out again.
                    menu->discount = int16_t(std::min(menu->discount + DISCOUNT_STEP, DISCOUNT_MAX));
                    rate_prices(get_menu_firm());
                }
                return 1;
            }
            if (discount_down_button.detect(0, 0, -1, 0, 0, 1)) {
                // A discount smaller than one step is left as it is, which keeps it from going
                // below zero.
                if (menu && menu->discount >= DISCOUNT_STEP) {
                    menu->discount = int16_t(menu->discount - DISCOUNT_STEP);
                    rate_prices(get_menu_firm());
                }
                return 1;
            }
        }
    }
    // 15. The lines of the shown spread.
    if (left_page > 0) {
        for (int32_t s = 1; s < SECTION_COUNT; ++s)
            for (int32_t n = 1; n <= sections[s].count(); ++n) {
                FdMenuLine* line = sections[s].line(n);
                if (!is_page_shown(line->page)) continue;
                bool acted = false, key_taken = false;
                // Only dishes and beverages have a price of their own; the lines of a set share
                // the set's price, which is handled further down.
                if (line->kind == FdMenuLine::DISH || line->kind == FdMenuLine::BEVERAGE) {
                    if (const float step = price_step(line->price_up_button); step != 0.0f) {
                        step_price(line, step);
                        acted = true;
                    } else if (const float down = price_step(line->price_down_button); down != 0.0f) {
                        step_price(line, -down);
                        acted = true;
                    }
                    // Called after the buttons, so that a step just made is shown in the box in
                    // the same frame.
                    handle_price_box(line, acted, key_taken);
                }
                if (acted || key_taken) return 1;
                if (line->spare_button.created && line->spare_button.detect()) return 1;
                if (line->chef_button.created && line->chef_button.detect()) {
                    close_popups();
                    if (line->kind == FdMenuLine::DISH) {
                        // The panel wants the dish's index in the menu. A dish line has it
                        // already, while a set line holds an entry whose recipe must first be
                        // looked up with find_dish.
                        chef_assignment_panel.open(line->index);
                    } else if (line->kind != FdMenuLine::BEVERAGE && menu) {
                        const FoodMenuPageEntry* e =
                            menu->get_page(line->kind == FdMenuLine::SET1 ? 1 : 2)->get_entry(line->index);
                        if (e) chef_assignment_panel.open(menu->find_dish(e->id));
                    }
                    return 1;
                }
                // These small buttons lie inside the line's own area. Passing over the line while
                // the mouse is on one of them keeps the click from also selecting the line.
                if (mouse_over(line->price_up_button) || mouse_over(line->price_down_button) ||
                    mouse_over(line->chef_button) || mouse_over(line->spare_button))
                    continue;
                if (line->item_button.detect()) {
                    // Clears the lines of all sections, not just this one, so the book has one
                    // selection at most.
                    for (int32_t t = 1; t < SECTION_COUNT; ++t)
                        for (int32_t k = 1; k <= sections[t].count(); ++k)
                            sections[t].line(k)->item_button.pressed = 0;
                    // Set after the clearing, so a click on a line already selected keeps it
                    // selected instead of releasing it.
                    line->item_button.pressed = 1;
                    if (input_device.is_double_pressed_in_area(line->item_button.x1, line->item_button.y1,
                                                               line->item_button.x2, line->item_button.y2,
                                                               BUTTON_LEFT))
                        view_detail(line);
                    return 1;
                }
            }
    }
    // 16. The set menus' prices, without limit.
    if (menu) {
        // Pairs the buttons of each set with its page, so one loop serves both. The step goes
        // straight to the set's total, and the prices of the dishes in it stay as they are.
        const struct {
            Button *up, *down;
            FoodMenuPage* set;
        } sets[2] = {{&set1_price_up_button, &set1_price_down_button, &menu->page1},
                     {&set2_price_up_button, &set2_price_down_button, &menu->page2}};
        for (const auto& s : sets) {
            if (const float up = price_step(*s.up); up != 0.0f) {
                s.set->price_total += up;
                return 1;
            }
            if (const float down = price_step(*s.down); down != 0.0f) {
                s.set->price_total -= down;
                return 1;
            }
        }
    }
    // 17. A double click on a section's title.
    if (left_page > 0) {
        for (int32_t s = 1; s <= 17; ++s) {
            const FdMenuSection& sec = sections[s];
            const bool left =
                sec.first_page >= left_page && sec.last_page <= left_page + 1 &&
                input_device.is_double_pressed_in_area(cx - 248, y0 + 75, cx, y0 + 105, BUTTON_LEFT);
            const bool right =
                sec.first_page == left_page + 1 &&
                input_device.is_double_pressed_in_area(cx, y0 + 75, cx + 272, y0 + 105, BUTTON_LEFT);
            if (!left && !right) continue;
            // Sections 1 to 5 open the recipe window on category s - 1, so section 3 gives
            // category 2. Sections 16 and 17 open the beverage panel, and those between only use
            // up the click.
            if (s <= 5) {
                close_popups();
                close_sub_windows();
                close();
                // No recipe is chosen and the category is set before the window opens, so it can
                // start from the section that was clicked.
                recipe_menu_interface.current_recipe = -1;
                recipe_menu_interface.current_category = s - 1;
                recipe_menu_interface.open_for_current_firm();
                recipe_menu_interface.is_open = 1;
            } else if (s >= 16) {
                beverage_panel.mode = 0;
                beverage_panel.open();
            }
            return 1;
        }
    }
    if (consumed) return 1;
    // 18. A right click outside the price buttons drops the selection and the pickers.
    if (input_device.is_pressed_in_area(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1,
                                        BUTTON_RIGHT)) {
        // A right press on a price button asks for a step in price, so it must not drop the
        // selection that keeps the button on the screen.
        bool on_price = false;
        for (const Button* b :
             {&set1_price_up_button, &set1_price_down_button, &set2_price_up_button, &set2_price_down_button})
            on_price |= right_press_on(*b);
        // Lines of a set have no price buttons of their own in use, so only the kinds up to
        // BEVERAGE are tested here; the sets' buttons are covered by the loop above.
        if (FdMenuLine* line = selected_line(); line && line->kind <= FdMenuLine::BEVERAGE)
            on_price |= right_press_on(line->price_up_button) || right_press_on(line->price_down_button);
        if (!on_price) {
            close_popups();
            clear_selection();
            title_button.pressed = text_button.pressed = background_button.pressed = 0;
        }
        return 1;
    }
    // 19. A double click anywhere is the book's; any other click reaches the city.
    return input_device.is_double_pressed_in_area(0, 0, cur_display_mode.width - 1,
                                                  cur_display_mode.height - 1, BUTTON_LEFT)
               ? 1
               : 0;
}
