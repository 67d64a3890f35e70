#pragma once
// Helpers of the script tests: a family of built-ins that records each call and answers its
// polls as the test says, a printout of a compiled tree, and a root compiled from a text.
#include "script/ScriptBuiltinFamily.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptStatementCompile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class RecordingFamily : public ScriptBuiltinFamily {
public:
    std::vector<std::string> calls;
    std::map<std::string, int> busy_polls; // polls that answer "not finished" by name
    std::map<std::string, int> results;    // an int each named call yields

    ScriptBuiltinFamily* replaced = ScriptFuncNode::families[0]; // the game's own, put back after

    RecordingFamily() { ScriptFuncNode::families[0] = this; }
    ~RecordingFamily() override { ScriptFuncNode::families[0] = replaced; }

    void execute(ScriptFuncNode& call, uint8_t owner_kind, void*) override;
    bool poll(ScriptFuncNode& call, void*) override;
};

// A tree as text: each node's kind, its own data and its children in brackets.
std::string dump(ScriptNode* node);
// The text a node's value reads as ("i:3", "f:3.5", "s:text", "v:1,2,3", "-" for none).
std::string value_text(ScriptNode* node);

struct Compiled {
    std::unique_ptr<ScriptStatementCompile> root = std::make_unique<ScriptStatementCompile>();
    bool ok = false;
};
Compiled compile(const std::string& text);
// The value of a variable of the root's own scope, as value_text writes it.
std::string variable(ScriptStatementCompile& root, const char* name);
