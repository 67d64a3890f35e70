#pragma once
// FUNC: one table of every built-in name of the game at large, matched without regard to
// case. A name the table lacks does nothing and is finished at once.
#include "script/ScriptBuiltinFamily.h"

class ScriptCallArgs;

class ScriptFuncFamily : public ScriptBuiltinFamily {
public:
    using Execute = void (*)(ScriptCallArgs& args);
    using Poll = bool (*)(ScriptCallArgs& args);

    struct Entry {
        const char* name;
        Execute execute; // null: the built-in does nothing here
        Poll poll;       // null: finished at once
    };

    void execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) override;
    bool poll(ScriptFuncNode& call, void* owner) override;

    // The entry of that name (any case); null when no built-in has it.
    static const Entry* find(const char* name);
    static int32_t entry_count();
    static const Entry* get_entry(int32_t i);
};

// The built-ins of the language itself: texts, random numbers, time and the screen.
namespace script_language {
void hello(ScriptCallArgs& args);
void convert_to_string(ScriptCallArgs& args);
void random(ScriptCallArgs& args);
void get_time(ScriptCallArgs& args);
void get_screen_width(ScriptCallArgs& args);
void get_screen_height(ScriptCallArgs& args);
bool poll_wait_time(ScriptCallArgs& args);
// The value of argument 1 as text: a text copied, an integer or a float plain; else empty.
const char* value_text(ScriptCallArgs& args);
} // namespace script_language

extern ScriptFuncFamily script_func_family;
