#pragma once
// The message queue, global `message_queue`: which hourly, daily and monthly boundaries have
// passed since the messages were last raised and dropped. Only the calendar's calls stand
// here.
#include "core/CallLog.h"

#include <cstdint>

class MessageQueue {
public:
    // 1 a new hour, 2 a new month.
    void set_raise_tick(int32_t kind) { call_log.add("MessageQueue::set_raise_tick(%d)", kind); }
    // 1 a new day, 2 a new month.
    void set_expire_tick(int32_t kind) { call_log.add("MessageQueue::set_expire_tick(%d)", kind); }
};

extern MessageQueue message_queue;
