/*
 * Builds, runs and takes apart the tree of nodes that an event script is compiled to.
 * parse_statements() has add_statement() create a node for each statement and lets that node parse
 * itself. run_statements() runs the children from the cursor on, and the cursor keeps its place
 * between calls so that a suspended script can resume. Variables and ID blocks are looked up
 * outwards through the parents. The dialogue functions at the end walk the same tree to list its
 * texts. Child and variable positions count from 1.
 */
#include "script/ScriptNode.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "script/DialogTextRes.h"
#include "script/ScriptActionNode.h"
#include "script/ScriptAssignNode.h"
#include "script/ScriptCallNode.h"
#include "script/ScriptCameraNode.h"
#include "script/ScriptChoiceNode.h"
#include "script/ScriptComparisonNode.h"
#include "script/ScriptConditionNode.h"
#include "script/ScriptConstantNode.h"
#include "script/ScriptDialogNode.h"
#include "script/ScriptExitNode.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptGotoNode.h"
#include "script/ScriptIdNode.h"
#include "script/ScriptIfNode.h"
#include "script/ScriptInitNode.h"
#include "script/ScriptMathNode.h"
#include "script/ScriptObjectNode.h"
#include "script/ScriptOperandNode.h"
#include "script/ScriptParaNode.h"
#include "script/ScriptResetNode.h"
#include "script/ScriptSpeakerNode.h"
#include "script/ScriptStatementCompile.h"
#include "script/ScriptSubScriptNode.h"
#include "script/ScriptToken.h"
#include "script/ScriptTokenList.h"
#include "script/ScriptUnitNode.h"
#include "script/ScriptVariableNode.h"
#include "script/ScriptVectorNode.h"
#include "script/ScriptWaitNode.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// The node owns its children, variables, ID blocks and value, so a pointer may stand in only one
// of the lists or it would be deleted twice. All are reset as well, which lets the node be filled
// again after clear().
void ScriptNode::free_all() {
    for (size_t i = children.size(); i > 0; --i)
        delete children[i - 1];
    children.clear();
    cursor = 0;
    for (size_t i = variables.size(); i > 0; --i)
        delete variables[i - 1];
    variables.clear();
    for (size_t i = id_blocks.size(); i > 0; --i)
        delete id_blocks[i - 1];
    id_blocks.clear();
    delete value;
    value = nullptr;
    value_type = 0;
}

// Position 1 is children[0]. Zero and anything out of range give null, so current_child() is null
// while the cursor is 0.
ScriptNode* ScriptNode::get_child(int32_t i) const {
    return i >= 1 && i <= child_count() ? children[size_t(i - 1)] : nullptr;
}

// On the last child the cursor stays where it is, and false tells run_statements() that the block
// is done.
bool ScriptNode::advance() {
    if (cursor < child_count()) {
        ++cursor;
        return true;
    }
    return false;
}

void ScriptNode::set_cursor(int32_t i) {
    if (i >= 1 && i <= child_count()) cursor = i;
}

void ScriptNode::delete_child(int32_t i) {
    if (i < 1 || i > child_count()) return;
    delete children[size_t(i - 1)];
    children.erase(children.begin() + (i - 1));
    // The stored positions have to follow the shift: after deleting 2 of 4, the former 3 and 4
    // carry 2 and 3.
    for (int32_t k = i; k <= child_count(); ++k)
        children[size_t(k - 1)]->index = k;
    // Only a cursor past the end is moved; it becomes 0 when no child is left.
    if (cursor > child_count()) cursor = child_count();
}

