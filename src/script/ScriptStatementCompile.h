#pragma once
// The root node of a compiled event script and the entry of the script engine: the compile
// turns a text into the tree below it, and each run advances the script by one step.
#include "core/FixedStr.h"
#include "script/ScriptNode.h"

#include <cstdint>

class ScriptStatementCompile : public ScriptNode {
public:
    static constexpr const char* COMPILED_MESSAGE = "0 error(s), you're good to go!";

    FixedStr name;
    FixedStr message;

    ScriptStatementCompile() { kind = STATEMENT_COMPILE; }
    // A script that is freed takes the conversation box it filled along.
    ~ScriptStatementCompile() override;
    void clear() override;

    // True when the text compiled; the message holds the outcome either way. A failed
    // compile shows its report and leaves the root empty.
    bool compile(const char* text);
    // One step; a step that ends the script (EXIT, or its last statement) deletes the
    // conversation box it left up, so that nothing waits on an answer no one will read.
    int32_t run(uint8_t owner_kind, void* owner) override;
    void parse(ScriptTokenList& list) override;
    void set_name(const char* text) { name.set(text); }
    void set_message(const char* text) { message.set(text); }
    // What the last compile reported.
    const char* error_text() const { return message.text; }
};
