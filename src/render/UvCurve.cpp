/*
 * Routes allocation and release of curve objects through mem_alloc and mem_del.
 */
#include "render/UvCurve.h"

#include "core/Mem.h"

void* UvCurve::operator new(size_t size) {
    return mem_alloc(size);
}

void UvCurve::operator delete(void* p) {
    mem_del(p);
}
