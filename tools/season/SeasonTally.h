#pragma once
// A season's books as the player would keep them: the guests of the player's restaurants
// watched frame by frame (who came, who sat down, who was served and paid, and where each who
// left unserved gave up), the dishes the kitchens got out, and at each month's end the company's
// statement lines and every goal's figure against its target, one row a month.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class Firm;

namespace season {

// Why a guest left without a dish.
enum LeaveReason : int32_t {
    LEFT_MENU,       // found nothing on the menu it wanted, at the door
    LEFT_DOOR,       // came in but could not get past the entrance (a party's walk blocked)
    LEFT_RECEPTION,  // no reception desk or receptionist to seat it
    LEFT_TABLE_WAIT, // waited at the desk for a table too long
    LEFT_NO_TABLE,   // no free table
    LEFT_ORDER_WAIT, // seated, waited too long for its order to be taken
    LEFT_DISH_MISSING, // seated, its dish could not be had (gone from the menu, no appliance)
    LEFT_DISH_WAIT,  // seated and ordered, waited too long for the dish
    LEFT_CLOSING,    // the restaurant closed on it
    LEFT_OTHER,
    LEFT_REASONS
};
const char* leave_reason_name(int32_t reason);

struct GoalFigure {
    std::string name;
    float value = 0, target = 0;
    bool met = false;
};

struct MonthRow {
    int32_t chapter = 0;             // the campaign chapter (scenario), 0 in the sandbox
    int32_t year = 0, month = 0;     // the month the row is of
    int32_t arrived = 0;             // visitors who reached the restaurants' doors
    int32_t came_in = 0, seated = 0, served = 0, paid = 0;
    int32_t left_unserved[LEFT_REASONS] = {};
    int32_t left_unpaid = 0;         // served, gave up waiting for the bill
    int32_t dishes = 0;              // dishes the kitchens finished
    float chef_hours = 0;            // chefs x hours the restaurants were open
    double wait_minutes = 0;         // seat to first dish, summed over the served
    float lines[13] = {};            // the company's statement lines of the month
    float revenue = 0, profit = 0, cash = 0;
    int32_t restaurants = 0, seats = 0, staff = 0, chefs = 0; // the player's, at the month's end
    // The ratings of the player's restaurants at the month's end (their mean): food, service,
    // environment and the overall rating, 0 to 100.
    float food_rating = 0, service_rating = 0, environment_rating = 0, firm_rating = 0;
    // The overall rating as the player reads it while the restaurants are open (the mean over
    // the open frames), and the highest complaint level one of them reached in the month.
    float open_rating = 0, complaint_peak = 0;
    double open_rating_sum = 0;
    int64_t open_rating_frames = 0;
    std::vector<GoalFigure> goals;
    // The restaurants' messages of the month, by text, with the days they were posted on.
    std::map<std::string, int32_t> messages;
    int32_t unserved() const;
    float dishes_per_chef_hour() const { return chef_hours > 0 ? float(dishes) / chef_hours : 0; }
    float average_wait() const { return served > 0 ? float(wait_minutes / served) : 0; }
};

class SeasonTally {
public:
    std::vector<MonthRow> rows;

    // One frame's look at the player's restaurants.
    void watch();
    // The month just ended: its books read from the company (after the calendar's change of
    // month, so that last month is the month's), the guests still inside left to the next.
    void close_month(int32_t year, int32_t month);
    // With `messages`, each month's restaurant messages follow its row.
    void print(FILE* out, const std::string& title, bool messages = false) const;
    // The month's row in progress.
    const MonthRow& current() const { return now; }

private:
    struct Visit {
        int32_t firm = 0;
        int32_t last_step = 0, left_from = 0, last_task = 0, left_task = 0;
        bool came_in = false, seated = false, served = false, paid = false, closing = false;
        float seated_at = -1, waited = -1;
    };
    struct Kitchen {
        int32_t arrivals = 0; // the restaurant's count of today's arrivals, last seen
        float open_minutes = 0;
        float last_minute = -1;
    };
    MonthRow now;
    std::map<int32_t, Visit> visits;   // by unit number
    std::map<int64_t, bool> cooked;    // food orders seen ready, by slot and order time
    std::map<int32_t, Kitchen> kitchens;
    std::map<int32_t, int32_t> seen_messages; // message slot -> the day it was posted
    void end_visit(const Visit& v);
    void watch_firm(Firm& firm, std::map<int32_t, Visit>& seen);
};

} // namespace season
