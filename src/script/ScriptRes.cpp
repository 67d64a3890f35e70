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
