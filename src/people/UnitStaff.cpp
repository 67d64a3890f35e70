// The staff base: binding to the staff record, the periodic step (wages, morale drift, skill
// growth), the morale rules the restaurant applies and the look variant's poses.
#include "people/UnitStaff.h"

#include "core/DateInfo.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Occupier.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/MysItRes.h"
#include "mesh/AnimDef.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "tables/AnimationRes.h"
#include "tables/StaffConstants.h"
#include "tables/StaffRes.h"
#include "tables/TuningValue.h"
#include "unit/UnitAction.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <vector>

namespace {
// Pose codes of the look variants: the three men's idles, the two women's, the women's walk.
constexpr int16_t POSE_IDLE_FIRST_MALE = 1, POSE_IDLE_FIRST_FEMALE = 4, POSE_WALK_FEMALE = 12;
// Opening states in which staff work: open, and closing while the last guests finish.
constexpr int32_t FIRM_OPEN = 0, FIRM_CLOSING = 3;

float clamp_0_100(float v) {
    return std::clamp(v, 0.0f, 100.0f);
}
} // namespace

const char* UnitStaff::pose_anim_name(int32_t code) {
    // Codes 1 to 3 are men's idles and 4 and 5 women's. Null means that the code is not one of the
    // look variants' poses.
    switch (code) {
    case 1:
        return "Server_IdleA";
    case 2:
        return "Server_IdleB";
    case 3:
        return "Server_IdleC";
    case 4:
        return "Server_IdleD";
    case 5:
        return "Server_IdleE";
    case POSE_WALK_FEMALE:
        return "Walk_female";
    default:
        return nullptr;
    }
}

// ---- the staff record ----

void UnitStaff::init_staff(int32_t id) {
    const StaffInfo* rec = staff_res.get_staff(id);
    // With number 0 or an unknown record nothing is changed, so the member stays as it was.
    if (!id || !rec) return;
    const StaffConstants& k = staff_constants;
    staff_id = id;
    age = rec->age;
    salary = rec->salary;
    // The starting morale lies evenly to either side of the base: base 60 with a spread of 10
    // gives 50 to 70. Morale and its target begin equal, so there is no drift until something
    // moves the target.
    const int32_t spread = misc.random(int32_t(k.base_morale_spread) + 1);
    const int32_t sign = misc.random(2) == 1 ? 1 : -1;
    morale = target_morale = float(int32_t(k.base_morale) + spread * sign);
    // A personal sensitivity that scales most of the morale changes below; a higher factor makes
    // both gains and losses larger.
    morale_factor = misc.random_float(k.sensitivity_low, k.sensitivity_high);
    skill = float(rec->skill);
    popularity = int8_t(uint8_t(rec->reputation & 0xFF));
    grade = rec->instinct;
    hire_date = game_time.day_no;
    // Must stay within the ranges `update_pose` accepts: 1 to 3 for men, 1 or 2 otherwise.
    look_variant = uint8_t(1 + misc.random(rec->sex == 'M' ? 3 : 2));
}

const StaffInfo* UnitStaff::get_staff_info() const {
    return staff_res.get_staff(staff_id);
}

const char* UnitStaff::get_full_name() const {
    const StaffInfo* rec = get_staff_info();
    // An unbound member gives an empty name, not null, so callers can print it directly.
    return rec ? rec->full_name : "";
}

char UnitStaff::get_sex_code() const {
    const StaffInfo* rec = get_staff_info();
    return rec ? rec->sex : 0;
}

int32_t UnitStaff::get_age(bool effective) const {
    if (!effective) return age;
    // Counts calendar years, not full years served: someone hired in December at 35 is 36 in
    // January.
    const int32_t years = date_info.day_to_part(game_time.day_no, 'Y') - date_info.day_to_part(hire_date, 'Y');
    // The upper limit is raised for a record older than 99, which keeps the clamp's bounds in
    // order and stops the age from falling below the record's.
    const int32_t top = age > 99 ? age : 99;
    return std::clamp(age + years, int32_t(age), top);
}

float UnitStaff::get_morale(bool effective) const {
    if (!effective) return morale;
    // Pay sets a floor under the effective morale: a salary of 4500 gives at least 45, whatever
    // the stored morale is. The stored value itself is not changed.
    const float floor = clamp_0_100(float(salary) / 100.0f);
    const float kept = morale; // a copy: std::clamp binds references, and the record is packed
    return std::clamp(kept, floor, 100.0f);
}

