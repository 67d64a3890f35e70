/*
 * Checks that the shared call log formats and keeps entries only between start and stop, in order.
 */
#include "core/CallLog.h"

#include <gtest/gtest.h>

TEST(CallLog, RecordsOnlyWhileStartedAndFindsInOrder) {
    call_log.stop();
    call_log.clear();
    call_log.add("A::x(%d)", 1);
    EXPECT_TRUE(call_log.lines().empty());

    call_log.start();
    call_log.add("A::x(%d)", 1);
    call_log.add("B::y(%s)", "t");
    call_log.add("A::x(%d)", 1);
    EXPECT_EQ(call_log.find("A::x(1)"), 0);
    // Searching from index 1 passes over the entry at 0 and meets the repeated one at 2.
    EXPECT_EQ(call_log.find("A::x(1)", 1), 2);
    EXPECT_EQ(call_log.find("C::z()"), -1);
    EXPECT_TRUE(call_log.contains("B::y(t)"));
    call_log.stop();
    call_log.add("late");
    EXPECT_EQ(call_log.lines().size(), 3u);
    call_log.clear();
}
