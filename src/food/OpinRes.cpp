#include "food/OpinRes.h"

#include "core/CallLog.h"

// Nothing compiles yet, so nothing is reported as compiled.
int32_t OpinRes::compile_command(int32_t argc, char**) {
    call_log.add("OpinRes::compile_command(%d)", argc);
    return 1;
}