float UnitStaff::get_target_morale(bool clamped) const {
    // The stored target can leave 0 to 100, since some of the changes below are added without a
    // limit; callers that need the range ask for it.
    return clamped ? clamp_0_100(target_morale) : target_morale;
}

void UnitStaff::set_popularity(int8_t value) {
    popularity = int8_t(value < 0 ? 0 : value > 100 ? 100 : value);
    // A chef who holds a place in the ranking makes its order stale, so it is flagged for sorting.
    if (pop_rank.get_chef_position(recno)) pop_rank.chefs_unsorted = 1;
}

// ---- periodic step ----

float UnitStaff::limit_morale_change(float delta) const {
    // Trims a change so that the target stops at 0 or 100: from 95, +10 becomes +5, and from 3, -8
    // becomes -3. A target already past the end it is moving towards gets 0; it is not pulled
    // back.
    if (delta < 0 && target_morale + delta < 0) return target_morale > 0 ? -target_morale : 0.0f;
    if (delta > 0 && target_morale + delta > 100) return 100 - target_morale > 0 ? 100 - target_morale : 0.0f;
    return delta;
}

void UnitStaff::process_wages() {
    const Firm* f = get_firm();
    if (!f || (f->opening_state != FIRM_OPEN && f->opening_state != FIRM_CLOSING)) return;
    const float interval = staff_constants.update_minutes;
    // Work is done once per interval; calls in between leave everything as it is.
    if (game_time.get_elapsed_minutes(last_update_time) < interval) return;
    last_update_time = game_time.minutes;
    // Pays for one interval, however much time has really passed since the last step. A salary of
    // 2200 and an interval of 30 minutes add 2200 x 30 / 60 / 11 = 100.
    if (salary > 0) wages_due += float(salary) * interval / 60.0f / 11.0f;
    // While the restaurant is closing, wages still add up but morale and skill stand still.
    if (f->opening_state == FIRM_CLOSING) return;
    // Special chefs are paid like the others but take no part in morale drift or skill growth.
    if (const UnitChef* chef = as_chef(); chef && chef->is_special_chef()) return;
    // Morale moves first, because `grow_skill` reads the new value.
    approach_morale();
    grow_skill();
}

void UnitStaff::approach_morale() {
    const float diff = morale - target_morale;
    const float interval = staff_constants.update_minutes;
    if (diff > 0) {
        const float step = staff_constants.morale_fall_limit * interval;
        // Falling and rising have separate speeds. With a limit of 0.2 a minute and a 10-minute
        // interval the step is 2, so morale 60 with target 50 becomes 58. Within one step of the
        // target it lands exactly on it and does not swing around it.
        morale = diff <= step ? target_morale : morale - step;
    } else if (diff < 0) {
        const float step = staff_constants.morale_rise_limit * interval;
        morale = -diff <= step ? target_morale : morale + step;
    }
}

void UnitStaff::grow_skill() {
    // Growth uses the effective morale, so a good salary can keep skill rising even when the
    // stored morale is low.
    const float m = get_morale(true);
    const float floor = float(staff_constants.skill_morale_floor);
    // Only the part above the floor counts: morale 80, floor 50, 10 minutes and a divisor of 1000
    // add 0.3. A divisor of 0 turns growth off.
    if (m > floor && staff_constants.skill_divisor != 0)
        skill += (m - floor) * staff_constants.update_minutes / staff_constants.skill_divisor;
    skill = clamp_0_100(skill);
}

void UnitStaff::apply_salary_change(int32_t new_salary) {
    // Compares with the salary still in force and does not store the new one, so it has to be
    // called before `salary` is overwritten.
    if (new_salary == salary) return;
    if (new_salary == 0) {
        // Pay of nothing drops only the target; morale then sinks towards it at the usual speed.
        target_morale = 0;
        return;
    }
    const int32_t d = new_salary - salary;
    // The difference is a whole number and not 0 here, so anything below 1 is a cut.
    const float step = d >= 1 ? staff_constants.salary_raise_step : staff_constants.salary_cut_step;
    const float x = float(d) * step * morale_factor;
    // Unlike the gradual influences, a pay change moves morale at once along with its target. A
    // raise of 100 with a step of 0.02 and a factor of 1.5 adds 3 to both.
    morale += x;
    target_morale += x;
}

