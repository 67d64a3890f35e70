#include "unit/UnitMorph.h"

#include "core/CallLog.h"

void UnitMorph::merge_files(int32_t count, char**) {
    call_log.add("UnitMorph::merge_files(%d)", count);
}
