#include "shell/CommServer.h"

#include "core/CallLog.h"

void CommServer::on_accept_event() {
    call_log.add("CommServer::on_accept_event()");
}

void CommServer::on_close_event(int32_t k) {
    call_log.add("CommServer::on_close_event(%d)", k);
}