float UnitStaff::profit_morale_bound() {
    // Read on the first call and shared by all staff from then on; a later change to the tuning
    // value is not seen.
    static const float bound = tuning_real("STAFFATT", "MMORAPRO");
    return bound;
}

float UnitStaff::profit_morale_rate() {
    static const float rate = tuning_real("STAFFATT", "MORAPROR");
    return rate;
}

void UnitStaff::apply_work_hours_morale() {
    const Firm* f = get_firm();
    if (!f) return;
    const float h = f->get_open_hours();
    const float threshold = float(staff_constants.long_day_hours);
    // Only the hours beyond the threshold count: 12 hours open against a threshold of 10 apply the
    // step twice, scaled by the member's sensitivity.
    if (h > threshold)
        target_morale += limit_morale_change((h - threshold) * float(staff_constants.long_day_step) * morale_factor);
}

void UnitStaff::apply_profit_morale(float profit) {
    const float bound = profit_morale_bound();
    // The bound limits the size of a single change, not the resulting target, and the personal
    // factor plays no part. The bound must not be negative, as the clamp needs its lower end below
    // its upper one.
    target_morale += std::clamp(profit * profit_morale_rate(), -bound, bound);
}

int16_t UnitStaff::get_performance(int16_t value) const {
    // A divisor of 0 counts as 1, which avoids dividing by zero.
    const float divisor = staff_constants.performance_divisor ? float(staff_constants.performance_divisor) : 1.0f;
    // With morale 80, divisor 2, offset 50 and a value of 60 this is (40 + 50) x 60 / 100 = 54.
    // The fraction is cut off before the result is held to 0 to 100.
    const float v = (get_morale(true) / divisor + float(staff_constants.performance_offset)) * float(value) / 100.0f;
    return int16_t(std::clamp(int32_t(v), 0, 100));
}

int32_t UnitStaff::get_work_room() {
    bool chef_room = false;
    if (unit_type == Unit::TYPE_CHEF || unit_type == 3)
        chef_room = true;
    else if (unit_type != TYPE_PORTER)
        return 0;
    // Rooms of kind 1 suit everyone who gets this far; kind 4 is open only to the unit types that
    // set `chef_room`.
    const auto allowed = [&](const Room* r) { return r && (r->kind == 1 || (chef_room && r->kind == 4)); };
    // A suitable room the member is already in is kept. The random choice further down is made
    // afresh on each call, so without this the answer could change while he works.
    if (const Floor* floor = get_floor(); floor && room_recno)
        if (const Room* r = floor->get_room(room_recno); allowed(r)) return r->recno;
    const Firm* f = get_firm();
    if (!f) return 0;
    // Outside every room of the kinds, a chef goes back to a kitchen while the restaurant has
    // one: a room of the other kind (a patio) holds no stove, so a chef who took it for his room
    // strolled there between dishes, far from the appliances, and the dishes he finished named it
    // as the room their servers take them from, which has no counter.
    std::vector<int32_t> found, kitchens;
    for (int32_t n = 1; n <= f->rooms.count; ++n)
        if (const Room* r = room_array.get(f->get_room(n)); allowed(r)) {
            found.push_back(r->recno);
            if (r->kind == 1) kitchens.push_back(r->recno);
        }
    // The wider list is used only when the restaurant has no room of kind 1. For a porter both
    // lists are the same.
    const std::vector<int32_t>& pool = kitchens.empty() ? found : kitchens;
    if (pool.empty()) return 0;
    return pool[size_t(misc.random(int32_t(pool.size())))];
}

bool UnitStaff::can_use_mysterious_item(int32_t item_id) {
    const MysteriousItem* item = mysterious_item_res.get(item_id);
    if (!item) return false;
    // An item for all staff needs a restaurant to act on; one for a single member is decided by
    // whether he is a chef. Any other value in either field refuses the item.
    if (item->all_staff == 1) return get_firm() != nullptr;
    if (item->all_staff != 0) return false;
    switch (item->target_kind) {
    case 0:
        return true;
    case 1:
        return as_chef() != nullptr;
    case 2:
        return as_chef() == nullptr;
    default:
        return false;
    }
}

