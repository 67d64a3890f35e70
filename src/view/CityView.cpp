#include "view/CityView.h"

#include "core/CallLog.h"
#include "game/GameEventSys.h"
#include "game/Help.h"
#include "game/MessageQueue.h"

void CityView::refresh(int32_t) {}

void CityView::process() {}

void CityView::process_world() {
    call_log.add("CityView::process_world()");
    message_queue.process();
}

// The interface passes: the help box is decided in each and drawn in the second and the last.
void CityView::render_ordered() {
    for (int32_t layer : {1, 2, 4})
        help.disp(layer);
}

void CityView::render() {}

void CityView::pre_render() {
    call_log.add("CityView::pre_render()");
}

void CityView::activate() {
    call_log.add("CityView::activate()");
    message_queue.enable();
    game_event_sys.enable();
}

void CityView::deactivate(int32_t flag_1, int32_t flag_2) {
    call_log.add("CityView::deactivate(%d, %d)", flag_1, flag_2);
    message_queue.disable();
    game_event_sys.clear();
}

void CityView::close_panels(int32_t flag_1, int32_t flag_2, int32_t flag_3) {
    call_log.add("CityView::close_panels(%d, %d, %d)", flag_1, flag_2, flag_3);
}

void CityView::save_state_for_place() {
    call_log.add("CityView::save_state_for_place()");
}

int32_t CityView::restore_state_from_place() {
    call_log.add("CityView::restore_state_from_place()");
    return restore_result;
}

void CityView::set_city(City* city) {
    call_log.add("CityView::set_city(%s)", city ? "city" : "none");
}

void CityView::set_default_camera() {
    call_log.add("CityView::set_default_camera()");
}

void CityView::reselect_city() {
    call_log.add("CityView::reselect_city()");
}

void CityView::frame_restaurant(const char* name) {
    call_log.add("CityView::frame_restaurant(%s)", name);
}