// The node comes back without a parent or position and belongs to the caller until it is put in a
// list. An unknown kind gives null, which add_child() answers with 0.
ScriptNode* ScriptNode::create(int32_t node_kind) {
    ScriptNode* node = nullptr;
    switch (node_kind) {
    case STATEMENT_COMPILE:
        node = new ScriptStatementCompile;
        break;
    case ID_BLOCK:
        node = new ScriptIdNode;
        break;
    case INIT_BLOCK:
        node = new ScriptInitNode;
        break;
    case RESET_BLOCK:
        node = new ScriptResetNode;
        break;
    case SPEAKER:
        node = new ScriptSpeakerNode;
        break;
    case UNIT:
        node = new ScriptUnitNode;
        break;
    case OBJECT:
        node = new ScriptObjectNode;
        break;
    case WAIT:
        node = new ScriptWaitNode;
        break;
    case GOTO:
        node = new ScriptGotoNode;
        break;
    case EXIT:
        node = new ScriptExitNode;
        break;
    case CHOICE:
        node = new ScriptChoiceNode;
        break;
    case IF:
        node = new ScriptIfNode;
        break;
    case CONDITION:
        node = new ScriptConditionNode;
        break;
    case COMPARISON:
        node = new ScriptComparisonNode;
        break;
    case OPERAND:
        node = new ScriptOperandNode;
        break;
    case VARIABLE:
        node = new ScriptVariableNode;
        break;
    case ASSIGN:
        node = new ScriptAssignNode;
        break;
    case CONSTANT:
        node = new ScriptConstantNode;
        break;
    case CALL:
        node = new ScriptCallNode;
        break;
    case FUNC:
        node = new ScriptFuncNode;
        break;
    case DIALOG:
        node = new ScriptDialogNode;
        break;
    case CAMERA:
        node = new ScriptCameraNode;
        break;
    case ACTION:
        node = new ScriptActionNode;
        break;
    case PARA:
        node = new ScriptParaNode;
        break;
    case VECTOR:
        node = new ScriptVectorNode;
        break;
    case SUB_SCRIPT:
        node = new ScriptSubScriptNode;
        break;
    case MATH:
        node = new ScriptMathNode;
        break;
    default:
        return nullptr;
    }
    node->kind = node_kind;
    return node;
}

int32_t ScriptNode::add_child(int32_t node_kind) {
    ScriptNode* node = create(node_kind);
    if (!node) return 0;
    // The parent is set before the caller parses the node, so lookups made while parsing can reach
    // the enclosing scopes.
    node->set_parent(this);
    children.push_back(node);
    node->index = child_count();
    if (cursor == 0) cursor = 1;
    return node->index;
}

// Takes no token from the list: the new node's parse() starts at the very token that chose its
// kind.
ScriptNode* ScriptNode::add_statement(int32_t token_kind, ScriptTokenList& list) {
    int32_t node_kind = 0;
    switch (token_kind) {
    case ScriptToken::ID:
        node_kind = ID_BLOCK;
        break;
    case ScriptToken::INIT:
        node_kind = INIT_BLOCK;
        break;
    case ScriptToken::RESET:
        node_kind = RESET_BLOCK;
        break;
    case ScriptToken::WAIT:
        node_kind = WAIT;
        break;
    case ScriptToken::CHOICE:
        node_kind = CHOICE;
        break;
    case ScriptToken::IF:
        node_kind = IF;
        break;
    case ScriptToken::SPEAKER:
        node_kind = SPEAKER;
        break;
    case ScriptToken::UNIT:
        node_kind = UNIT;
        break;
    case ScriptToken::OBJECT:
        node_kind = OBJECT;
        break;
    case ScriptToken::GOTO:
        node_kind = GOTO;
        break;
    case ScriptToken::EXIT:
        node_kind = EXIT;
        break;
    // The five call families share one CALL node as a statement, although FUNC, DIALOG and the
    // others are node kinds too.
    case ScriptToken::FUNC:
    case ScriptToken::DIALOG:
    case ScriptToken::CAMERA:
    case ScriptToken::ACTION:
    case ScriptToken::PARA:
        node_kind = CALL;
        break;
    case ScriptToken::SCRIPT:
        node_kind = SUB_SCRIPT;
        break;
    // A declaration joins the variables and not the children, so run_statements() does not meet it
    // as a statement.
    case ScriptToken::INT:
    case ScriptToken::FLOAT:
    case ScriptToken::STRING:
    case ScriptToken::VECTOR:
        return get_variable(declare_variable());
    case ScriptToken::IDENTIFIER:
        node_kind = ASSIGN;
        break;
    default:
        list.fail("Token type does not correspond to a statement!");
    }
    return get_child(add_child(node_kind));
}

int32_t ScriptNode::declare_variable() {
    auto* variable = static_cast<ScriptVariableNode*>(create(VARIABLE));
    variable->set_parent(this);
    variables.push_back(variable);
    variable->index = variable_count();
    return variable->index;
}

ScriptVariableNode* ScriptNode::get_variable(int32_t i) const {
    return i >= 1 && i <= variable_count() ? variables[size_t(i - 1)] : nullptr;
}

