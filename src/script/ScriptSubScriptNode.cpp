/*
 * Compiles another script file while the enclosing script is still being parsed, and later runs it
 * as a single statement. Parsing nests: the compile of the inner file can meet a further SCRIPT
 * and come back here, so the names of the open files are kept in a shared chain. A refusal raised
 * deep in that chain is also shared, because each compile on the way out catches its own
 * exception.
 */
#include "script/ScriptSubScriptNode.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "script/ScriptStatementCompile.h"
#include "script/ScriptTokenList.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace {
std::vector<std::string>& open_chain = script_open_chain.files;
std::string& chain_error = script_open_chain.error;

// Keeps one name on the chain for the length of a scope, so the name comes off however the scope
// is left.
struct ChainEntry {
    explicit ChainEntry(const char* name) { open_chain.emplace_back(name); }
    ~ChainEntry() { open_chain.pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

// The whole file with a zero byte after it; empty when it cannot be read.
bool read_text(const char* path, std::vector<char>& text) {
    // A missing file fails the compile, not the program.
    if (!misc.is_file_exist(path)) return false;
    File file;
    if (!file.file_open(path, 0)) return false;
    const int32_t size = file.file_size();
    // An empty file gives a lone zero byte and still counts as read.
    text.assign(size_t(size > 0 ? size : 0) + 1, '\0');
    const bool read = size <= 0 || file.file_read(text.data(), uint32_t(size));
    file.file_close();
    return read;
}
} // namespace

int32_t ScriptSubScriptNode::run(uint8_t owner_kind, void* owner) {
    ScriptNode* root = get_child(1);
    if (!root) return FINISHED;
    const int32_t result = root->run(owner_kind, owner);
    store_value(ScriptValue::INT, &result);
    // Anything but a suspension counts as finished here, so an EXIT inside the sub-script ends
    // that script and not the enclosing one.
    return result == SUSPENDED ? SUSPENDED : FINISHED;
}

void ScriptSubScriptNode::parse(ScriptTokenList& list) {
    if (!list.at(ScriptToken::SCRIPT)) list.fail("Expecting Script!");
    list.next();
    if (!list.at(ScriptToken::OPEN_PAREN)) list.fail("Expecting ( after Script!");
    list.next();
    if (!list.at(ScriptToken::STRING_LITERAL)) list.fail("Expecting script name");
    name = list.current()->text;
    char message[300] = {};
    for (const std::string& open : open_chain) {
        // Names match whatever their letter case, so "Intro" inside "INTRO" is refused.
        if (!strcasecmp(open.c_str(), name.text))
            std::snprintf(message, sizeof message, "Script includes itself: %s", name.text);
    }
    // With 16 files open, a seventeenth is refused.
    if (!message[0] && int32_t(open_chain.size()) >= MAX_DEPTH)
        std::snprintf(message, sizeof message, "Scripts nested more than %d deep: %s", MAX_DEPTH, name.text);
    if (message[0]) {
        chain_error = message;
        list.fail(message);
    }
    std::string path = std::string(FOLDER) + name.text;
    std::vector<char> text;
    if (!read_text(path.c_str(), text)) list.fail("Cannot open script");
    auto* root = static_cast<ScriptStatementCompile*>(get_child(add_child(STATEMENT_COMPILE)));
    root->set_parent(nullptr);
    {
        ChainEntry entry(name.text);
        // A failed sub-script stays empty; its report is shown again naming its file, as an
        // owner does for its script.
        if (!root->compile(text.data()) && chain_error.empty())
            error_report.show("Script %s:\n%s", path.c_str(), root->message.text);
    }
    if (!chain_error.empty()) {
        // The inner compile swallowed the exception, so the refusal is thrown again at each level.
        // The outermost level, where the chain is empty, clears it for later compiles; the copy
        // keeps the text alive past that clear.
        const std::string refusal = chain_error;
        if (open_chain.empty()) chain_error.clear();
        list.fail(refusal.c_str());
    }
    list.next();
    if (!list.at(ScriptToken::CLOSE_PAREN)) list.fail("Expecting ) for the ending script!");
    list.next();
}
