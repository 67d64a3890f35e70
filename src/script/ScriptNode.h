#pragma once
// The base of every node of a compiled event script: child nodes with a cursor that marks
// the statement to run next, the variables declared in the node's scope, the node's value,
// and, in the top node of a tree, the registry of ID blocks that GOTO jumps to.
#include "script/ScriptValue.h"

#include <cstdint>
#include <vector>

class DialogTextRes;
class File;
class ScriptTokenList;
class ScriptIdNode;
class ScriptDialogNode;
class ScriptFuncNode;
class ScriptVariableNode;

class ScriptNode {
public:
    enum Kind : int32_t {
        STATEMENT_COMPILE = 1,
        ID_BLOCK = 2,
        INIT_BLOCK = 3,
        RESET_BLOCK = 4,
        SPEAKER = 5,
        UNIT = 6,
        OBJECT = 7,
        WAIT = 8,
        GOTO = 9,
        EXIT = 10,
        CHOICE = 11,
        IF = 12,
        CONDITION = 13,
        COMPARISON = 14,
        OPERAND = 15,
        VARIABLE = 16,
        ASSIGN = 17,
        CONSTANT = 18,
        CALL = 19,
        FUNC = 20,
        DIALOG = 21,
        CAMERA = 22,
        ACTION = 23,
        PARA = 24,
        VECTOR = 25,
        SUB_SCRIPT = 26,
        MATH = 27,
    };
    // What a run answers to the block that holds the node.
    enum Result : int32_t { ERROR = -2, EXITED = -1, SUSPENDED = 0, FINISHED = 1, JUMPED = 2 };

    int32_t index = 0; // position in the parent's child list; 0 for a root
    ScriptNode* parent = nullptr;
    int32_t kind = -1;
    std::vector<ScriptNode*> children;
    int32_t cursor = 0; // 1-based; 0 without children
    std::vector<ScriptVariableNode*> variables;
    int32_t value_type = 0;
    ScriptValue* value = nullptr;
    std::vector<ScriptIdNode*> id_blocks; // the registry, in the top node only
    bool error_reported = false;          // a failed run of this statement was reported

    ScriptNode() = default;
    ScriptNode(const ScriptNode&) = delete;
    ScriptNode& operator=(const ScriptNode&) = delete;
    virtual ~ScriptNode() { free_all(); }

    virtual void set_parent(ScriptNode* node) { parent = node; }
    virtual void clear() { free_all(); }
    virtual int32_t run(uint8_t owner_kind, void* owner) = 0;
    virtual void parse(ScriptTokenList& list) = 0;
    virtual void* get_value() { return value ? value->get(value_type) : nullptr; }
    virtual int32_t get_value_type() { return value_type; }
    virtual ScriptIdNode* as_id_block() { return nullptr; }
    virtual ScriptDialogNode* as_dialog_call() { return nullptr; }
    virtual ScriptFuncNode* as_call() { return nullptr; }

    ScriptNode* get_child(int32_t i) const;
    int32_t child_count() const { return int32_t(children.size()); }
    ScriptNode* current_child() const { return get_child(cursor); }
    void rewind() { cursor = children.empty() ? 0 : 1; }
    bool advance();
    void set_cursor(int32_t i);
    void delete_child(int32_t i);
    // Creates a child of the kind, appends it and returns its position.
    int32_t add_child(int32_t node_kind);
    // Creates what a statement opened by the token kind needs: a child, or a variable of
    // this scope for a declaration. Throws for a token that opens no statement.
    ScriptNode* add_statement(int32_t token_kind, ScriptTokenList& list);

    int32_t declare_variable();
    ScriptVariableNode* get_variable(int32_t i) const;
    int32_t variable_count() const { return int32_t(variables.size()); }
    void delete_variable(int32_t i);
    // Newest declaration first, ignoring case, then the enclosing scopes up to the top.
    ScriptVariableNode* find_variable(const char* name);
    ScriptIdNode* find_id_block(int32_t number);

    // The node with no parent above this one.
    ScriptNode* top();
    // Stores a value of the type, allocating the buffer on first need.
    void store_value(int32_t type, const void* src);
    // Takes the value of another node; a source without a value leaves this one alone.
    void copy_value_from(ScriptNode* source);

    static ScriptNode* create(int32_t node_kind);

    // The dialogue lines of the subtree, for translators. Each writes one entry per text that
    // a dialogue-bearing built-in call carries, its arguments evaluated with no owner.
    // A numbered record each; the counter runs on across calls, so the records of several
    // scripts are numbered in one sequence.
    void extract_dialog(int32_t& counter, File* file);
    // An entry in the log for each text the dialogue texts do not hold.
    void check_localized(const DialogTextRes* texts, File* log);

protected:
    // Statements until the closing brace, which stays current.
    void parse_statements(ScriptTokenList& list);
    // The statement loop of the root and the ID, INIT and RESET blocks. A jump goes up from
    // the blocks and is run again at the root; a failed statement is passed over.
    int32_t run_statements(uint8_t owner_kind, void* owner, bool is_root);
    // Jumps the root follows within one step before it ends the step.
    static constexpr int32_t MAX_JUMPS_PER_STEP = 10000;
    void report_jumps();
    // Reports a failed statement once, naming its script and its kind.
    void report_failure(ScriptNode* statement);

private:
    void free_all();
};
