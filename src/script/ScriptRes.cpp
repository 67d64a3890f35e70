/*
 * Keeps a loaded flag, and answers each script or animation request with null or a count of zero
 * after noting the call in the call log; a null name is logged as empty text.
 */
#include "script/ScriptRes.h"

#include "core/CallLog.h"

void ScriptRes::init() {
    loaded = 1;
}

void ScriptRes::deinit() {
    loaded = 0;
}

const char* ScriptRes::get_script(const char* name) {
    call_log.add("ScriptRes::get_script(%s)", name ? name : "");
    return nullptr;
}

const char* ScriptRes::get_firm_script(const char* name, int32_t*) {
    call_log.add("ScriptRes::get_firm_script(%s)", name ? name : "");
    return nullptr;
}

int32_t ScriptRes::get_customer_anim_count() {
    call_log.add("ScriptRes::get_customer_anim_count()");
    return 0;
}

ResLx* ScriptRes::get_customer_anim_script(int32_t i, int32_t*) {
    call_log.add("ScriptRes::get_customer_anim_script(%d)", i);
    return nullptr;
}
