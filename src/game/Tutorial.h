#pragma once
// The tutorial manager, global `tutorial_state`: the message boxes of the running tutorial
// read from its file, the current step, and the start and end actions of the twelve
// tutorials. Screens read the running tutorial's number and step.
#include "game/TutorialBox.h"

#include <cstdint>
#include <vector>

class Unit;

class Tutorial {
public:
    static constexpr int32_t MAX_BOXES = 127; // the count is a signed byte
    static constexpr int32_t FIRST_ROOM = 20, ROOM_STEP = 10;
    static constexpr int32_t LINE_SIZE = 1000;
    // The reference screen the boxes are placed on.
    static constexpr int32_t REFERENCE_WIDTH = 800, REFERENCE_HEIGHT = 600;

    // Restaurant-name records and the chef the start and end actions look up: data of the
    // campaign's tutorial scripts.
    static constexpr const char* TUTORIAL_RESTAURANT = "CORNERB";
    static constexpr const char* SECOND_TUTORIAL_RESTAURANT = "FIRST";
    static constexpr const char* MAIN_CHARACTER_RESTAURANT = "FIRST";
    static constexpr const char* TUTORIAL_CHEF_FIRST_NAME = "Sam";
    static constexpr const char* TUTORIAL_CHEF_LAST_NAME = "Porter";
    static constexpr const char* TUTORIAL_CHEF_INGREDIENT = "CAPER";

    // The room for boxes (its size); empty while no tutorial is loaded.
    std::vector<TutorialBox> boxes;
    int8_t box_count = 0;
    int8_t step = 0;      // from 0
    uint8_t disabled = 0; // while set, no tutorial starts
    int8_t tutorial_number = 0;
    uint8_t finished = 0; // the last box has been reached

    void start(int8_t n);
    void next_step();
    int8_t get_cur_step() const { return step; }
    // The current box; null while no boxes are loaded.
    TutorialBox* get_cur_box();
    void set_finished() { finished = 1; }
    // Stops the voice, zeroes the counts, the step and the number and frees the boxes (the
    // finished flag stays).
    void reset();
    // Frees the boxes, clears the disabled byte and allows saving again.
    void free_boxes();
    // Zeroes every field.
    void clear();
    void on_start();
    void on_end();
    // Selects and frames the first firm carrying that restaurant-name record.
    void select_firm_by_name(const char* name);

    // Reads "TUTORIAL\tutNN.res" of the tutorial number into the boxes.
    void load();
    // Reads a tutorial file's text (ended by the end mark) into the boxes.
    void read_boxes(const char* text);
    // Moves the panel onto a box, anchored to the nearer screen edge.
    static void place_panel(const TutorialBox& box);
    // The panel's left edge (or top edge) for a box coordinate on a screen of that size.
    static int32_t anchored(int32_t at, int32_t size, int32_t reference, int32_t screen);
    // The box height for its text at that width, from the panel's text font.
    static int32_t measured_height(const char* text, int32_t width);
    // The file name of tutorial n.
    static void file_name(int32_t n, char out[32]);

private:
    // The staff member of the tutorial chef among the selected firm's units, or null.
    static Unit* find_tutorial_chef();
};

extern Tutorial tutorial_state;

// Starts tutorial n (unless tutorials are disabled), records it as the game's tutorial and
// opens the tutorial panel afresh.
void run_recorded_tutorial(int8_t n);
