/*
 * Keeps an edge threaded through two doubly linked lists at once, the caller's outgoing and the
 * callee's incoming one.
 */
#include "shell/ProfileEdge.h"

#include "shell/ProfileDef.h"
#include "shell/ProfileNode.h"

// Both definitions must be non-null; they may be the same one, since the two lists use separate
// links.
ProfileEdge::ProfileEdge(ProfileDef* from, ProfileDef* to) : caller(from), callee(to) {
    prev = caller->last_out;
    if (prev)
        prev->next = this;
    else
        caller->first_out = this;
    caller->last_out = this;
    callee_prev = callee->last_in;
    if (callee_prev)
        callee_prev->callee_next = this;
    else
        callee->first_in = this;
    callee->last_in = this;
}

ProfileEdge::~ProfileEdge() {
    (prev ? prev->next : caller->first_out) = next;
    (next ? next->prev : caller->last_out) = prev;
    (callee_prev ? callee_prev->callee_next : callee->first_in) = callee_next;
    (callee_next ? callee_next->callee_prev : callee->last_in) = callee_prev;
    // Surviving nodes must forget this edge, or their destructors would write into freed memory.
    for (ProfileNode* node = first_node; node;) {
        ProfileNode* following = node->edge_next;
        node->edge = nullptr;
        node->edge_next = node->edge_prev = nullptr;
        node = following;
    }
}