void ScriptNode::delete_variable(int32_t i) {
    if (i < 1 || i > variable_count()) return;
    delete variables[size_t(i - 1)];
    variables.erase(variables.begin() + (i - 1));
    for (int32_t k = i; k <= variable_count(); ++k)
        variables[size_t(k - 1)]->index = k;
}

// Going backwards lets the newest of two equal names win, and a name in an inner scope hides the
// same one further out.
ScriptVariableNode* ScriptNode::find_variable(const char* name) {
    for (ScriptNode* scope = this; scope; scope = scope->parent) {
        for (size_t i = scope->variables.size(); i > 0; --i) {
            if (!strcasecmp(scope->variables[i - 1]->name.text, name)) return scope->variables[i - 1];
        }
    }
    return nullptr;
}

// Looks only at the direct children of this node and of each enclosing one, last first, so a block
// nested inside a sibling is not found.
ScriptIdNode* ScriptNode::find_id_block(int32_t number) {
    for (ScriptNode* scope = this; scope; scope = scope->parent) {
        for (size_t i = scope->children.size(); i > 0; --i) {
            ScriptIdNode* block = scope->children[i - 1]->as_id_block();
            if (block && block->number == number) return block;
        }
    }
    return nullptr;
}

ScriptNode* ScriptNode::top() {
    ScriptNode* node = this;
    while (node->parent)
        node = node->parent;
    return node;
}

// One buffer serves all types, and value_type says how to read it, so the two must change
// together.
void ScriptNode::store_value(int32_t type, const void* src) {
    if (!value) value = new ScriptValue;
    value_type = type;
    value->set(type, src);
}

void ScriptNode::copy_value_from(ScriptNode* source) {
    const int32_t type = source->get_value_type();
    if (type == 0) return;
    store_value(type, source->get_value());
}

void ScriptNode::parse_statements(ScriptTokenList& list) {
    // Nothing else in this loop moves the list on, so each parse() must use up the tokens of its
    // statement.
    while (!list.at(ScriptToken::CLOSE_BRACE)) {
        ScriptToken* token = list.current();
        add_statement(token->kind, list)->parse(list);
    }
}

// SUSPENDED leaves the cursor on the same statement, which therefore runs again at the next call.
// EXITED and the end of the block set it back to the first child, so the next call starts over.
int32_t ScriptNode::run_statements(uint8_t owner_kind, void* owner, bool is_root) {
    if (children.empty()) return FINISHED;
    if (cursor == 0) cursor = 1;
    int32_t jumps = 0;
    for (;;) {
        ScriptNode* statement = current_child();
        const int32_t result = statement->run(owner_kind, owner);
        if (result == EXITED) {
            rewind();
            return EXITED;
        }
        if (result == SUSPENDED) return SUSPENDED;
        if (result == JUMPED) {
            // An inner block hands the jump up without moving its own cursor; only the root
            // carries on from it.
            if (!is_root) return JUMPED;
            // Jumps that never reach a WAIT would hold the game in this step for ever: past the
            // bound the step ends where the last jump led, and the next step goes on from there.
            if (++jumps > MAX_JUMPS_PER_STEP) {
                report_jumps();
                return SUSPENDED;
            }
            continue; // the jump made another statement current
        }
        // After the report a failed statement is handled like a finished one, and the cursor moves
        // on.
        if (result == ERROR) report_failure(statement);
        if (!advance()) {
            rewind();
            return FINISHED;
        }
    }
}

// Marks the node that ran the loop, so a script that hits the bound in step after step is reported
// once.
void ScriptNode::report_jumps() {
    if (error_reported) return;
    error_reported = true;
    auto* root = dynamic_cast<ScriptStatementCompile*>(top());
    error_report.show("Script %s: more than %d jumps in one step without a WAIT; the step ends there.",
                      root ? root->name.text : "", MAX_JUMPS_PER_STEP);
}

// The flag belongs to the failed statement, so two different ones give a report each. The script
// name is empty when the top node is not a ScriptStatementCompile.
void ScriptNode::report_failure(ScriptNode* statement) {
    if (statement->error_reported) return;
    statement->error_reported = true;
    auto* root = dynamic_cast<ScriptStatementCompile*>(top());
    error_report.show("Script %s: a statement of kind %d failed and is passed over.",
                      root ? root->name.text : "", statement->kind);
}

