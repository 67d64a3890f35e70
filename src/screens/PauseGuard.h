#pragma once
// What a screen did on opening to pause the game and show the mouse cursor, so that its close
// undoes exactly that: a game paused before stays paused, a cursor shown before stays shown.
#include <cstdint>

class PauseGuard {
public:
    uint8_t paused_game = 0;   // the open paused game time
    uint8_t showed_cursor = 0; // the open showed a hidden cursor

    // On opening: pauses running game time and shows a hidden cursor, remembering both.
    void engage();
    // On closing: resumes and hides again only what `engage` changed.
    void release();
};
