// The restaurant's steps that its walkers carry out, each recorded as it
// runs.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "interior/FloorArray.h"

void Firm::release_walkers(int32_t all) {
    call_log.add("Firm::release_walkers(%d, %d)", recno, all);
}
