#pragma once
// DIALOG: spoken lines and choices in the conversation box or the script dialog box, the
// speaker's talking while a line is up, and the localisation of the lines.
#include "script/ScriptBuiltinFamily.h"

class ScriptCallArgs;

class ScriptDialogFamily : public ScriptBuiltinFamily {
public:
    void execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) override;
    bool poll(ScriptFuncNode& call, void* owner) override;

    // The text localised by `dialog_text_res`, and with blanks squeezed when asked.
    static void localize(char* text, bool squeeze);
};

extern ScriptDialogFamily script_dialog_family;
