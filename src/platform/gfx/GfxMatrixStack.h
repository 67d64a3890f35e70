#pragma once
// A stack of matrices (row-vector convention) with the current matrix on top, made with
// the device object.
#include "platform/gfx/GfxTypes.h"

#include <vector>

class GfxMatrixStack {
public:
    GfxMatrixStack();

    uint32_t add_ref() { return ++refs; }
    uint32_t release();

    void push(); // the top is duplicated
    bool pop();  // false when only one matrix is left
    const GfxMatrix& top() const { return stack.back(); }
    void load_identity();
    void load_matrix(const GfxMatrix& m);
    void multiply_matrix(const GfxMatrix& m);       // top := top x m
    void multiply_matrix_local(const GfxMatrix& m); // top := m x top

private:
    ~GfxMatrixStack() = default;
    std::vector<GfxMatrix> stack;
    uint32_t refs = 1;
};
