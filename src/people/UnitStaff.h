#pragma once
// The base of the five employed roles (chef, captain, server, kitchen porter, receptionist):
// the link to the staff record, age, salary and hire date, skill, morale and the target it
// drifts toward, popularity and the wages owed since the restaurant last paid.
#include "unit/Unit.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The staff figures as the saved game keeps them, 39 bytes after the unit's record.
struct UnitStaffData {
    // The unit's `staff_id` as saved (the unit keeps the number itself).
    int16_t staff_id_word;
    int32_t hire_date; // game day number of the binding
    int8_t age;        // as the staff record gives it
    int32_t salary;
    float morale_factor; // multiplies every circumstantial morale change
    float skill;         // 0 to 100
    int16_t grade;       // 0 to 999, from the staff record
    uint8_t reserved_21;
    float last_update_time; // minute of the day of the last periodic step
    float morale;           // 0 to 100
    float target_morale;    // 0 to 100
    int8_t popularity;      // 0 to 100
    float wages_due;        // earned since the restaurant last paid
};
#pragma pack(pop)
static_assert(sizeof(UnitStaffData) == 39, "the staff block is 39 bytes");
static_assert(offsetof(UnitStaffData, hire_date) == 2 && offsetof(UnitStaffData, age) == 6 &&
                  offsetof(UnitStaffData, salary) == 7 && offsetof(UnitStaffData, morale_factor) == 11 &&
                  offsetof(UnitStaffData, skill) == 15 && offsetof(UnitStaffData, grade) == 19 &&
                  offsetof(UnitStaffData, reserved_21) == 21 && offsetof(UnitStaffData, last_update_time) == 22 &&
                  offsetof(UnitStaffData, morale) == 26 && offsetof(UnitStaffData, target_morale) == 30 &&
                  offsetof(UnitStaffData, popularity) == 34 && offsetof(UnitStaffData, wages_due) == 35,
              "staff block offsets");

struct StaffInfo;

class UnitStaff : public Unit, public UnitStaffData {
public:
    // Progress toward the next skill point, 0 to 100 (saved right after the 39 bytes).
    float skill_progress = 0;

    // The unit kinds of the staff roles.
    static constexpr uint8_t TYPE_CAPTAIN = 5, TYPE_SERVER = 7, TYPE_PORTER = 9, TYPE_RECEPTIONIST = 11;
    // The owner code the staff's action animations are looked up under.
    static constexpr int32_t ANIM_OWNER = 10;
    // The idle and walk animations a look variant shows (indexed by the variant code 1-5, 12).
    static const char* pose_anim_name(int32_t code);

    UnitStaff() : UnitStaffData{} {}

    // ---- the role interface
    UnitStaff* as_staff() override { return this; }
    void init_role(int32_t role_1, int32_t, int32_t) override { init_staff(role_1); }
    void pre_process_role() override { process_wages(); }
    void update_pose() override;
    // 0 for the base, 1 for every staff role (the staff screens ask it).
    virtual int32_t is_role_unit() { return 0; }

    // ---- the saved block: the 39 bytes, then the skill progress
    int32_t write_role(File* file) override;
    // A damaged block is refused with a message naming the file; a staff id that names no
    // record loads the unit unbound (id 0) with a warning naming the file.
    int32_t read_role(File* file) override;
    // After a load: a staff member whose staff record the file does not hold is told of once
    // and kept unbound.
    void unbind_missing_record(const char* file_name);
    static void bind_loaded_staff(const char* file_name);

    // ---- the staff record
    // Binds the unit to its staff record; an id of 0 or one outside the table binds nothing.
    void init_staff(int32_t id);
    // The staff record the unit is bound to, null when unbound or out of the table.
    const StaffInfo* get_staff_info() const;
    // The record's full name, empty when there is no record.
    const char* get_full_name() const;
    // The record's sex letter ('M' male), 0 when there is no record.
    char get_sex_code() const;
    bool is_male() const { return get_sex_code() == 'M'; }
    // Age stored, or advanced by the calendar years of service (at most 99).
    int32_t get_age(bool effective) const;
    // Morale, or lifted to a hundredth of the salary (within 0-100).
    float get_morale(bool effective) const;
    float get_target_morale(bool clamped) const;
    void set_morale(float value) { morale = value; }
    void set_target_morale(float value) { target_morale = value; }
    // Stores 0-100 and marks the popularity ranking for re-sorting when the unit is ranked.
    void set_popularity(int8_t value);
    // The training value the daily training raises and the screens average.
    float training_level() const { return skill; }
    // Wages earned and not paid yet.
    float get_unpaid_wages() const { return wages_due; }

    // ---- periodic step and morale rules
    // The part of a change that keeps the target morale inside 0-100.
    float limit_morale_change(float delta) const;
    // Every USPRMOIN game minutes while its restaurant is open or closing: wages, then (open,
    // and not a chef exempt from morale) morale drift and skill growth.
    void process_wages();
    void approach_morale();
    void grow_skill();
    // The morale effect of a salary change; the caller stores the new salary afterwards.
    void apply_salary_change(int32_t new_salary);
    // The restaurant's monthly terms: long opening hours and last month's profit.
    void apply_work_hours_morale();
    void apply_profit_morale(float profit);
    // A 0-100 value scaled by morale.
    int16_t get_performance(int16_t value) const;
    // The room it works in (chefs rooms of kind 1 or 4, kitchen porters kind 1), 0 none.
    int32_t get_work_room();
    // Whether a mysterious item (`mysterious_item_res` record) may be given to it.
    bool can_use_mysterious_item(int32_t item_id);
    // The serving task's notice to the staff base; it changes nothing.
    void serve_notice(int32_t, int32_t, int32_t) {}

    // Circumstantial adjustments of the target morale.
    void apply_opinion_morale();
    void apply_occupancy_morale();
    void apply_promotion_morale();
    void apply_chef_fame_morale();
    void apply_satisfaction_morale();
    void apply_experience_morale();
    float get_resign_chance() const;
    // PEAKHEFM during the lunch and dinner peaks, else 1.
    static float peak_factor();

    // The monthly profit term's bound and rate ("MMORAPRO", "MORAPROR"), read on first use.
    static float profit_morale_bound();
    static float profit_morale_rate();

private:
    // One circumstantial term: outside [low, high] the target moves by the coefficient.
    void apply_band_morale(float measure, float low, float high, float coefficient, bool inverted);
};
