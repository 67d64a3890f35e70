#pragma once
// PARA: the parameters of a special random customer and the campaign variables. These
// built-ins never wait.
#include "script/ScriptBuiltinFamily.h"

#include <cstdint>

class ScriptParaFamily : public ScriptBuiltinFamily {
public:
    void execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) override;
    bool poll(ScriptFuncNode&, void*) override { return true; }

    // The quantity of an ingredient given at random, by its average usage.
    static int32_t quantity_of_usage(int32_t usage);
    // The usage of an ingredient: the average over the recipes that use it of their first
    // slot's amount x its third amount / its first amount, truncated; 0 when no recipe uses it.
    static int32_t ingredient_usage(int32_t ingredient_id);
};

extern ScriptParaFamily script_para_family;
