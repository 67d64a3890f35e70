#pragma once
// The message types, global `message_res`. Only the posting of a message to one firm stands
// here.
#include "core/CallLog.h"

#include <cstdint>

class MessageRes {
public:
    // Posts a message of that type to the firm at the site, with one value to fill in; the
    // message's number, 0 when none was posted.
    int32_t add_firm_message(int32_t type, int32_t site, int32_t value) {
        call_log.add("MessageRes::add_firm_message(%d, %d, %d)", type, site, value);
        return 0;
    }
};

extern MessageRes message_res;
