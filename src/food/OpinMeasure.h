#pragma once
// The condition variables measured on one customer in its restaurant: the customer's visit,
// its visitor record, its restaurant, floor, menu and rooms, the staff member judged and the
// game's tables.
#include "food/OpinEval.h"

class Firm;
class Floor;
class UnitCustomer;
class UnitStaff;

class CustomerOpinionMeasure : public OpinionMeasure {
public:
    CustomerOpinionMeasure(UnitCustomer& customer, const UnitStaff* judged_staff);
    float measure(int32_t number) override;

private:
    float measure_customer(int32_t number);
    float measure_firm(int32_t number);
    float count_restrooms(int32_t room_kind, int32_t without) const;
    // Minutes since `from`, less the allowance of that patience phase.
    float excess_minutes(float from, int32_t phase) const;

    UnitCustomer& customer;
    const UnitStaff* staff;
    Firm* firm;
    Floor* floor;
};

// The most serious level of the opinion that holds for the customer, 0 when none does.
int32_t opin_customer_level(const OpinionInfo& info, UnitCustomer& customer);
