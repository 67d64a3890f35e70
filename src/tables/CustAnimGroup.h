#pragma once
// A named custom animation group: the commands a unit runs, in script order.
#include <cstddef>
#include <cstdint>
#include <vector>

class CustAnimCommand;

class CustAnimGroup {
public:
    static constexpr int NAME_LEN = 19;

    int16_t number = 0; // position in the group list
    char name[NAME_LEN + 1] = {};
    std::vector<CustAnimCommand*> commands; // not owned: the table's command list holds them

    int32_t command_count() const { return int32_t(commands.size()); }
    CustAnimCommand* get_command(int32_t i) const {
        return i >= 1 && i <= command_count() ? commands[size_t(i - 1)] : nullptr;
    }
};
