#pragma once
// A scripted player of the whole program, through the input path only (clicks at the
// rectangles the screens draw, keys): from the title menu into the sandbox or a campaign
// chapter, the restaurant run in one of three styles, and whole months played with the month's
// summary and the chapter's boards read as they come.
//
// - good: what the README's "How to play" and the tutorials tell: the staff the restaurant needs
//   hired (a captain, a server, a receptionist), every known dish on the menu at its default
//   price and the drinks that need no licence, the doors opened, the top speed;
// - passive: opens the doors and does nothing more;
// - careless: one dish on the menu at twice its price, a captain and no server.
//
// Failures do not throw: the first thing the player could not do is kept in `failure`, and the
// call that met it answers false.
#include "PlayHands.h"
#include "SeasonTally.h"

#include <cstdint>
#include <cstdio>
#include <string>

class Firm;

namespace season {

enum class Style { GOOD, PASSIVE, CARELESS };
const char* style_name(Style style);
// "good", "passive" or "careless"; false for another name.
bool parse_style(const std::string& name, Style& style);

class ScriptedPlayer : public PlayHands {
public:
    // The player's tally watches every world step of the program (a frame may hold several)
    // while the player lives; one player at a time.
    explicit ScriptedPlayer(Style s);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    Style style;
    SeasonTally tally;
    std::string failure;
    // The restaurant the player runs (the sandbox's own, the chapter's).
    Firm* restaurant = nullptr;
    // Printed as they happen: the player's steps and the frames' dates (stderr).
    bool trace = false;
    // Every change of task, step, order or action of the restaurant's units of that kind
    // (a mask of 1 << unit type: 2 the customers, 4 the chefs, ...), with the game's minute.
    int32_t trace_units = 0;
    // Where a screen trapped the input and the player had to be let out by a call of the game's
    // own (a line of the game script left up under a paused summary): counted, never hidden.
    int32_t traps = 0;
    // Whether the restaurant campaign two sells the good player has been set up.
    bool bought_set_up = false;

    // ---- into a game, from the title menu shown by the program's start
    // Sandbox, the set-up's first cuisine and proposed company name, Play; the restaurant the
    // set-up founds for the player.
    bool start_sandbox();
    // New game, the campaign's picture in the book, the intro's lines read, the greeting read,
    // the harbour's scene waited out, the first lesson skipped from the options menu.
    bool start_campaign(int32_t campaign);
    // The chapter's opening lesson skipped or ended and its script's lines read, in the city,
    // the restaurant found; for the first chapter of each campaign and the ones that follow.
    bool settle_chapter();

    // ---- the restaurant
    // The style's set-up of `restaurant`: staff hired, dishes on the menu, prices, the doors
    // opened and the top speed.
    bool run_restaurant();
    bool hire(int32_t unit_type, int32_t row = 0);
    // The applicant of that kind whose name is `full_name`, hired through the staff screen
    // (opened and closed here); false when none applies.
    bool hire_named(int32_t unit_type, const char* full_name);
    int32_t staff_of(int32_t unit_type) const;
    // Every known recipe (or only the first) put on the menu through the recipe book.
    bool put_recipes_on_the_menu(bool only_first);
    // The menu's first dish priced `factor` times its price through the food menu's buttons.
    bool raise_first_price(float factor);
    // Table sets of the restaurant's own kind bought from the interior catalogue and placed on
    // free floor of its dining storey, as many as `count` where they fit; how many were placed.
    int32_t buy_tables(int32_t count);
    // Pieces of one catalogue group (the decorations, the lights) bought and placed on free
    // floor of the dining storey, each of the group's entries in turn, `count` in all; how many.
    int32_t buy_pieces(int32_t group, int32_t count);
    // The drinks that need no licence ticked in the food menu's drinks list, as many as the
    // menu takes of each kind.
    bool put_drinks_on_the_menu();
    // Each of the player's restaurants as the trace shows it: open or not, its staff by kind,
    // seats, dishes and drinks, this month's takings.
    void describe_restaurants() const;

    // ---- campaign two
    // "North of the Bay" as the good player plays it: the Bay Loft, which the chapter's script
    // founds, staffs and opens, gets the rest of the drinks; the third restaurant is bought when
    // the chapter offers it (`play_frame` sets it up). Other styles run the chapter's restaurant
    // as `run_restaurant` does.
    bool run_north_of_the_bay();
    // The player's restaurant named so (its display name); null when none.
    Firm* own_restaurant(const char* name) const;
    // ---- campaign one's second chapter
    // "Two Tables" as the good player plays it: the Corner Bistro goes on as the first chapter
    // left it, and The First Table, which the chapter fits out, staffs and opens with the drinks
    // alone, gets the recipe book's dishes on its menu. Other styles leave it as it is.
    bool run_two_tables();

    // A restaurant the chapter's script gave the player (bought from its offer), fitted but with
    // no menu and only what staff it came with: the rest of its staff (of each kind the applicant
    // who asks least), the recipe book's dishes and the drinks, opened.
    bool set_up_bought(Firm* bought);

    // ---- play
    // One frame, the guests watched, a visitor's dialog or the dialogue box answered.
    void play_frame();
    // Frames until the calendar's month changes, then the month's end read as the player
    // meets it: the summary's Proceed, the chapter's progress board's OK. The month's row goes
    // to the tally. False when no month ends within the frames a month can take.
    bool play_month();
    // 1 when the chapter's won board shows, -1 its lost board, 0 neither.
    int32_t chapter_result() const;
    // The won board's Next: the following chapter starts.
    bool next_chapter();

    void print(FILE* out, const std::string& title, bool messages = false) const {
        tally.print(out, title, messages);
    }

private:
    bool fail(const std::string& why);
    void note(const char* fmt, ...) const;
    void read_lines();
    void answer_dialogs();
    void answer_dialogue_box();
    void trace_unit_steps() const;
    static void watch_world_step();
    bool read_month_end();
    bool go_to_restaurant();
    Firm* find_player_restaurant() const;
};

} // namespace season
