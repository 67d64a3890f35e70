#pragma once
// The economy index, global `economy_index`: the bank interest rate of the game world in
// percent per year. Each month it takes a small random step that pulls it back towards the
// default, and it stays within a band around the default. Saved as its raw 4 bytes.
#include <cstdint>

class File;

class EconomyIndex {
public:
    // Tuning: the default rate D and the largest distance M from it.
    static float default_rate;
    static float max_distance;

    float rate = 0;

    // Reads D and M and sets the rate to D.
    void init();
    // Reads D and M and keeps the rate: a view that opens on a game in progress (a loaded
    // one, or the city again after a restaurant) does not reset its economy.
    void read_tuning();
    void deinit() {}
    void reset() { rate = default_rate; }
    void process_month();
    int32_t write_save(File* file);
    int32_t read_save(File* file);
};
static_assert(sizeof(EconomyIndex) == 4, "saved as one float");

extern EconomyIndex economy_index;
