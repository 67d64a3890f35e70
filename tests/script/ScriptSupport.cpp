#include "ScriptSupport.h"

#include "script/ScriptAssignNode.h"
#include "script/ScriptIdNode.h"
#include "script/ScriptMathNode.h"
#include "script/ScriptOperandNode.h"
#include "script/ScriptVariableNode.h"

#include <cstdio>

// Call names index both maps and start each log entry: a call "f" with owner kind 2 and arguments
// 5 and "hi" logs "f(2,i:5,s:hi)". Children are counted from 1 here, up to and including
// child_count().
void RecordingFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void*) {
    std::string line = std::string(call.name.text) + "(" + std::to_string(owner_kind);
    for (int32_t i = 1; i <= call.child_count(); ++i)
        line += "," + value_text(call.get_child(i));
    calls.push_back(line + ")");
    // Looking up with find adds no entry, so a call the test gave no result stores no value.
    auto r = results.find(call.name.text);
    if (r != results.end()) call.store_value(ScriptValue::INT, &r->second);
}

bool RecordingFamily::poll(ScriptFuncNode& call, void*) {
    // A name the test never set starts at 0 and is finished on its first poll; a count of 2 gives
    // two false answers, then true.
    int& busy = busy_polls[call.name.text];
    if (busy > 0) {
        --busy;
        return false;
    }
    return true;
}

std::string value_text(ScriptNode* node) {
    const void* v = node->get_value();
    if (!v) return "-";
    // Longer strings are cut to fit, since snprintf stops at the buffer size.
    char text[500];
    switch (node->get_value_type()) {
    case ScriptValue::INT:
        std::snprintf(text, sizeof text, "i:%d", *static_cast<const int32_t*>(v));
        break;
    case ScriptValue::FLOAT:
        std::snprintf(text, sizeof text, "f:%g", double(*static_cast<const float*>(v)));
        break;
    case ScriptValue::STRING:
        std::snprintf(text, sizeof text, "s:%s", static_cast<const FixedStr*>(v)->text);
        break;
    case ScriptValue::VECTOR: {
        const float* f = static_cast<const float*>(v);
        std::snprintf(text, sizeof text, "v:%g,%g,%g", double(f[0]), double(f[1]), double(f[2]));
        break;
    }
    default:
        return "-";
    }
    return text;
}

std::string dump(ScriptNode* node) {
    std::string out = std::to_string(node->kind);
    if (auto* id = node->as_id_block()) out += "#" + std::to_string(id->number);
    if (auto* call = node->as_call()) out += "'" + std::string(call->name.text) + "'";
    if (node->kind == ScriptNode::OPERAND)
        out += "'" + std::string(static_cast<ScriptOperandNode*>(node)->name.text) + "'";
    if (node->kind == ScriptNode::ASSIGN)
        out += "'" + std::string(static_cast<ScriptAssignNode*>(node)->name.text) + "'";
    if (node->kind == ScriptNode::CONSTANT) out += "=" + value_text(node);
    if (node->kind == ScriptNode::MATH) {
        out += "<";
        for (int32_t e : static_cast<ScriptMathNode*>(node)->postfix)
            out += std::to_string(e) + " ";
        out += ">";
    }
    for (ScriptVariableNode* v : node->variables)
        out += "{var " + std::string(v->name.text) + ":" + value_text(v) + "}";
    if (node->child_count()) {
        out += "[";
        for (ScriptNode* child : node->children)
            out += dump(child) + " ";
        out += "]";
    }
    return out;
}

Compiled compile(const std::string& text) {
    Compiled c;
    // The root gets its null parent before compiling.
    c.root->set_parent(nullptr);
    c.ok = c.root->compile(text.c_str());
    return c;
}

std::string variable(ScriptStatementCompile& root, const char* name) {
    ScriptVariableNode* v = root.find_variable(name);
    return v ? value_text(v) : "none";
}
