#include "screens/build/BuilRrIn.h"

#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "view/CityView.h"

int32_t BuilRrIn::init() {
    source_step = 0;
    close_time = 0;
    return 1;
}

void BuilRrIn::open() {
    reopening = building_resturant_independent_panel.reopening;
    visible = 1;
    drawn = 0;
}

void BuilRrIn::close() {
    close_time = sys.frame_time_ms;
    visible = 0;
    drawn = 0;
}

void BuilRrIn::update() {
    if (city_view.get_selected_firm()) close();
}

void BuilRrIn::back() {
    close();
    if (source_step == FROM_FRANCHISE) {
        building_resturant_franchise_panel.reset_selection();
        building_resturant_franchise_panel.open();
    } else {
        building_resturant_independent_panel.open();
    }
}

// Escape is the step's close: the wizard ends.
int32_t BuilRrIn::detect(uint8_t already_handled) {
    if (!visible || already_handled || input_device.event_char != 27) return 0;
    close();
    building_resturant_building_detail_panel.clear_lot_selection();
    return 1;
}
