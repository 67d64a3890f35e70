#include "contest/CCRegIn.h"

#include "game/Game.h"
#include "game/Tutorial.h"

namespace {
constexpr int32_t CONTEST_TUTORIAL = 5;
}

void CCRegIn::open(int32_t place_recno) {
    call_log.add("CCRegIn::open(%d)", place_recno);
    // The first contest of the story campaign is where the contest tutorial starts.
    if (cur_game.campaign_id == 1 && cur_game.tutorial_id < CONTEST_TUTORIAL)
        run_recorded_tutorial(CONTEST_TUTORIAL);
}
