#pragma once
// The custom animation scripts, global `cust_anim_res`: every member of the pack CANIM.RES
// parsed once into groups, commands and values, each numbered from 1 in its own list.
#include "tables/CustAnimCommand.h"
#include "tables/CustAnimGroup.h"
#include "tables/CustAnimValue.h"

#include <cstdint>
#include <vector>

class FileTxt;

class CustAnimRes {
public:
    uint8_t loaded = 0;
    std::vector<CustAnimGroup*> groups;     // owned
    std::vector<CustAnimCommand*> commands; // owned
    std::vector<CustAnimValue*> values;     // owned

    CustAnimRes() = default;
    CustAnimRes(const CustAnimRes&) = delete;
    CustAnimRes& operator=(const CustAnimRes&) = delete;
    ~CustAnimRes() { deinit(); }

    // Every member of the pack, from the last to the first.
    void load();
    void deinit();
    // One member's bytes; the member's last byte is not part of its script.
    void parse_member(const char* bytes, int32_t size);

    // The last group of that name (case counts); 0 when none.
    int32_t find_group(const char* name) const;
    CustAnimGroup* get_group(int32_t n) const;
    CustAnimCommand* get_command(int32_t n) const;
    CustAnimValue* get_value(int32_t n) const;

private:
    void parse_group(FileTxt& text);
    void parse_command(FileTxt& text, CustAnimGroup& group, int32_t kind);
    void parse_value(FileTxt& text, CustAnimCommand& command);
};

extern CustAnimRes cust_anim_res;
