#pragma once
// The opinion rules, global `opinion_res`. Only the developer tool that compiles them from
// text stands here.
#include "core/CallLog.h"
#include <cstdint>

class OpinRes : public StandIn {
public:
    OpinRes() : StandIn("OpinRes") {}
    // "<program> OPINION <inFileName> <outFileName>": 0 when the text compiled, non-zero after
    // a message.
    int32_t compile_command(int32_t argc, char** argv);
};

extern OpinRes opinion_res;
