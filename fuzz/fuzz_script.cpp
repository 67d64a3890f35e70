// Event scripts: a script text compiled as its owner compiles it, then run for 16 steps as the
// game's own script when it calls no built-in (the built-ins act on a running game, which a
// harness does not have): the language itself, with its blocks, jumps, conditions, variables
// and expressions, runs on every input that compiles.
#include "FuzzSupport.h"
#include "script/ScriptStatementCompile.h"

#include <memory>
#include <string>

namespace {
constexpr int STEPS = 16;

bool calls_builtin(const ScriptNode* node) {
    switch (node->kind) {
    case ScriptNode::CALL:
    case ScriptNode::FUNC:
    case ScriptNode::DIALOG:
    case ScriptNode::CAMERA:
    case ScriptNode::ACTION:
    case ScriptNode::PARA:
        return true;
    default:
        break;
    }
    for (const ScriptNode* child : node->children)
        if (child && calls_builtin(child)) return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto root = std::make_unique<ScriptStatementCompile>();
    root->set_parent(nullptr);
    fuzz_guard([&] {
        if (!root->compile(text.c_str()) || calls_builtin(root.get())) return;
        for (int step = 0; step < STEPS; ++step)
            root->run(4, nullptr);
    });
    root->clear();
    return 0;
}
