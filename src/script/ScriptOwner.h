#pragma once
// What every owner of an event script does with it (the game, a place, a customer, the
// avatar): compile it from the packs, load its dialogue texts, and drop both.
class DialogTextRes;
class ScriptStatementCompile;

class ScriptOwner {
public:
    // The compiled root of the named script; null when the packs do not hold it. A failed
    // compile shows its report naming the script and leaves an empty root that runs nothing.
    static ScriptStatementCompile* compile(const char* name);
    // The texts of "SCRIPT\EXTRACTED\" + the bare name + "_extracted.res"; null without one.
    static DialogTextRes* load_texts(const char* name);
    // Frees both and sets them to null.
    static void free(ScriptStatementCompile*& root, DialogTextRes*& texts);
};
