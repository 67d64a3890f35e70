// The object pointer list: insertion relative to a member, removal and lookup nearest the
// end, and the two walks from the last member to the first.
#include "ui/PtrList.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string trace;

class ListMember : public PtrListMember {
public:
    char name;
    int32_t handles = 0;
    explicit ListMember(char n, int32_t h = 0) : name(n), handles(h) {}
    void call() override { trace += name; }
    int32_t call_handled(int32_t handled) override {
        trace += name;
        trace += char('0' + handled);
        return handles;
    }
};

std::string names(const PtrList& list) {
    std::string s;
    for (int32_t n = 1; n <= list.count(); ++n)
        s += static_cast<ListMember*>(list.get(n))->name;
    return s;
}
} // namespace

TEST(PtrLists, InsertRemoveAndFindActOnTheMatchNearestTheEnd) {
    ListMember a('a'), b('b'), c('c'), d('d');
    PtrList list;
    list.insert_after(&a, &b); // b is not in the list: nothing
    EXPECT_EQ(list.count(), 0);
    list.add(&a);
    list.insert_after(&b, &a);
    list.insert_before(&c, &a);
    EXPECT_EQ(names(list), "cab");
    list.insert_after(&a, &b); // the same pointer twice
    EXPECT_EQ(names(list), "caba");
    EXPECT_EQ(list.index_of(&a), 4);
    list.insert_before(&d, &a); // before the later one
    EXPECT_EQ(names(list), "cabda");
    list.remove(&a); // the later one goes
    EXPECT_EQ(names(list), "cabd");
    EXPECT_EQ(list.index_of(&a), 2);
    list.remove(&a);
    list.remove(&a); // absent: nothing
    EXPECT_EQ(names(list), "cbd");
    EXPECT_EQ(list.index_of(&a), 0);
    list.remove_at(1);
    EXPECT_EQ(names(list), "bd");
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.get(3), nullptr);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(PtrLists, WalksGoFromTheLastMemberToTheFirstAndEveryMemberIsAsked) {
    PtrList list;
    EXPECT_EQ(list.invoke_all_handled(), 0);
    ListMember a('a'), b('b'), c('c', 1);
    list.add(&a);
    list.add(&b);
    list.add(&c);
    trace.clear();
    list.invoke_all();
    EXPECT_EQ(trace, "cba");
    trace.clear();
    EXPECT_EQ(list.invoke_all_handled(), 1); // only the last handles; the others still hear of it
    EXPECT_EQ(trace, "c0b1a1");
    c.handles = 0, a.handles = 7;
    trace.clear();
    EXPECT_EQ(list.invoke_all_handled(), 1); // as 0 or 1
    EXPECT_EQ(trace, "c0b0a0");
}