// ---- circumstantial adjustments ----

float UnitStaff::peak_factor() {
    const float now = game_time.minutes;
    const MealWindow& lunch = GameTime::meal_windows[GameTime::LUNCH_2];
    const MealWindow& dinner = GameTime::meal_windows[GameTime::DINNER_2];
    // The start of a window belongs to it and the end does not: for a window from 720 to 840,
    // minute 720 is peak and 840 is not.
    const bool peak = (now >= lunch.begin && now < lunch.end) || (now >= dinner.begin && now < dinner.end);
    return peak ? staff_constants.peak_multiplier : 1.0f;
}

void UnitStaff::apply_band_morale(float measure, float low, float high, float coefficient, bool inverted) {
    float sign = 0;
    // Values from `low` to `high`, both included, change nothing. `inverted` is for measures where
    // more is worse: 80 against a high of 70 then lowers the target. How far outside the band the
    // value lies makes no difference to the size of the change.
    if (measure > high)
        sign = inverted ? -1.0f : 1.0f;
    else if (measure < low)
        sign = inverted ? 1.0f : -1.0f;
    if (sign == 0) return;
    target_morale +=
        limit_morale_change(sign * coefficient * staff_constants.update_minutes * peak_factor() * morale_factor);
}

void UnitStaff::apply_opinion_morale() {
    const Firm* f = get_firm();
    if (!f) return;
    float sum = 0;
    for (int32_t n = 2; n <= f->get_opinion_count(); ++n) sum += float(opinion_array.get_seriousness(f->get_opinion(n)));
    const StaffConstants& k = staff_constants;
    // The seriousness of the opinions is added up, not averaged, so many small complaints weigh
    // like one grave one. The band is inverted because a high sum should lower morale.
    apply_band_morale(clamp_0_100(sum), float(k.opinion_band_low), float(k.opinion_band_high), k.opinion_step, true);
}

void UnitStaff::apply_occupancy_morale() {
    const Firm* f = get_firm();
    if (!f) return;
    int32_t seated = 0;
    for (int32_t n = 1; n <= f->floors.count; ++n) {
        const Floor* floor = f->get_floor(n);
        if (!floor) continue;
        for (int32_t i = 1; i <= int32_t(floor->items.size()); ++i) {
            Item* item = floor->get_item(i);
            if (!item || !item->as_seat()) continue;
            for (int16_t user : item->user_slots)
                if (user && unit_array.get_unit(user)) ++seated;
        }
    }
    const StaffConstants& k = staff_constants;
    apply_band_morale(float(seated), float(k.seated_band_low), float(k.seated_band_high), k.seated_step, false);
}

void UnitStaff::apply_satisfaction_morale() {
    const Firm* f = get_firm();
    if (!f) return;
    float sum = 0;
    int32_t count = 0;
    for (int32_t n = 2; n <= f->get_unit_count(); ++n)
        if (Unit* u = f->get_unit(n); u && u->as_customer()) {
            sum += u->as_customer()->get_satisfaction();
            ++count;
        }
    // With no customers there is no average to take; leaving here avoids dividing by zero and
    // keeps an empty house from counting as a dissatisfied one.
    if (!count) return;
    const StaffConstants& k = staff_constants;
    apply_band_morale(clamp_0_100(sum / float(count)), float(k.rating_band_low), float(k.rating_band_high),
                      k.rating_step, false);
}

void UnitStaff::apply_promotion_morale() {
    const StaffConstants& k = staff_constants;
    // The random part runs from 0 to one below the spread: base 5 and spread 4 give 5 to 8 before
    // the personal factor. A spread of 0 or less adds nothing.
    const int32_t spread = k.promotion_spread > 0 ? misc.random(k.promotion_spread) : 0;
    target_morale += limit_morale_change(float(k.promotion_base + spread) * morale_factor);
}

void UnitStaff::apply_chef_fame_morale() {
    const int32_t divisor = staff_constants.chef_step_divisor;
    if (!divisor) return;
    // A more popular member gains more: popularity 80 with a divisor of 20 and a factor of 1 adds
    // 4, up to the limit of 100.
    target_morale += limit_morale_change(float(popularity) * morale_factor / float(divisor));
}

