// The restaurant's steps that its menu, hours, ratings, demand and periodic accounts carry
// out, each recorded as it runs.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "interior/FloorArray.h"

void Firm::choose_default_uniforms() {
    call_log.add("Firm::choose_default_uniforms(%d)", recno);
}
void Firm::release_walkers(int32_t all) {
    call_log.add("Firm::release_walkers(%d, %d)", recno, all);
}
void Firm::process_operation_hours() {
    call_log.add("Firm::process_operation_hours(%d)", recno);
}
void Firm::pay_performers(int32_t n) {
    call_log.add("Firm::pay_performers(%d, %d)", recno, n);
}
float Firm::get_daily_maintenance() const {
    call_log.add("Firm::get_daily_maintenance(%d)", recno);
    return 0;
}
void Firm::update_spending_stats() {
    call_log.add("Firm::update_spending_stats(%d)", recno);
}
void Firm::update_courses_stats() {
    call_log.add("Firm::update_courses_stats(%d)", recno);
}
void Firm::new_day(int32_t days) {
    call_log.add("Firm::new_day(%d, %d)", recno, days);
}
void Firm::new_month() {
    call_log.add("Firm::new_month(%d)", recno);
}
void Firm::new_year() {
    call_log.add("Firm::new_year(%d)", recno);
}

// The restaurant starts closed: the opening-hours step opens it.
void Firm::close_down() {
    call_log.add("Firm::close_down(%d)", recno);
    opening_state = 2;
}
