// What a seated customer does while it waits (talk, drinks, toasts, gadgets, a celebration)
// and its restroom visit. None of the activities is offered yet: the choice chooses nothing,
// and the table-talk, restroom and celebration tasks end at once, failed, so the meal goes
// on either way.
#include "people/UnitCustomer.h"

bool UnitCustomer::choose_table_activity(int32_t candidates) {
    call_log.add("UnitCustomer::choose_table_activity(%d, %d)", recno, candidates);
    return false;
}

int32_t UnitCustomer::get_activity_weight(int32_t n) const {
    call_log.add("UnitCustomer::get_activity_weight(%d, %d)", recno, n);
    return 0;
}

bool UnitCustomer::start_food_wait_complaint() {
    call_log.add("UnitCustomer::start_food_wait_complaint(%d)", recno);
    return false;
}

void UnitCustomer::sit_talk_process() {
    call_log.add("UnitCustomer::sit_talk_process(%d)", recno);
    finish_task(0);
}

void UnitCustomer::restroom_process() {
    call_log.add("UnitCustomer::restroom_process(%d)", recno);
    finish_task(0);
}

void UnitCustomer::celebrate_process() {
    call_log.add("UnitCustomer::celebrate_process(%d)", recno);
    finish_task(0);
}
