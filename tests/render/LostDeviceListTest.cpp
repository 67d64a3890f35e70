/*
 * Checks that device-loss handlers run newest first on release and oldest first on restore, even
 * when one leaves the list during the walk. Each handler appends a sign, its owner's name and the
 * event value to a shared log, which the test compares after every walk. The nodes sit inside the
 * owners, and user_data leads back from node to owner.
 */
#include "render/LostDeviceList.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Owner {
    char name;
    std::string* log;
    LostDeviceList* list;
    bool leave_on_release;
    LostDeviceNode node;
};

void handler(void* user, int32_t event, int32_t value) {
    Owner* o = static_cast<Owner*>(user);
    *o->log += (event == LOST_DEVICE_RELEASE ? "-" : "+") + std::string(1, o->name) + std::to_string(value);
    // Removes the node that release_all is visiting; the walk must still reach A afterwards.
    if (event == LOST_DEVICE_RELEASE && o->leave_on_release) o->list->remove(&o->node);
}

int polls = 0;
void poll() {
    ++polls;
}
} // namespace

TEST(LostDeviceList, ReleaseNewestFirstRestoreOldestFirst) {
    std::string log;
    LostDeviceList list;
    Owner a{'A', &log, &list, false, {}}, b{'B', &log, &list, true, {}}, c{'C', &log, &list, false, {}};
    for (Owner* o : {&a, &b, &c}) {
        o->node.handler = handler;
        o->node.user_data = o;
        list.add(&o->node);
    }
    list.add(&a.node); // already listed: no second entry
    EXPECT_EQ(a.node.list, &list);

    list.release_all(); // B leaves the list from inside its own handler
    EXPECT_EQ(log, "-C0-B0-A0");
    EXPECT_EQ(b.node.list, nullptr);

    log.clear();
    polls = 0;
    list.restore_all(poll);
    EXPECT_EQ(log, "+A0+C0");
    // Two nodes were restored and poll ran twice.
    EXPECT_EQ(polls, 2);

    // Removing an unlisted node changes nothing; the list still walks A, C.
    list.remove(&b.node);
    log.clear();
    list.release_all();
    EXPECT_EQ(log, "-C0-A0");

    list.remove(&a.node);
    list.remove(&c.node);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
}
