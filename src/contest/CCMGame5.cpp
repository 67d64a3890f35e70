// The fifth screen: the frame with its help text and no game.
#include "contest/CCMGame5.h"

#include "tables/T_NEW.h"
#include "ui/BmpRes.h"

namespace {
constexpr CCMGame::Look CCMG5_LOOK = {
    5, "CCMGAME5", &cook_cont_minigame5_res, "CCMGame5", 390, "GAME5", "GAME5", 34, 200, 270, 200};
} // namespace

CCMGame5::CCMGame5() : CCMGame(CCMG5_LOOK) {}

std::string CCMGame5::help_text() const {
    std::string text;
    add_help(text, t_new.game5_1());
    add_help(text, t_new.game5_2());
    add_help(text, "\n");
    add_help(text, t_new.game5_3());
    return text;
}
