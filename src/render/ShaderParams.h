#pragma once
// The constants an HDR pass shader takes, by name, with the handles found once when the
// shader loads, so that each frame sets them by handle. One subclass per pass names them.
#include "platform/gfx/GfxConstantTable.h"

#include <cstdint>
#include <initializer_list>

class ShaderParams {
public:
    struct Entry {
        char name[33];    // at most 32 characters; a longer name is cut
        GfxHandle handle; // 0 until bound
    };

    GfxConstantTable* constants = nullptr; // owned
    Entry* entries = nullptr;
    int32_t count = 0;

    ShaderParams() = default;
    ShaderParams(const ShaderParams&) = delete;
    ShaderParams& operator=(const ShaderParams&) = delete;
    virtual ~ShaderParams();

    virtual void allocate(int32_t n);
    // Frees the entries and releases the constant table.
    virtual void release();
    // Allocates the entries and names them, every handle 0.
    virtual void fill_names() = 0;
    virtual Entry* entry_at(int32_t i);
    // The first entry of the name, compared without regard to case.
    virtual Entry* find(const char* name);

protected:
    void fill(std::initializer_list<const char*> names);
};
