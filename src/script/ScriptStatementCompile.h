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

private:
    ScriptStatementCompile* parent = nullptr;
};
