// The restaurant's steps that its layout and its walkers carry out, each recorded as it
// runs.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "interior/FloorArray.h"

void Firm::apply_layout(int32_t layout_file) {
    call_log.add("Firm::apply_layout(%d, %d)", recno, layout_file);
}
void Firm::release_walkers(int32_t all) {
    call_log.add("Firm::release_walkers(%d, %d)", recno, all);
}
