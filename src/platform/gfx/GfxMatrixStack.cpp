/*
 * Keeps a reference-counted stack of matrices that holds at least one entry from construction on,
 * so reading or replacing the top needs no empty check.
 */
#include "platform/gfx/GfxMatrixStack.h"

GfxMatrixStack::GfxMatrixStack() {
    stack.push_back(gfx_matrix_identity());
}

// A return of 0 means the object has deleted itself.
uint32_t GfxMatrixStack::release() {
    uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}

void GfxMatrixStack::push() {
    stack.push_back(stack.back());
}

bool GfxMatrixStack::pop() {
    if (stack.size() < 2) return false;
    stack.pop_back();
    return true;
}

void GfxMatrixStack::load_identity() {
    stack.back() = gfx_matrix_identity();
}

void GfxMatrixStack::load_matrix(const GfxMatrix& m) {
    stack.back() = m;
}

void GfxMatrixStack::multiply_matrix(const GfxMatrix& m) {
    stack.back() = gfx_matrix_multiply(stack.back(), m);
}

void GfxMatrixStack::multiply_matrix_local(const GfxMatrix& m) {
    stack.back() = gfx_matrix_multiply(m, stack.back());
}
