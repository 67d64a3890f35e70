#pragma once
// Restaurants that a test owns (on the stack or in a fixture), entered into the occupier and
// firm arrays as the game enters the ones it creates, and taken out again without being
// destroyed.
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cstdlib>

#include <new>
#include <vector>

// The firms `enter_test_firm` entered. A program that ends through exit with one still entered
// (a death test's child, whose statement ended the game with a fatal error) takes them out of
// the occupier array first: its destructor would delete what the test owns.
inline std::vector<const Firm*>& entered_test_firms() {
    static std::vector<const Firm*> entered;
    return entered;
}
inline void take_out_test_firms_at_exit() {
    static const bool registered = [] {
        entered_test_firms();
        std::atexit([] {
            for (Occupier*& slot : occupier_array.slots)
                if (std::find(entered_test_firms().begin(), entered_test_firms().end(), slot) !=
                    entered_test_firms().end())
                    slot = nullptr;
        });
        return true;
    }();
    (void)registered;
}

// Enters the firm at occupier recno `recno` (empty slots fill the gap; 0: the first free
// slot) and appends it to `firm_array`; its recno.
inline int16_t enter_test_firm(Firm& firm, int32_t recno = 0) {
    take_out_test_firms_at_exit();
    if (std::find(entered_test_firms().begin(), entered_test_firms().end(), &firm) == entered_test_firms().end())
        entered_test_firms().push_back(&firm);
    firm.occupier_type = OCCUPIER_FIRM;
    if (recno > 0) {
        if (occupier_array.size() < recno) occupier_array.slots.resize(size_t(recno), nullptr);
        occupier_array.slots[size_t(recno - 1)] = &firm;
        firm.recno = int16_t(recno);
    } else {
        occupier_array.append(&firm);
    }
    firm_array.add(firm.recno);
    return firm.recno;
}

// The storeys `stand_on_test_storey` made, deleted again by `forget_test_firms`.
inline std::vector<Floor*>& made_test_storeys() {
    static std::vector<Floor*> made;
    return made;
}

// Puts the unit on a ground storey of the firm, as a unit of the restaurant stands; a storey
// of the firm that `floor_array` already lists is taken, else one is made. A firm that is in
// no occupier slot is entered first. The unit's floor number.
inline int16_t stand_on_test_storey(Unit& unit, Firm& firm) {
    if (!firm.recno || occupier_array.get(firm.recno) != &firm) enter_test_firm(firm);
    for (Floor* f : floor_array.floors)
        if (f && f->occupier_recno == firm.recno && f->storey >= 1) return unit.floor_recno = int16_t(f->recno);
    auto* storey = new Floor;
    storey->occupier_recno = firm.recno;
    storey->storey = 1;
    floor_array.add(storey);
    made_test_storeys().push_back(storey);
    return unit.floor_recno = int16_t(storey->recno);
}

// Takes every occupier out of the arrays without destroying any: the test owns them. The
// storeys made for them go.
inline void forget_test_firms() {
    // A storey the test's own clean-up freed already is no longer where it was put.
    for (Floor* f : made_test_storeys())
        if (std::find(floor_array.floors.begin(), floor_array.floors.end(), f) != floor_array.floors.end())
            floor_array.del(f->recno);
    made_test_storeys().clear();
    occupier_array.slots.clear();
    entered_test_firms().clear();
    firm_array.deinit();
    firm_array.init();
}

// Puts a test's firm back to how it was constructed.
inline void reset_test_firm(Firm& firm) {
    firm.~Firm();
    new (&firm) Firm;
}

// Adds the units to the firm's unit list (their recnos must name them in `unit_array`).
inline void list_test_unit(Firm& firm, const Unit& unit) {
    id_list_add(firm.units, unit.recno);
}

// Gives the firm n opinions (numbered 1 to n).
inline void set_test_opinions(Firm& firm, int32_t n) {
    firm.opinions.clear();
    for (int32_t i = 1; i <= n; ++i)
        firm.add_opinion(i);
}

// The firm's message numbers, oldest first.
inline std::vector<int16_t> test_firm_messages(const Firm& firm) {
    std::vector<int16_t> out;
    for (int32_t n = 1; n <= firm.get_message_count(); ++n)
        out.push_back(firm.get_message(n));
    return out;
}
