#pragma once
// The base of the five employed roles (chef, captain, server, kitchen porter, receptionist).
#include "unit/Unit.h"

class UnitStaff : public Unit {
public:
    UnitStaff* as_staff() override { return this; }
    // Binds the unit to its staff record (`staff_res`); a staff id of 0 binds nothing.
    void init_staff(int32_t id) {
        if (id) staff_id = id;
    }
    void init_role(int32_t role_1, int32_t, int32_t) override { init_staff(role_1); }
    // 0 for the base, 1 for every staff role.
    virtual int32_t is_role_unit() { return 0; }
    // Its morale now and the value it drifts toward.
    void set_morale(float value) { morale = value; }
    void set_target_morale(float value) { target_morale = value; }
};
