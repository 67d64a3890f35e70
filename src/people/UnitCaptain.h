#pragma once
// The captain: takes the orders and the bills of seated guests. Its work task finds the
// nearest guest waiting to order or to pay, claims the guest's chair so that no other captain
// comes, walks there and plays the scene with the guest, who then judges the service.
#include "people/UnitStaff.h"

class ItemDiningChair;
class UnitCustomer;
struct VisitorGroup;

class UnitCaptain : public UnitStaff {
public:
    // Its tasks: take orders and bills (the default), and go to another storey.
    static constexpr int32_t TASK_TAKE_ORDER = 11, TASK_GO_FLOOR = 12;
    // The take-order steps: to its storey, choose a guest, walk to the chair, the scene,
    // stroll, release the chair.
    enum : int32_t {
        STEP_GO_FLOOR = 41,
        STEP_CHOOSE = 42,
        STEP_WALK = 43,
        STEP_SERVE = 44,
        STEP_STROLL = 45,
        STEP_RELEASE = 46
    };
    // Game minutes without a guest to serve before it strolls.
    static constexpr float IDLE_MINUTES = 2;
    // The opinion a served guest forms of the service.
    static constexpr int32_t SERVICE_OPINION = 33;
    // What a party's flag word says while a captain takes its order or brings its bill.
    static constexpr uint16_t PARTY_CAPTAIN_ATTENDING = 0x2000;
    // The storey it serves (1-based place in the restaurant's floor list); 0 every storey.
    int16_t assigned_floor = 0;

    static const UnitTaskHandlers TASKS[2];
    static const UnitTaskTable TASK_TABLE;

    UnitCaptain* as_captain() override { return this; }
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    // The captain works on while seated at a table too.
    bool task_may_process() const override { return is_order_idle() || is_seated_idle(); }
    int32_t is_role_unit() override { return 1; }

    // The staff block, a bare 1 saying the captain's block follows, and the assigned storey.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

    // The guest to serve next: seated at an unclaimed chair, waiting to order or to pay, its
    // party not attended; the nearest by cells, a storey counting 256 cells from its stairs.
    UnitCustomer* find_customer();
    // Marks the chair (when it is one) as attended by that captain; 0 clears the mark.
    static void mark_seat(int32_t item_recno, int16_t unit_recno);
    // The chair it claimed, still held by it and with a guest there waiting to be served
    // (seated too, when asked); the guest, null when the claim no longer holds.
    UnitCustomer* claimed_customer(bool must_be_seated);

    // The take-order task's handlers.
    void take_order_begin();
    void take_order_process();
    void take_order_event(int16_t ok);
    void take_order_end();

    // A guest's party, which keeps its flag word (read and written by value: the record is
    // packed), null for a guest without a party.
    static VisitorGroup* party_of(UnitCustomer& guest);

private:
    void set_step(int32_t step);
    // Gives up the chair's mark and forgets the chair.
    void release_seat();
};
