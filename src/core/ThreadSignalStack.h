#pragma once
// An alternate signal stack for the calling thread while the object lives. Every thread the
// game starts makes one first, so that a fatal signal raised by a stack overflow on that
// thread still finds a stack for the crash reporter's handler (a thread does not inherit
// the alternate stack of the thread that started it).
#include <cstddef>

class ThreadSignalStack {
public:
    static constexpr std::size_t SIZE = 128 * 1024;

    ThreadSignalStack();
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

    // Whether the thread runs with this stack as its alternate signal stack.
    bool active() const;

private:
    void* stack = nullptr;
};
