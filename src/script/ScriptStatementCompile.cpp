/*
 * Turns a script text into a tree of statement nodes and steps that tree as it runs. A compile
 * scans the whole text into a token list first, then checks the opening name and brace and hands
 * the rest to the statement parser. Errors from either stage arrive as one exception type, end in
 * a single report and leave no half-built tree.
 */
#include "script/ScriptStatementCompile.h"

#include "core/ErrorReport.h"
#include "script/DialogSystem.h"
#include "script/ScriptCompileError.h"
#include "script/ScriptTokenList.h"

bool ScriptStatementCompile::compile(const char* text) {
    clear();
    set_message(COMPILED_MESSAGE);
    ScriptTokenList list;
    ScriptCompileError error;
    bool failed = false;
    try {
        // A null text takes the same path as a syntax error; its report has no token part, since
        // the list is still empty.
        if (!text) throw ScriptCompileError{"Unhandled exception in ScriptStatementCompile::compile.", 1};
        list.read(text);
        parse(list);
    } catch (const ScriptCompileError& e) {
        error = e;
        failed = true;
    }
    if (!failed) return true;

    FixedStr report(error.text);
    report.append("\nLine number: ");
    report.append_number(error.line);
    if (ScriptToken* token = list.current()) {
        report.append("\nError token type: ");
        report.append_number(token->kind);
        report.append("\nError token string: ");
        report.append(token->text);
    }
    error_report.show("%s", report.text);
    set_message(report);
    ScriptNode::clear();
    return false;
}

void ScriptStatementCompile::parse(ScriptTokenList& list) {
    if (list.tokens.size() < 2) list.fail("This script is too small to be valid.");
    if (!list.at(ScriptToken::STRING_LITERAL)) list.fail("Must name script.");
    set_name(list.current()->text);
    list.next();
    if (!list.at(ScriptToken::OPEN_BRACE)) list.fail("Missing opening brace for Script block.");
    list.next();
    parse_statements(list);
    rewind();
}

ScriptStatementCompile::~ScriptStatementCompile() {
    dialog_system.release_script(this);
}

void ScriptStatementCompile::clear() {
    dialog_system.release_script(this);
    ScriptNode::clear();
}

int32_t ScriptStatementCompile::run(uint8_t owner_kind, void* owner) {
    const int32_t result = run_statements(owner_kind, owner, true);
    // Any other result, such as a suspended step, keeps the conversation up for the next run.
    if (result == EXITED || result == FINISHED) dialog_system.release_script(this);
    return result;
}
