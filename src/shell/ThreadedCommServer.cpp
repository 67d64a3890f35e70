#include "shell/ThreadedCommServer.h"

#include "core/CallLog.h"

void ThreadedCommServer::process(uint32_t ms) {
    call_log.add("ThreadedCommServer::process(%u)", ms);
}
