#include "script/ScriptStatementCompile.h"

#include "core/CallLog.h"

// Nothing compiles yet, so nothing is reported as compiled.
int32_t ScriptStatementCompile::compile(const char* text) {
    call_log.add("ScriptStatementCompile::compile(%s)", text ? "text" : "null");
    return 0;
}

void ScriptStatementCompile::check_dialog_texts(DialogTextRes*, File*) {
    call_log.add("ScriptStatementCompile::check_dialog_texts()");
}

int32_t ScriptStatementCompile::run(int32_t owner_kind, void*) {
    call_log.add("ScriptStatementCompile::run(%d)", owner_kind);
    return 1;
}
