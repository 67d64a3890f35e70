#pragma once
// What every owner of an event script does with it (the game, a place, a customer, the
// avatar): compile it from the packs, load its dialogue texts, and drop both.
class DialogTextRes;
class ScriptStatementCompile;

class ScriptOwner {
public:
    // The compiled root of the named script. A script the packs do not hold (reported by the
    // pack) or that fails to compile (its report names the script) leaves an empty root that
    // runs nothing, so that its owner goes on without it until its script changes.
    static ScriptStatementCompile* compile(const char* name);
    // The texts of "SCRIPT\EXTRACTED\" + the bare name + "_extracted.res"; null without one.
    static DialogTextRes* load_texts(const char* name);
    // Frees both and sets them to null.
    static void free(ScriptStatementCompile*& root, DialogTextRes*& texts);
};
