/*
 * Ties a slider, a drop-down list and an on/off pair to the stored input options. `init` sets
 * ranges and entries, `enter` fills the controls through `reload`, and `detect` works on the
 * controls alone, so this page writes nothing to `game_option` before `apply`. The count tests let
 * the page work when it is given no slider or list.
 */
#include "screens/front/GameOptionInput.h"

#include "screens/front/OptionsSlider.h"
#include "shell/GameOption.h"
#include "tables/T_GAMEOP.h"

#include <algorithm>

void GameOptionInput::init(int32_t button_total, int32_t list_total, int32_t slider_total) {
    OptionsTabPage::init(button_total, list_total, slider_total);
    if (list_count > 0) {
        DropDownList& help_list = lists[0];
        help_list.set_items(HELP_LEVELS);
        const char* texts[HELP_LEVELS] = {option_text(23), option_text(24), option_text(25)};
        for (int32_t i = 0; i < HELP_LEVELS; ++i) {
            help_list.set_item_text(i, texts[i]);
            help_list.set_item_value(i, int16_t(i));
        }
        help_list.list_width = 126;
        help_list.row_height = 14;
    }
    if (slider_count > 0) {
        OptionsSlider::init(sliders[0], 0, 0);
        sliders[0].set_range(0, SPEED_MAX, 0);
    }
    make_pair(PAGE_TURN_PAIR);
}

void GameOptionInput::enter() {
    // While `loaded` stays set, coming back to the page keeps picks not yet applied instead of
    // reading the stored options over them.
    if (loaded) return;
    reload();
    loaded = 1;
}

int32_t GameOptionInput::mouse_speed_for(int32_t position) {
    // Takes off the offset that `reload` adds: position 9 gives 7, and a stored 7 shows at 9
    // again. Positions 0 to 2 share speed 1 with position 3, and speed 1 is shown at 3 by the next
    // `reload`.
    return std::max(1, position - 2);
}

int32_t GameOptionInput::detect(int32_t key) {
    int32_t which = -1;
    int16_t choice = -1, before = -1;
    if (DropDownList::detect_all(lists.get(), list_count, key, &which, &choice, &before)) return 1;
    if (detect_pairs() >= 0) return 1;
    // The slider's own result is dropped, so a drag still returns 0 to the caller.
    if (slider_count > 0) sliders[0].detect();
    return 0;
}

void GameOptionInput::disp(uint8_t layer) {
    disp_pairs(layer);
    if (slider_count > 0) sliders[0].disp(layer);
    if (layer & 4) DropDownList::disp_all(lists.get(), list_count);
    if (layer & 1) {
        divider(667);
        underline(34, 221, 96);
    }
    if (layer & 4) {
        heading(50, 83, t_gameop.gmoptiin_20());
        label(34, 110, t_gameop.gmoptiin_21());
        label(34, 145, t_gameop.gmoptiin_22());
        label(34, PAGE_TURN_Y + 2, t_gameop.gmoptiin_2());
    }
}

void GameOptionInput::apply(uint8_t) {
    if (slider_count > 0) game_option.set_mouse_speed(mouse_speed_for(sliders[0].position));
    // No entry selected (a stored level out of range): the stored level stays.
    if (list_count > 0 && lists[0].selected_item()) game_option.help_level = uint8_t(lists[0].selected);
    if (button_count > 0) game_option.page_turn = pair_on(PAGE_TURN_PAIR);
    game_option.apply();
    game_option.save();
}

void GameOptionInput::reload() {
    if (slider_count > 0) sliders[0].set_position(game_option.mouse_speed + 2);
    // With -1 the list has no selected item, which is how `apply` knows to keep the stored level.
    // Entries run from 0 to 2, so level 3 is already out of range.
    if (list_count > 0)
        lists[0].selected = game_option.help_level < HELP_LEVELS ? int16_t(game_option.help_level) : int16_t(-1);
    set_pair(PAGE_TURN_PAIR, game_option.page_turn != 0);
}

void GameOptionInput::move() {
    const int32_t x = left(), y = top();
    if (list_count > 0)
        lists[0].place(int16_t(x + 310), int16_t(y + 141), int16_t(x + 459), int16_t(y + 160));
    // Only the track moves: setting the range again would put the slider back to 0, and an OK
    // after the dialog was laid out anew would then store the slowest mouse speed.
    if (slider_count > 0) sliders[0].move(int16_t(x + 310), int16_t(y + 108), -1, -1);
    place_pair(PAGE_TURN_PAIR, PAGE_TURN_Y);
}
