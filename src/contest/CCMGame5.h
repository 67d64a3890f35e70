#pragma once
// The fifth contest mini-game screen, global `cc_mini_game5_panel`: the frame alone, with its time
// bar, Help, Exit and help text, and no game: it never times out and cannot be won.
#include "contest/CCMGame.h"

class CCMGame5 : public CCMGame {
public:
    CCMGame5();

protected:
    void test_time_out() override {}
    std::string help_text() const override;
};

extern CCMGame5 cc_mini_game5_panel;
