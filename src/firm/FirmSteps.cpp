// The restaurant's steps that its menu, hours, ratings, demand and periodic accounts carry
// out, each recorded as it runs.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "interior/FloorArray.h"

void Firm::choose_default_uniforms() {
    call_log.add("Firm::choose_default_uniforms(%d)", recno);
}
void Firm::calc_service_rating() {
    call_log.add("Firm::calc_service_rating(%d)", recno);
}
void Firm::calc_environment_rating() {
    call_log.add("Firm::calc_environment_rating(%d)", recno);
}
void Firm::calc_price_rating() {
    call_log.add("Firm::calc_price_rating(%d)", recno);
}
float Firm::add_food_sample(float rating, bool tentative) {
    call_log.add("Firm::add_food_sample(%d, %.1f, %d)", recno, double(rating), tentative ? 1 : 0);
    return 0;
}
int8_t Firm::calc_exclusivity_rating() {
    call_log.add("Firm::calc_exclusivity_rating(%d)", recno);
    return 0;
}
void Firm::rate_dish(FoodMenuDish* dish, int16_t rating, float price, bool in_set_menu, bool update_ranks) {
    call_log.add("Firm::rate_dish(%d, %d, %d, %.2f, %d, %d)", recno, dish ? dish->recipe : 0, rating,
                 double(price), in_set_menu ? 1 : 0, update_ranks ? 1 : 0);
}
void Firm::rate_beverage(FoodMenuBeverage* beverage, float price, bool in_set_menu) {
    call_log.add("Firm::rate_beverage(%d, %d, %.2f, %d)", recno, beverage ? beverage->beverage : 0,
                 double(price), in_set_menu ? 1 : 0);
}
void Firm::calc_firm_rating() {
    call_log.add("Firm::calc_firm_rating(%d)", recno);
}
void Firm::calc_performance_rating() {
    call_log.add("Firm::calc_performance_rating(%d)", recno);
}
void Firm::release_demand() {
    call_log.add("Firm::release_demand(%d)", recno);
}
void Firm::release_walkers(int32_t all) {
    call_log.add("Firm::release_walkers(%d, %d)", recno, all);
}
void Firm::store_satisfaction() {
    call_log.add("Firm::store_satisfaction(%d)", recno);
}
void Firm::update_attraction() {
    call_log.add("Firm::update_attraction(%d)", recno);
}
void Firm::process_operation_hours() {
    call_log.add("Firm::process_operation_hours(%d)", recno);
}
void Firm::sample_seat_use() {
    call_log.add("Firm::sample_seat_use(%d)", recno);
}
void Firm::calc_profit_rate() {
    call_log.add("Firm::calc_profit_rate(%d)", recno);
}
void Firm::exchange_demand() {
    call_log.add("Firm::exchange_demand(%d)", recno);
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
void Firm::update_occupancy_stats() {
    call_log.add("Firm::update_occupancy_stats(%d)", recno);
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
