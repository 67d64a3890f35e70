#include "script/ScriptOwner.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "script/DialogTextRes.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"

#include <string>

ScriptStatementCompile* ScriptOwner::compile(const char* name) {
    const char* text = script_res.get_script(name);
    auto* root = new ScriptStatementCompile;
    root->set_parent(nullptr);
    // A script the packs lack was reported by the pack: the owner goes on with a root that
    // runs nothing, and does not look for the script again on every tick.
    if (text && !root->compile(text)) error_report.show("Script %s:\n%s", name, root->message.text);
    return root;
}

DialogTextRes* ScriptOwner::load_texts(const char* name) {
    std::string base = name;
    const size_t slash = base.find_last_of('\\');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    const std::string texts_name = "SCRIPT\\EXTRACTED\\" + base + "_extracted.res";
    if (!misc.is_file_exist(texts_name.c_str())) return nullptr;
    auto* texts = new DialogTextRes;
    texts->load(texts_name.c_str());
    return texts;
}

void ScriptOwner::free(ScriptStatementCompile*& root, DialogTextRes*& texts) {
    if (root) {
        root->clear();
        delete root;
        root = nullptr;
    }
    delete texts;
    texts = nullptr;
}