namespace {
// The built-ins that carry dialogue lines, and which of their arguments hold them.
enum class TextArgs { FIRST, SECOND, CHOICES };
// The family is a node kind; it must match together with the name, which is compared without
// regard to case.
struct DialogCall {
    int32_t family;
    const char* name;
    TextArgs args;
};
// Extraction and the localisation check know only the calls listed here, so a new built-in that
// carries dialogue needs an entry or its texts are passed over.
const DialogCall DIALOG_CALLS[] = {
    {ScriptNode::DIALOG, "add_dialog", TextArgs::SECOND},
    {ScriptNode::DIALOG, "add_customer_dialog", TextArgs::SECOND},
    {ScriptNode::DIALOG, "add_chef_dialog", TextArgs::SECOND},
    {ScriptNode::DIALOG, "add_choice_dialog", TextArgs::CHOICES},
    {ScriptNode::DIALOG, "add_customer_choice_dialog", TextArgs::CHOICES},
    {ScriptNode::DIALOG, "add_chef_choice_dialog", TextArgs::CHOICES},
    {ScriptNode::DIALOG, "localize_dialog", TextArgs::FIRST},
    {ScriptNode::FUNC, "set_cinematics_dialog", TextArgs::FIRST},
    {ScriptNode::FUNC, "set_cinematics_text_paragraph_text", TextArgs::FIRST},
};

const DialogCall* find_dialog_call(int32_t family, const char* name) {
    for (const DialogCall& c : DIALOG_CALLS)
        if (c.family == family && !strcasecmp(c.name, name)) return &c;
    return nullptr;
}

// The text of argument i; null when there is no such argument or it holds no text.
const char* text_argument(ScriptFuncNode* call, int32_t i) {
    ScriptNode* arg = call->get_child(i);
    // The type has to be tested first, because the cast below holds only for a STRING value.
    if (!arg || arg->get_value_type() != ScriptValue::STRING) return nullptr;
    return static_cast<const FixedStr*>(arg->get_value())->text;
}

// Hands each dialogue text of the subtree to `take`, depth first in source order. An empty
// line of the conversation built-ins is no text; an empty cinematic text is one.
template <class Take> void walk_dialog_texts(ScriptNode* node, Take& take) {
    for (ScriptNode* child : node->children) {
        ScriptFuncNode* call = child->as_dialog_call();
        if (!call && child->kind == ScriptNode::FUNC) call = child->as_call();
        const DialogCall* entry = call ? find_dialog_call(child->kind, call->name.text) : nullptr;
        if (entry) {
            // text_argument() and the int test below read the values stored in the arguments, so
            // these must be evaluated first.
            call->evaluate_arguments(0, nullptr);
            auto give = [&](const char* text) {
                if (text && (text[0] || entry->family == ScriptNode::FUNC)) take(text);
            };
            // A call with choices also has a line at 2, so only FIRST reads argument 1.
            give(text_argument(call, entry->args == TextArgs::FIRST ? 1 : 2));
            // The choice texts stand at 3, 5, 7 ... up to the first int there.
            for (int32_t i = 3; entry->args == TextArgs::CHOICES && i <= call->child_count(); i += 2) {
                // With texts at 2, 3 and 5 and an int at 7, those three are taken and the loop
                // stops at 7. Even positions from 4 on are not looked at.
                if (call->get_child(i)->get_value_type() == ScriptValue::INT) break;
                give(text_argument(call, i));
            }
        }
        // Done for every child, listed call or not, so calls nested in blocks or in arguments are
        // found too, after the texts of the call around them.
        walk_dialog_texts(child, take);
    }
}

// Leaves out the terminating zero, so successive pieces join into one text in the file.
void write_text(File* file, const char* text) {
    file->file_write(text, uint32_t(std::strlen(text)));
}
} // namespace

void ScriptNode::extract_dialog(int32_t& counter, File* file) {
    auto take = [&](const char* text) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d\r\n", counter);
        write_text(file, number);
        for (int copy = 0; copy < 2; ++copy) {
            write_text(file, text);
            write_text(file, "\r\n");
        }
        write_text(file, "~\r\n");
        ++counter;
    };
    walk_dialog_texts(this, take);
}

void ScriptNode::check_localized(const DialogTextRes* texts, File* log) {
    auto take = [&](const char* text) {
        // With no dialogue texts given, each text is logged. Repeats are not filtered, so an
        // unknown text used twice gives two entries.
        if (texts && texts->find_code(text)) return;
        write_text(log, text);
        write_text(log, "\r\n~\r\n");
    };
    walk_dialog_texts(this, take);
}
