#include "shell/ProfileDef.h"

#include "shell/ProfileEdge.h"

ProfileDef::~ProfileDef() {
    while (first_out)
        delete first_out;
    // Edges of other definitions that call this one must not point at it any more.
    while (first_in)
        delete first_in;
}

ProfileEdge* ProfileDef::edge_to(ProfileDef* callee) {
    for (ProfileEdge* edge = first_out; edge; edge = edge->next)
        if (edge->callee == callee) return edge;
    return new ProfileEdge(this, callee);
}
