/*
 * Turns the building or plot a restaurant goes on into a set of allowed sizes, and keeps the size
 * and floor buttons in step with the choice. The set_site calls find the site and pass it to
 * take_site, which derives the limits; apply_sizes enables the buttons and choose_size presses one
 * and stores its footprint. Clicks reach choose_size and choose_floors through
 * detect_site_buttons. close_panel and update_panel share close_time, where 0 means that no
 * texture release is pending.
 */
#include "screens/build/WizardSite.h"

#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/WizardLook.h"
#include "shell/Sys.h"
#include "ui/Widget.h"
#include "view/CityView.h"

// A null result is a normal case: take_site then works from the stored footprint.
Occupier* wizard_building_site(uint8_t reopening, uint16_t reopen_firm) {
    Occupier* o = reopening ? occupier_array.get(reopen_firm)
                            : building_resturant_building_detail_panel.selected_building();
    return o && o->as_building() ? o : nullptr;
}

Occupier* wizard_lot_site() {
    return building_resturant_building_detail_panel.selected_lot();
}

Occupier* wizard_firm_site(uint16_t reopen_firm) {
    Occupier* o = occupier_array.get(reopen_firm);
    return o && o->as_building() ? o : nullptr;
}

// Width decides first, and narrower sites are judged by height. A 4 by 3 site enables all three
// sizes, 3 by 3 leaves out 4x3, and 3 by 2 leaves just 3x2. The flags follow the SizeChoice
// numbers, so 3x3 comes before 3x2.
SiteSizes WizardSite::sizes_for(int32_t width, int32_t height) {
    if (width >= 4) return {{1, 1, 1}, SIZE_4X3};
    if (height >= 3) return {{1, 1, 0}, SIZE_3X3};
    return {{0, 1, 0}, SIZE_3X2};
}

void WizardSite::footprint(uint8_t choice, uint8_t& width, uint8_t& height) {
    switch (choice) {
    case SIZE_3X2:
        width = 3, height = 2;
        break;
    case SIZE_4X3:
        width = 4, height = 3;
        break;
    default:
        width = 3, height = 3;
        break;
    }
}

void WizardSite::apply_sizes(const SiteSizes& s) {
    for (int32_t k = 0; k < 3; ++k)
        size_buttons[k].head.enabled = s.enabled[k];
    choose_size(s.choice);
}

// Works from the footprint that choose_size stored. Sizes map back to themselves, 3x3 to (3, 3)
// and again to SIZE_3X3, so the pressed choice survives.
void WizardSite::limit_sizes() {
    apply_sizes(sizes_for(site_width, site_height));
}

// The site's own size is only the limit: what is built, and priced, is the pressed size's
// footprint, so the site's own size never reaches the founding.
void WizardSite::take_site(Occupier* o) {
    // One row comes off the height: a site 3 wide and 4 high counts as 3 by 3, and one 3 high
    // counts as 3 by 2.
    if (o)
        apply_sizes(sizes_for(o->get_width(), o->get_height() - 1));
    else
        limit_sizes();
}

void WizardSite::set_site_from_building() {
    take_site(wizard_building_site(reopening, reopen_firm));
}

// Enables both floor buttons, which the building and firm variants leave as they are.
void WizardSite::set_site_from_lot() {
    for (Button& b : floor_buttons)
        b.head.enabled = 1;
    for (Button& b : size_buttons)
        b.head.enabled = 1;
    take_site(wizard_lot_site());
}

void WizardSite::set_site_from_firm() {
    take_site(wizard_firm_site(reopen_firm));
}

// A number above SIZE_4X3 changes nothing. Otherwise choice, footprint and pressed button change
// together, so they cannot disagree.
void WizardSite::choose_size(uint8_t choice) {
    if (choice > SIZE_4X3) return;
    size_choice = choice;
    footprint(choice, site_width, site_height);
    for (int32_t k = 0; k < 3; ++k)
        size_buttons[k].pressed = k == choice ? 1 : 0;
}

void WizardSite::choose_floors(uint8_t choice) {
    floor_choice = choice ? 1 : 0;
    floor_buttons[0].pressed = floor_choice == 0;
    floor_buttons[1].pressed = floor_choice == 1;
}

// The footprint is not filled in here; it comes with the next choose_size, for example through a
// set_site call.
void WizardSite::init_site_buttons(BmpRes* set, const wizard_look::ButtonLook (&floors)[2],
                                   const wizard_look::ButtonLook (&sizes)[3]) {
    size_choice = SIZE_3X3;
    floor_choice = 1;
    for (int32_t f = 0; f < 2; ++f)
        wizard_look::init_button(floor_buttons[f], floors[f], set, f == floor_choice);
    for (int32_t s = 0; s < 3; ++s)
        wizard_look::init_button(size_buttons[s], sizes[s], set, s == size_choice);
}

void WizardSite::deinit_site_buttons() {
    for (Button& b : floor_buttons)
        b.deinit();
    for (Button& b : size_buttons)
        b.deinit();
}

void WizardSite::disp_site_buttons(uint8_t layer) {
    for (Button& b : floor_buttons)
        b.disp(layer);
    for (Button& b : size_buttons)
        b.disp(layer);
}

// The array index is the choice number, so button order must follow SizeChoice. The choose calls
// rewrite the pressed state of the whole group, leaving one button pressed whatever the click did
// to it.
int32_t WizardSite::detect_site_buttons() {
    for (int32_t f = 0; f < 2; ++f)
        if (floor_buttons[f].detect()) {
            choose_floors(uint8_t(f));
            return 1;
        }
    for (int32_t s = 0; s < 3; ++s)
        if (size_buttons[s].detect()) {
            choose_size(uint8_t(s));
            return 1;
        }
    return 0;
}

void WizardSite::close_panel(Widget& panel) {
    close_time = sys.frame_time_ms;
    panel_texture.closed(close_time);
    panel.visible = 0;
    panel.drawn = 0;
}

// Reports that the step should close but does not close it; the caller has to act on the result.
// Without a selected firm the result is false.
bool WizardSite::update_panel(const Widget& panel) {
    if (!panel.visible && close_time && panel_texture.update(false, sys.frame_time_ms, TEXTURE_DELAY))
        close_time = 0;
    const Firm* selected = city_view.get_selected_firm();
    return selected && !(reopening && selected->recno == reopen_firm);
}
