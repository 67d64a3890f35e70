/*
 * Keeps the restaurant list and shares out its work. Positions count from 1 and resolve through
 * `get_firm`, which gives null for an entry whose occupier is gone, so the calendar loops and the
 * name search test each result before using it. `process` alone keeps its place between calls, in
 * `process_cursor`.
 */
#include "firm/FirmArray.h"

#include "firm/Firm.h"
#include "game/GameTime.h"
#include "view/CityView.h"

// The entry is matched by resolving its recno, so the firm must still be in `occupier_array` when
// this runs; otherwise nothing matches and the entry stays.
void FirmArray::del(const Firm* firm) {
    for (int32_t i = size(); i >= 1; --i)
        if (get_firm(i) == firm) {
            firm_recnos.erase(firm_recnos.begin() + (i - 1));
            return;
        }
}

void FirmArray::process() {
    const int32_t count = size();
    if (count == 0) return;
    Firm* selected = city_view.get_selected_firm();
    bool selected_done = false;
    for (int32_t budget = FIRMS_PER_TICK, done = 0; budget > 0; --budget, ++done) {
        // The cursor wraps before each use, which also covers a list that has shrunk since the
        // last tick. With 120 firms, three ticks handle 1-50, 51-100, then 101-120 and 1-30.
        if (process_cursor > count) process_cursor = 1;
        // With fewer than 50 firms, this keeps any from having two turns in one tick.
        if (done >= count) break;
        Firm* firm = get_firm(process_cursor);
        if (firm) firm->process();
        if (selected && selected == firm) selected_done = true;
        ++process_cursor;
    }
    if (!selected_done && selected) selected->process();
}

void FirmArray::new_day(int32_t days) {
    for (int32_t i = size(); i >= 1; --i)
        if (Firm* firm = get_firm(i)) firm->new_day(days);
}

void FirmArray::new_month() {
    for (int32_t i = size(); i >= 1; --i)
        if (Firm* firm = get_firm(i)) firm->new_month();
}

void FirmArray::new_year() {
    for (int32_t i = size(); i >= 1; --i)
        if (Firm* firm = get_firm(i)) firm->new_year();
}

Firm* FirmArray::find_by_restaurant_name(int32_t name_id) const {
    if (name_id <= 0) return nullptr;
    for (int32_t i = size(); i >= 1; --i)
        if (Firm* firm = get_firm(i); firm && firm->name_id == name_id) return firm;
    return nullptr;
}

void FirmArray::get_player_restaurant_hours(std::vector<RestaurantHours>& out) const {
    each_city_firm([&out](const Firm* firm) {
        if (!firm->is_ai_firm()) out.push_back({firm->opening_time, firm->closing_time, firm->opening_state});
    });
}
