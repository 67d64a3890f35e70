#pragma once
// A computer-run restaurant's statistics script. Only its file name, the loading and the
// applying to a firm stand here; both are recorded.
#include "core/CallLog.h"

#include <string>

class Firm;

class AiFirmScript {
public:
    std::string base_name; // the script's name without ".TXT"

    void load(const char* file_name) { call_log.add("AiFirmScript::load(%s)", file_name); }
    void apply(Firm*) { call_log.add("AiFirmScript::apply(%s)", base_name.c_str()); }
};
