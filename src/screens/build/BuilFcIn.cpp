#include "screens/build/BuilFcIn.h"

#include "interior/Occupier.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "view/CityView.h"

int32_t BuilFcIn::init() {
    size_choice = BuilIpIn::SIZE_3X3;
    floor_choice = 1;
    selected_franchise_row = -1;
    franchise_row_count = 0;
    close_time = 0;
    return 1;
}

void BuilFcIn::open() {
    reopening = building_resturant_independent_panel.reopening;
    visible = 1;
    drawn = 0;
}

void BuilFcIn::close() {
    close_time = sys.frame_time_ms;
    visible = 0;
    drawn = 0;
}

void BuilFcIn::update() {
    if (city_view.get_selected_firm()) close();
}

// Escape is the step's close: the wizard ends.
int32_t BuilFcIn::detect(uint8_t already_handled) {
    if (!visible || already_handled || input_device.event_char != 27) return 0;
    close();
    building_resturant_building_detail_panel.clear_lot_selection();
    reset_selection();
    return 1;
}

// The same limits as the independent step's; the footprint is the chosen size's.
void BuilFcIn::take_site(Occupier* o) {
    const SiteSizes s = o ? BuilIpIn::sizes_for(o->get_width(), o->get_height() - 1)
                          : BuilIpIn::sizes_for(site_width, site_height);
    size_choice = s.choice;
    BuilIpIn::footprint(size_choice, site_width, site_height);
}

void BuilFcIn::limit_sizes() {
    take_site(nullptr);
}

void BuilFcIn::set_site_from_building() {
    take_site(wizard_building_site(reopening, reopen_firm));
}

void BuilFcIn::set_site_from_lot() {
    take_site(wizard_lot_site());
}

void BuilFcIn::set_site_from_firm() {
    take_site(wizard_firm_site(reopen_firm));
}
