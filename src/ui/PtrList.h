#pragma once
// An ordered list of interface objects that all offer two calls: one without arguments, one
// with the running "handled" result, so that each member knows whether one after it already
// took the input. Both walks go from the last member to the first. The list does not own its
// members.
#include "core/DynArray.h"

#include <cstdint>

class PtrListMember {
public:
    virtual ~PtrListMember() = default;
    virtual void call() = 0;
    // Non-zero when this member handled the input.
    virtual int32_t call_handled(int32_t handled) = 0;
};

class PtrList {
public:
    static constexpr int32_t GROW_STEP = 5;

    PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    ~PtrList();

    // Appends: the array's own add, through which the first member comes in.
    void add(PtrListMember* added);
    void insert_before(PtrListMember* added, PtrListMember* existing);
    void insert_after(PtrListMember* added, PtrListMember* existing);
    void remove(PtrListMember* member);
    void remove_at(int32_t n);
    void clear();
    // Position of the match nearest the end, 0 when absent.
    int32_t index_of(PtrListMember* member) const;
    PtrListMember* get(int32_t n) const;
    int32_t count() const { return members.count; }
    void invoke_all();
    int32_t invoke_all_handled();

private:
    DynArray members;
};
