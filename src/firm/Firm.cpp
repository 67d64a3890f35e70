#include "firm/Firm.h"

#include "core/CallLog.h"

void Firm::load_tuning() {
    call_log.add("Firm::load_tuning()");
}
