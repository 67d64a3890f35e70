#pragma once
// A chain of restaurants of one company. Only its member list stands here.
#include <algorithm>
#include <cstdint>
#include <vector>

class Franchise {
public:
    int16_t recno = 0;
    std::vector<int16_t> firm_ids; // occupier recnos of its restaurants
    float daily_training_budget = 0, daily_advert_budget = 0;

    void add_firm(int32_t firm_recno) { firm_ids.push_back(int16_t(firm_recno)); }
    // Removes the restaurant's entry, searched from the last.
    void remove_firm(int32_t firm_recno) {
        for (size_t i = firm_ids.size(); i-- > 0;)
            if (firm_ids[i] == firm_recno) {
                firm_ids.erase(firm_ids.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    int32_t firm_count() const { return int32_t(firm_ids.size()); }
};
