#include "platform/gfx/GfxMatrixStack.h"

namespace {
GfxMatrix product(const GfxMatrix& a, const GfxMatrix& b) {
    GfxMatrix r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}
} // namespace

GfxMatrixStack::GfxMatrixStack() {
    stack.emplace_back();
    load_identity();
}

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
    GfxMatrix m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    stack.back() = m;
}

void GfxMatrixStack::load_matrix(const GfxMatrix& m) {
    stack.back() = m;
}

void GfxMatrixStack::multiply_matrix(const GfxMatrix& m) {
    stack.back() = product(stack.back(), m);
}

void GfxMatrixStack::multiply_matrix_local(const GfxMatrix& m) {
    stack.back() = product(m, stack.back());
}
