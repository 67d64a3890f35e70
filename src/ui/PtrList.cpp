/*
 * Keeps raw pointers in a DynArray and addresses them by 1-based position, so 0 from index_of
 * means absent and turns inserting beside or removing an unknown member into a no-op.
 */
#include "ui/PtrList.h"

PtrList::PtrList() : members(int32_t(sizeof(PtrListMember*)), GROW_STEP, 0) {}

PtrList::~PtrList() {
    members.clear(1);
}

int32_t PtrList::index_of(PtrListMember* member) const {
    for (int32_t n = members.count; n >= 1; --n)
        if (get(n) == member) return n;
    return 0;
}

PtrListMember* PtrList::get(int32_t n) const {
    // The array hands back the slot's address, so one more dereference yields the member.
    const void* p = members.get(n);
    return p ? *static_cast<PtrListMember* const*>(p) : nullptr;
}

void PtrList::add(PtrListMember* added) {
    members.add(&added);
}

void PtrList::insert_before(PtrListMember* added, PtrListMember* existing) {
    if (const int32_t n = index_of(existing)) members.insert_at(n, &added);
}

void PtrList::insert_after(PtrListMember* added, PtrListMember* existing) {
    if (const int32_t n = index_of(existing)) members.insert_at(n + 1, &added);
}

void PtrList::remove(PtrListMember* member) {
    if (const int32_t n = index_of(member)) members.remove_at(n);
}

void PtrList::remove_at(int32_t n) {
    members.remove_at(n);
}

void PtrList::clear() {
    members.clear(1);
}

void PtrList::invoke_all() {
    for (int32_t n = members.count; n >= 1; --n)
        get(n)->call();
}

int32_t PtrList::invoke_all_handled() {
    int32_t handled = 0;
    // The call stands left of ||, so it runs even once handled is 1; swapped operands would skip
    // the remaining members.
    for (int32_t n = members.count; n >= 1; --n)
        handled = get(n)->call_handled(handled) != 0 || handled;
    return handled;
}
