#pragma once
// The goal kinds a game can be judged by (table ECOND): each record names one of the kinds
// below, the name scenarios and scripts find it by, the goal report's display format and
// the range of a random target.
#include "tables/TableRes.h"

#include <cstdint>

struct EndCondInfo {
    static constexpr int NAME_LEN = 50;
    static constexpr int TEXT_LEN = 50;

    uint8_t kind;   // 1 to KIND_COUNT; 0 when the table names none of them
    uint8_t number; // row number, from 1
    char name[NAME_LEN + 1];
    char text[TEXT_LEN + 1];
    float minimum;
    float maximum;
};

class EndCondRes : public TableRes<EndCondInfo, uint8_t> {
public:
    static constexpr int KIND_COUNT = 26;
    static constexpr int KIND_LEN = 30;
    static constexpr const char* KIND_NAMES[KIND_COUNT] = {
        "Game Score",
        "Average Satisfaction",
        "Star Status",
        "Average Rating",
        "Food Rating",
        "Service Rating",
        "Environment Rating",
        "Monthly Revenue",
        "Monthly Profit",
        "Number of Restaurants",
        "Number of Employees",
        "Number of Seats",
        "Average Seat Occupancy",
        "Operating Profit Margin",
        "Market Share",
        "Awards",
        "Number of Customers",
        "Average Spending per Customer",
        "Courses Served On Time",
        "Average Profit per Customer",
        "Number of Complaints",
        "100% Customer Satisfaction",
        "Corvin's Star Chef Ranking",
        "Corvin's Celebrity Rating",
        "Cooking Competition",
        "Custom Condition",
    };

    void init();
    // Record number of the exact name, 0 when none.
    int32_t find(const char* name) const;
    // Kind of a kind name, read as its 30-character column (trailing blanks ignored); 0
    // when none.
    static int32_t find_kind(const char* field);
    EndCondInfo* operator[](int32_t n) const { return get_checked(n, "EndCondRes::operator[]"); }
};

extern EndCondRes end_cond_res;