void UnitStaff::apply_experience_morale() {
    target_morale += staff_constants.event_step * morale_factor;
}

float UnitStaff::get_resign_chance() const {
    return (get_morale(true) + 100.0f) / 100.0f * staff_constants.resign_chance;
}

// ---- pose ----

void UnitStaff::update_pose() {
    // Chefs keep the unit's own pose update (their unique figures).
    if (as_chef()) {
        Unit::update_pose();
        return;
    }
    // Taken before the look variant replaces the animation, so the pending fields keep the unit's
    // own one.
    pending_anim_id = anim_id;
    pending_anim_frame = anim_frame;
    pending_anim_flag = anim_flag;
    const int16_t old_id = anim_id;
    const int32_t v = look_variant;
    const bool resting = anim_id == UnitAction::WAIT || anim_id == UnitAction::IDLE;
    if (is_male()) {
        // Variant 3 gives 1 + 3 - 1 = 3, the third men's idle. Men have no walk of their own here,
        // so their walking and turning pass through unchanged.
        if (v >= 1 && v <= 3 && resting) anim_id = int16_t(POSE_IDLE_FIRST_MALE + v - 1);
    } else if ((v == 1 || v == 2) && resting) {
        // Women's variants 1 and 2 become codes 4 and 5; when they walk or turn, both variants
        // share one pose.
        anim_id = int16_t(POSE_IDLE_FIRST_FEMALE + v - 1);
    } else if (anim_id == UnitAction::WALK || anim_id == UnitAction::TURN) {
        anim_id = POSE_WALK_FEMALE;
    }
    // With no replacement the frame and flag already belong to the animation and must be left
    // alone.
    if (anim_id == old_id) return;
    int16_t subset = 0;
    if (anim_set)
        anim_frame = int16_t(anim_set->find_animation(get_action_anim_name(anim_id, ANIM_OWNER, get_actor()),
                                                      ANIM_OWNER, get_actor(), subset));
    anim_flag = uint8_t(subset);
}

// ---- the saved block ----

namespace {
#pragma pack(push, 1)
// The block and the skill progress after it, written as one record.
struct StaffSaved {
    UnitStaffData data;
    float skill_progress;
};
#pragma pack(pop)
// The size is part of the save format. A field added to the staff data changes it and stops the
// build here, before saves with a different layout can be written.
static_assert(sizeof(StaffSaved) == 43, "the staff block and its skill progress");
} // namespace

int32_t UnitStaff::write_role(File* file) {
    StaffSaved b{*this, skill_progress};
    // The bound number lives in `staff_id`, outside the saved block's own 16-bit copy, so the copy
    // is refreshed before writing.
    b.data.staff_id_word = int16_t(staff_id);
    b.data.reserved_21 = 0;
    return file->file_write(&b, sizeof b);
}

int32_t UnitStaff::read_role(File* file) {
    StaffSaved b;
    // The record is read into a local, so a file that is cut short leaves this member untouched.
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) {
        error_report.show("%s: a staff member's record is damaged (cut short).", file->file_name);
        return 0;
    }
    UnitStaffData& d = *this;
    d = b.data;
    // The comparison with itself is false only for a value that is not a number. Such a value
    // would pass through the clamp unchanged, so it becomes 0 instead.
    skill_progress = b.skill_progress == b.skill_progress ? clamp_0_100(b.skill_progress) : 0.0f;
    // The staff records come later in the file: `bind_loaded_staff` checks the number once
    // they are read.
    staff_id = b.data.staff_id_word;
    d.reserved_21 = 0;
    return 1;
}

void UnitStaff::unbind_missing_record(const char* file_name) {
    // Number 0 means unbound already and needs no message.
    if (!staff_id || staff_res.get_staff(staff_id)) return;
    error_report.show("%s: a staff member names staff record %d, which is not there; it is loaded unbound.",
                      file_name, int(staff_id));
    // What is kept is what the next save writes: the staff number as bound.
    staff_id = 0;
    staff_id_word = 0;
}

void UnitStaff::bind_loaded_staff(const char* file_name) {
    for (int32_t n = 1; n <= unit_array.size(); ++n)
        if (Unit* unit = unit_array.get_unit(n); unit && unit->as_staff())
            unit->as_staff()->unbind_missing_record(file_name);
}
