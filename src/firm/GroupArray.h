#pragma once
// The companies, global `group_array`, numbered from 1 (1 = the player's); a deleted
// company's slot is emptied. The calendar's day, month and year steps reach each company here.
#include "scene/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Group;

class GroupArray {
public:
    std::vector<Group*> groups; // company n at n - 1, owned; null for an empty slot

    GroupArray() = default;
    GroupArray(const GroupArray&) = delete;
    GroupArray& operator=(const GroupArray&) = delete;
    ~GroupArray();

    int32_t size() const { return int32_t(groups.size()); }
    // Company n, null outside the array or for an empty slot.
    Group* get(int32_t n) const { return n >= 1 && n <= size() ? groups[size_t(n - 1)] : nullptr; }
    // A new company of that type: 1 the player's, 3 computer-run, none for any other.
    static Group* create(int32_t type);
    // Creates, sets up and appends a company; its recno, 0 for an unknown type.
    int32_t add(int32_t type, const char* name, const char* code, Color colour);
    void del(int32_t n);
    void free_all();
    // The game's reset (the array is empty then) and release of its live data.
    void init() {}
    void deinit() { free_all(); }

    // One day of play covering that many calendar days; the companies from the last.
    void new_day(int32_t days);
    void new_month();
    void new_year();
    // The cash of company n (the campaign start sets the player's).
    void set_cash(int32_t n, float cash);
};

extern GroupArray group_array;
