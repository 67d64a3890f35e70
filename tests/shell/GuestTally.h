#pragma once
// A restaurant's guests counted visit by visit while the whole program plays: each guest from the
// frame it belongs to the restaurant to the frame it is gone, and how far its meal came. A guest's
// number is taken again by a later guest, so a visit ends when its number leaves the restaurant's
// list, and a number seen again starts a new visit.
#include "firm/Firm.h"
#include "people/UnitCustomer.h"
#include "unit/Unit.h"

#include <cstdio>
#include <map>

struct GuestTally {
    struct Visit {
        bool came_in = false, seated = false, served = false, paid = false;
    };
    // Guests who looked at the restaurant, and those of them who liked its menu and came in.
    int32_t looked = 0, came_in = 0;
    int32_t seated = 0, served = 0, paid = 0;
    // Guests who came in and left without sitting down at a table.
    int32_t left_unseated = 0;
    std::map<int32_t, Visit> open;

    void watch(Firm* firm) {
        std::map<int32_t, Visit> now;
        for (int32_t n = 1; n <= firm->get_unit_count(); ++n) {
            Unit* u = firm->get_unit(n);
            if (!u || !u->as_customer()) continue;
            auto it = open.find(u->recno);
            Visit v = it == open.end() ? Visit{} : it->second;
            if (it == open.end()) ++looked;
            const int32_t task = u->task.task_id, at = u->task.task_step;
            if (task == UnitCustomer::TASK_ENTER) v.came_in = true;
            if (task == UnitCustomer::TASK_HAVE_MEAL) {
                if (at >= UnitCustomer::STEP_FIND_DESK && at <= UnitCustomer::STEP_PAY) v.came_in = true;
                if (at >= UnitCustomer::STEP_WAIT_ORDER && at <= UnitCustomer::STEP_LEAVE_TABLE) v.seated = true;
                if (at == UnitCustomer::STEP_EAT) v.served = true;
                if (at == UnitCustomer::STEP_PAY) v.paid = true;
            }
            now[u->recno] = v;
        }
        for (const auto& [recno, v] : open)
            if (!now.count(recno)) close(v, true);
        open = std::move(now);
    }
    // The guests still inside counted as they stand (one still waiting for a table has not left).
    void finish() {
        for (const auto& [recno, v] : open)
            close(v, false);
        open.clear();
    }
    void print(const char* where) const {
        std::printf("%s: guests looked %d, came in %d, seated %d, served %d, paid %d, left unseated %d\n", where,
                    looked, came_in, seated, served, paid, left_unseated);
    }

private:
    void close(const Visit& v, bool left) {
        came_in += v.came_in, seated += v.seated, served += v.served, paid += v.paid;
        left_unseated += left && v.came_in && !v.seated;
    }
};
