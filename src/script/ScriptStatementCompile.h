#pragma once
// The root node of a compiled event script.
#include <cstdint>

class DialogTextRes;
class File;

class ScriptStatementCompile {
public:
    ScriptStatementCompile() = default;
    ScriptStatementCompile(const ScriptStatementCompile&) = delete;
    ScriptStatementCompile& operator=(const ScriptStatementCompile&) = delete;
    virtual ~ScriptStatementCompile() = default;

    virtual void set_parent(ScriptStatementCompile* node) { parent = node; }
    virtual void clear() {}

    // Non-zero when the text compiled; an error reports itself with its line number.
    int32_t compile(const char* text);
    // Checks the dialogue codes the script uses against the texts and logs what it finds.
    void check_dialog_texts(DialogTextRes* texts, File* log);
    // One step of the script for its owner (kind 4: the game).
    int32_t run(int32_t owner_kind, void* owner);
    // What the last compile reported.
    const char* error_text() const { return error; }

private:
    ScriptStatementCompile* parent = nullptr;
    char error[256] = {};
};
