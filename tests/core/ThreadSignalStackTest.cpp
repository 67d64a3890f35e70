// The alternate signal stack of a started thread: none of its own until it makes one, and
// switched off again when it goes.
#include "support/Sanitizer.h"
#include "core/ThreadSignalStack.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {
bool has_alternate_stack() {
    stack_t now{};
    return sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE);
}
} // namespace

TEST(ThreadSignalStack, AStartedThreadHasOneOnlyWhileTheGuardLives) {
    bool before = true, during = false, after = true, active = false;
    std::thread([&] {
        before = has_alternate_stack();
        {
            const ThreadSignalStack guard;
            during = has_alternate_stack();
            active = guard.active();
        }
        after = has_alternate_stack();
    }).join();
    // The sanitizer's run-time gives every thread a stack of its own as it starts.
    if (!UNDER_ADDRESS_SANITIZER) {
        EXPECT_FALSE(before) << "threads do not inherit one";
    }
    EXPECT_TRUE(during);
    EXPECT_TRUE(active);
    EXPECT_FALSE(after);
}
