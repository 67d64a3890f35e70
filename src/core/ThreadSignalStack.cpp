/*
 * Maps a block of memory and registers it as the calling thread's alternate signal stack, undoing
 * both on destruction. If either step fails, stack stays null and the destructor does nothing.
 * Registration is per thread, so the object must be destroyed on the thread that made it.
 */
#include "core/ThreadSignalStack.h"

#include <csignal>
#include <sys/mman.h>

ThreadSignalStack::ThreadSignalStack() {
    void* p = mmap(nullptr, SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    stack_t s{};
    s.ss_sp = p;
    s.ss_size = SIZE;
    if (sigaltstack(&s, nullptr) != 0) {
        munmap(p, SIZE);
        return;
    }
    stack = p;
}

ThreadSignalStack::~ThreadSignalStack() {
    if (!stack) return;
    // Switched off only while it is still this thread's stack.
    if (active()) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    munmap(stack, SIZE);
}

bool ThreadSignalStack::active() const {
    stack_t now{};
    // A null first argument only queries the current setting.
    return stack && sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE) && now.ss_sp == stack;
}
